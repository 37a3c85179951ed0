// A session opened with ?record is written as a scenario script; `gloamveil script` replays it
// headless on the same art and must reach the state the browser ended in.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  DIST, NO_SHELL, ROOT, bounds, dismissAdverts, hasLevels, hasShell, setHidden, tap,
  tapElement, toLevelSelect, toStartPage, until, field, useBrowser,
} from './helpers.mjs';

const GLOAMVEIL = process.env.GV_GLOAMVEIL || join(ROOT, 'build', 'default', 'apps', 'headless', 'gloamveil');
const NO_HEADLESS = `the headless gloamveil is not built (${GLOAMVEIL})`;

describe('recorded sessions', { skip: (!hasShell() && NO_SHELL) || (!existsSync(GLOAMVEIL) && NO_HEADLESS) }, () => {
  const suite = useBrowser();
  let dir;
  before(() => {
    dir = mkdtempSync(join(tmpdir(), 'gv-record-'));
  });
  after(() => {
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('a ?record session replays headless with the same end state', async () => {
    const { ctx, page } = await suite.open({ query: '?record&adseconds=1' });
    await toLevelSelect(page);
    await tap(page, 'L2');
    await until(page, 'unlock prompt', (p) => bounds(p, 'level_ad'), (v) => v !== null);
    await tap(page, 'level_ad/levelYes');
    await until(page, 'unlocked', (p) => field(p, 'LevelAdShow2'), (v) => v === 'true');
    await page.locator('.gv-advert .gv-advert-close:not([disabled])').waitFor();
    await tapElement(page, '.gv-advert .gv-advert-close');
    await page.keyboard.press('Escape');
    await tap(page, 'ext_level/exNo');
    if (hasLevels()) {
      await toStartPage(page, 1);
      await tap(page, '@level/play_btn');
      await until(page, 'game started', (p) => field(p, 'GAME_STARTED'), (v) => v === 'true');
      await page.waitForTimeout(2500); // the score counts on
      await setHidden(page, true);
      await setHidden(page, false);
      await dismissAdverts(page);
    }
    await page.waitForTimeout(300);
    // Script and state read in one go, between two frames.
    const end = await page.evaluate((levels) => {
      const g = window.gloamveil;
      const s = { script: g.record(), root: g.frame('/'), level: g.field('LEVEL_NUM'),
        unlocked: g.field('LevelAdShow2') };
      if (levels) Object.assign(s, { page: g.frame('@level'), score: g.field('Score'),
        started: g.field('GAME_STARTED') });
      return s;
    }, hasLevels());
    await ctx.close();

    const lines = end.script.split('\n');
    // The page's settings, advert answers and network come first, as setup lines, then start.
    const start = lines.indexOf('start');
    assert.ok(start >= 0, end.script);
    for (const l of lines.slice(0, start)) assert.match(l, /^(settings|ads|network) /, end.script);
    assert.ok(lines.includes('tap level_ad/levelYes'), end.script);
    assert.ok(lines.includes('key back'), end.script);
    const checks = [
      `expect frame / ${end.root}`,
      `expect field LEVEL_NUM ${end.level}`,
      `expect field LevelAdShow2 ${end.unlocked}`,
    ];
    if (hasLevels()) {
      assert.ok(lines.includes('background') && lines.includes('foreground'), end.script);
      checks.push(`expect frame @level ${end.page}`, `expect field GAME_STARTED ${end.started}`);
      if (end.score !== null) checks.push(`expect field Score ${end.score}`);
    }
    const file = join(dir, 'session.scn');
    writeFileSync(file, end.script + checks.join('\n') + '\n');
    if (process.env.GV_KEEP_SCRIPT) writeFileSync(process.env.GV_KEEP_SCRIPT, end.script + checks.join('\n') + '\n');
    // The replay runs on exactly the art the page ran on.
    const run = spawnSync(GLOAMVEIL, ['script', file, '--store', join(dir, 'store')],
      { encoding: 'utf8', env: { ...process.env, GLOAMVEIL_ART: join(DIST, 'art.json') } });
    assert.equal(run.status, 0, `replay failed:\n${run.stdout}${run.stderr}\n--- script ---\n${end.script}${checks.join('\n')}`);
    assert.match(run.stdout, /^ok /m);
  });
});
