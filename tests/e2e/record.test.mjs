// A session opened with ?record is written as a scenario script; `gloamveil script` replays it
// headless on the same art and must reach the state the browser ended in.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  DIST, NO_LEVELS, NO_ROOMS, NO_SHELL, PHONE, ROOT, bounds, dismissAdverts, hasLevels, hasShell, levelArtHas,
  parseScenario, select, setHidden, settle, tap, tapElement, toLevelSelect, toStartPage, touch, until, field,
  useBrowser,
} from './helpers.mjs';

const GLOAMVEIL = process.env.GV_GLOAMVEIL || join(ROOT, 'build', 'default', 'apps', 'headless', 'gloamveil');
const NO_HEADLESS = `the headless gloamveil is not built (${GLOAMVEIL})`;

// Replays a script headless on exactly the art the page ran on; returns what gloamveil printed.
function replay(dir, name, text) {
  const file = join(dir, name);
  writeFileSync(file, text);
  if (process.env.GV_KEEP_SCRIPT) writeFileSync(process.env.GV_KEEP_SCRIPT, text);
  const run = spawnSync(GLOAMVEIL, ['script', file, '--store', join(dir, name + '.store')],
    { encoding: 'utf8', env: { ...process.env, GLOAMVEIL_ART: join(DIST, 'art.json') } });
  assert.equal(run.status, 0, `replay failed:\n${run.stdout}${run.stderr}\n--- script ---\n${text}`);
  assert.match(run.stdout, /^ok /m);
}

// The setup lines before start are the page's settings, advert answers and network only.
function assertSetup(script) {
  const lines = script.split('\n');
  const start = lines.indexOf('start');
  assert.ok(start >= 0, script);
  for (const l of lines.slice(0, start)) assert.match(l, /^(settings|ads|network) /, script);
  return lines;
}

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

    const lines = assertSetup(end.script);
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
    replay(dir, 'session.scn', end.script + checks.join('\n') + '\n');
  });

  // Level 1's walkthrough up to its first five items (more than the panel's page of four), with
  // both kinds of advert on the way, then the panel scrolled by its arrows to its second page,
  // the item there picked (one to inspect: the inspection window opens), and one page more down
  // and up again: the recording replays headless to the same level, the same tables and
  // the same panel position.
  const WALK_TO_FIVE_ITEMS = 87; // the walkthrough's line "expect inventory 5 2 17 7 20"
  test('a recorded session with adverts and panel scrolling replays headless to the same end state',
    { skip: (!hasLevels() && NO_LEVELS) || (!levelArtHas(1, 'a1') && NO_ROOMS) }, async () => {
      const context = await suite.browser.newContext({ ...PHONE, deviceScaleFactor: 1 });
      const { ctx, page } = await suite.open({ query: '?record&adseconds=1', context });
      const walk = parseScenario(readFileSync(join(ROOT, 'scenarios', 'walkthrough-level1.scn'), 'utf8'));
      for (const { line, words } of walk.filter((l) => l.line <= WALK_TO_FIVE_ITEMS)) {
        const [op, a] = words;
        if (op === 'tap' && a === 'L1') {
          // On the level-select screen: level 2 unlocked through the rewarded video, closed once
          // it has paid out (the loader's interstitial was closed on the way here).
          await touch(page, 'L2');
          await touch(page, 'level_ad/levelYes');
          await page.locator('.gv-advert .gv-advert-close:not([disabled])').waitFor();
          await tapElement(page, '.gv-advert .gv-advert-close');
        }
        if (op === 'start' || op === 'expect') continue;
        else if (op === 'wait') await page.waitForTimeout(Number(a));
        else if (op === 'settle') await settle(page);
        else if (op === 'tap') await touch(page, a);
        else if (op === 'select') await select(page, Number(a));
        else assert.fail(`walkthrough-level1.scn:${line}: ${op} is not played here`);
      }
      await settle(page);
      const level = () => page.evaluate(() => window.gloamveil.level());
      assert.deepEqual((await level()).inventory, [5, 2, 17, 7, 20]);
      assert.equal(await field(page, 'LevelAdShow2'), 'true');

      // The oldest item's cell stands below the first page; its place there, in stage units.
      const stageBox = () => page.evaluate(() => {
        const b = window.gloamveil.bounds('@panel/md20');
        const c = document.querySelector('#stage').getBoundingClientRect();
        return b && { x: (b.x - c.x) * 800 / c.width, y: (b.y - c.y) * 480 / c.height };
      });
      const first = await stageBox();
      assert.ok(first, 'md20 shows on the first page');
      // The arrows after the pick: a scroll the replay lost would show in the panel's place.
      for (const step of ['Up_Arr', 20, 'Up_Arr', 'Down_Arr']) {
        if (step === 20) await select(page, step);
        else await touch(page, '@level/PAN_MC/' + step);
        await settle(page);
      }
      await page.waitForTimeout(300);
      const end = await page.evaluate(() => {
        const g = window.gloamveil;
        const fields = {};
        for (const f of ['LEVEL_NUM', 'LevelAdShow2', 'GAME_STARTED', 'CFRAME', 'GME_TOPCOUNT', 'Score', 'TIMECNT'])
          fields[f] = g.field(f);
        return { script: g.record(), root: g.frame('/'), page: g.frame('@level'), window: g.frame('@level/InWind'),
          fields, level: g.level() };
      });
      const last = await stageBox();
      await ctx.close();

      const lines = assertSetup(end.script);
      assert.ok(lines.includes('select 20'), end.script);
      assert.ok(lines.filter((l) => /^tap \S*PAN_MC\/Up_Arr$/.test(l)).length === 2, end.script);
      assert.ok(lines.some((l) => /^tap \S*PAN_MC\/Down_Arr$/.test(l)), end.script);
      assert.ok(lines.includes('tap level_ad/levelYes'), end.script);
      assert.ok(!lines.some((l) => l.startsWith('# ') && /no tap|reached nothing/.test(l)), end.script);
      // Item 20 is one to inspect: picked, it opens the inspection window.
      assert.notEqual(end.window, 'empty');
      // The panel content stands one page (340) above where it began.
      assert.ok(last, 'md20 shows on the second page');
      const dx = Math.round(last.x - first.x);
      const dy = Math.round(last.y - first.y);
      assert.equal(dy, -340);

      const checks = [`expect frame / ${end.root}`, `expect frame @level ${end.page}`,
        `expect frame @level/InWind ${end.window}`];
      for (const [f, v] of Object.entries(end.fields)) if (v !== null) checks.push(`expect field ${f} ${v}`);
      const l = end.level;
      checks.push(`expect inventory ${l.inventory.join(' ')}`.trim(), `expect selected ${l.selected ?? 'none'}`,
        `expect score ${l.score}`, `expect countdown ${l.countdown}`, `expect at @panel ${dx} ${dy}`);
      l.flags.forEach((v, n) => n > 0 && checks.push(`expect flag ${n} ${v}`));
      for (const [k, v] of Object.entries(l.taken)) checks.push(`expect taken ${k.replace(',', ' ')} ${v}`);
      for (const [k, v] of Object.entries(l.complete)) checks.push(`expect complete ${k.replace(',', ' ')} ${v}`);
      replay(dir, 'panel.scn', end.script + checks.join('\n') + '\n');
    });
});
