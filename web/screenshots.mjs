// Screenshots of the web game's screens in the phone context, reached by taps, for docs/.
//   node web/screenshots.mjs [OUT_DIR]     (after web/build.sh; default docs/)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  ROOT, bounds, dismissAdverts, hasLevels, launch, levelArtHas, openGame, startServer, tap,
  toStartPage, until, waitFrame,
} from '../tests/e2e/helpers.mjs';

const out = process.argv[2] || join(ROOT, 'docs');
mkdirSync(out, { recursive: true });
const server = await startServer();
const browser = await launch();
const shots = [];
async function shot(page, name) {
  await page.waitForTimeout(400);
  const file = join(out, `web-${name}.png`);
  await page.screenshot({ path: file, scale: 'css' });
  shots.push(file);
}
try {
  const { ctx, page } = await openGame(browser, server.url, { query: '?adseconds=2' });
  await page.waitForTimeout(500);
  await shot(page, 'loader');
  await waitFrame(page, '/', 'a2');
  await shot(page, 'interstitial');
  await dismissAdverts(page);
  await shot(page, 'play');
  await tap(page, 'play_btn');
  await waitFrame(page, '/', 'a3');
  await shot(page, 'instructions');
  await tap(page, 'next_btns');
  await waitFrame(page, '/', 'a4');
  await page.locator('.gv-banner').waitFor();
  await shot(page, 'level-select');
  await tap(page, 'L2');
  await until(page, 'prompt', (p) => bounds(p, 'level_ad'), (v) => v !== null);
  await shot(page, 'unlock-prompt');
  await tap(page, 'level_ad/levelYes');
  await page.locator('.gv-advert').waitFor();
  await shot(page, 'rewarded');
  await dismissAdverts(page);
  await page.keyboard.press('Escape');
  await until(page, 'exit dialog', (p) => bounds(p, 'ext_level'), (v) => v !== null);
  await shot(page, 'exit-dialog');
  await tap(page, 'ext_level/exNo');
  if (hasLevels()) {
    await toStartPage(page, 1);
    await shot(page, 'level1-start');
    if (levelArtHas(1, 'a1')) {
      await tap(page, '@level/play_btn');
      await waitFrame(page, '@level', 'a1');
      await shot(page, 'level1-room1');
    }
  }
  await ctx.close();
} finally {
  await browser.close();
  server.stop();
}
console.log(shots.join('\n'));
