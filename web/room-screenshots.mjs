// Screenshots of every room of the three levels and one close-up a level, on a 844 x 390 phone,
// with the painted images and without them (the vector art they replace, as the page shows it
// before they arrive), for docs/; and the first room of level 1 at device size (2532 x 1170).
//   node web/room-screenshots.mjs [OUT_DIR]     (after web/build.sh; default docs/; the two
//   device-size shots are for art/paint/measure.py, not for the docs)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  PHONE, ROOT, bounds, dismissAdverts, frame, launch, openGame, settle, startServer, tap, toLevelSelect,
  toStartPage, until, waitFrame,
} from '../tests/e2e/helpers.mjs';

const out = process.argv[2] || join(ROOT, 'docs');
mkdirSync(out, { recursive: true });
const PHONE_844 = { ...PHONE, viewport: { width: 844, height: 390 }, screen: { width: 844, height: 390 },
  deviceScaleFactor: 3 };
// The close-up shown for each level: a spot of its first room.
const CLOSEUP = { 1: 'm4', 2: 'm5', 3: 'm1' };
const server = await startServer();
const browser = await launch();

async function shot(page, name, device = false) {
  await page.waitForLoadState('networkidle');
  await page.waitForTimeout(700);
  const file = join(out, `${name}.png`);
  await page.screenshot({ path: file, scale: device ? 'device' : 'css' });
  console.log('wrote', file);
}

async function level(n, painted) {
  const context = await browser.newContext(PHONE_844);
  if (!painted) await context.route('**/images/**', (r) => r.abort());
  const { ctx, page } = await openGame(browser, server.url, { context, query: '?adseconds=1' });
  const tag = painted ? 'painted' : 'vector';
  await toLevelSelect(page);
  if (n > 1) {
    await tap(page, 'L' + n);
    await until(page, 'prompt', (p) => bounds(p, 'level_ad'), (v) => v !== null);
    await tap(page, 'level_ad/levelYes');
    await page.locator('.gv-advert').waitFor();
    await dismissAdverts(page);
    await until(page, 'unlocked', (p) => p.evaluate((l) => window.gloamveil.frame(l), 'L' + n), (v) => v === 'open', 20000);
  }
  await toStartPage(page, n);
  await tap(page, '@level/play_btn');
  await waitFrame(page, '@level', 'a1');
  if (n === 1) await shot(page, `${tag}-level1-room1-device`, true);
  let room = 1;
  for (;;) {
    await shot(page, `${tag}-level${n}-room${room}`);
    if (room === 1) {
      await tap(page, '@room/' + CLOSEUP[n]);
      await settle(page);
      await shot(page, `${tag}-level${n}-closeup`);
      await tap(page, '@level/DownBtn');
      await settle(page);
    }
    const right = await bounds(page, '@level/RightBtn');
    if (!right) break;
    await tap(page, '@level/RightBtn');
    room += 1;
    await waitFrame(page, '@level', 'a' + room);
  }
  // a room reached by the up arrow (level 1's attic)
  const up = await bounds(page, '@level/UpBtn');
  if (up && (await frame(page, '@level')) !== 'a1') {
    await tap(page, '@level/UpBtn');
    await settle(page);
    const f = await frame(page, '@level');
    await shot(page, `${tag}-level${n}-room${f.slice(1)}`);
  }
  await ctx.close();
}

try {
  for (const n of [1, 2, 3]) {
    await level(n, true);
    await level(n, false);
  }
} finally {
  await browser.close();
  server.stop();
}
