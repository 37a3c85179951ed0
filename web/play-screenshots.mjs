// Screenshots of play helps, from the web build in the phone context, reached by taps, for docs/:
// an answer to a refused item, the next-step hint, and a clue beside its lock, both with their mark.
//   node web/play-screenshots.mjs [OUT_DIR]     (after web/build.sh; default docs/)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  ROOT, bounds, dismissAdverts, field, launch, openGame, settle, startServer, tap, toLevelSelect,
  toStartPage, until, waitFrame,
} from '../tests/e2e/helpers.mjs';

const out = process.argv[2] || join(ROOT, 'docs');
mkdirSync(out, { recursive: true });
const server = await startServer();
const browser = await launch();
async function shot(page, name) {
  await page.waitForTimeout(300);
  const file = join(out, `play-${name}.png`);
  await page.screenshot({ path: file, scale: 'css' });
  console.log('wrote', file);
}
const answer = (page) => until(page, 'answer', (p) => field(p, 'answer'), (v) => !!v);
try {
  const { ctx, page } = await openGame(browser, server.url, { query: '?adseconds=1' });
  await toLevelSelect(page);
  // Level 1: the scissors on the crate, which wants the crowbar.
  await toStartPage(page, 1);
  await tap(page, '@level/play_btn');
  await waitFrame(page, '@level', 'a1');
  await tap(page, '@level/RightBtn');
  await waitFrame(page, '@level', 'a2');
  await tap(page, '@room/m2');
  await tap(page, '@room/m2/m2_1/obj1_0');
  await settle(page);
  await tap(page, '@level/DownBtn');
  await tap(page, '@room/m3');
  await tap(page, '@panel/md1');
  await tap(page, '@room/m3/m3_1/hitMc');
  await answer(page);
  await shot(page, 'answer');
  // The next step, from the room view of room 2: the hint marks where to go.
  await tap(page, '@level/DownBtn');
  await tap(page, '@panel/md1');
  await tap(page, '@level/HINT_BTN');
  await until(page, 'hint', (p) => field(p, 'hint'), (v) => !!v, 20000);
  await shot(page, 'next-step');
  await ctx.close();

  // Level 3: the star map's code names the desk drawer, and both carry one mark (a blue triangle).
  const second = await openGame(browser, server.url, { query: '?adseconds=1' });
  const p3 = second.page;
  await toLevelSelect(p3);
  await tap(p3, 'L3');
  await until(p3, 'prompt', (p) => bounds(p, 'level_ad'), (v) => v !== null);
  await tap(p3, 'level_ad/levelYes');
  await p3.locator('.gv-advert').waitFor();
  await dismissAdverts(p3);
  await until(p3, 'unlocked', (p) => p.evaluate(() => window.gloamveil.frame('L3')), (v) => v === 'open', 20000);
  await toStartPage(p3, 3);
  await tap(p3, '@level/play_btn');
  await waitFrame(p3, '@level', 'a1');
  await tap(p3, '@level/RightBtn');
  await waitFrame(p3, '@level', 'a2');
  await tap(p3, '@level/RightBtn');
  await waitFrame(p3, '@level', 'a3');
  await tap(p3, '@room/m7');
  await settle(p3);
  await shot(p3, 'clue');
  await tap(p3, '@level/DownBtn');
  await tap(p3, '@level/LeftBtn');
  await tap(p3, '@level/LeftBtn');
  await waitFrame(p3, '@level', 'a1');
  await tap(p3, '@room/m2');
  await tap(p3, '@room/m2/m2_1/clickmc');
  await settle(p3);
  await shot(p3, 'lock');
  await second.ctx.close();
} finally {
  await browser.close();
  server.stop();
}
