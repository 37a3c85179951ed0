// Level 1 played through in the phone browser by taps alone, following the shipped walkthrough
// (scenarios/walkthrough-level1.scn): its taps and selections become touches at bounds(), its
// waits and settles real waits, and its checks of frames, fields, flags, items and spots are
// made on the page once the game has caught up.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  NO_LEVELS, NO_ROOMS, ROOT, bounds, dismissAdverts, field, frame, frameNumber, hasLevels, launch, levelArtHas,
  openGame, setHidden, startServer, until,
} from './helpers.mjs';

const SCRIPT = join(ROOT, 'scenarios', 'walkthrough-level1.scn');
const NO_SCRIPT = 'no level 1 walkthrough in scenarios/';
const skip = (!hasLevels() && NO_LEVELS) || (!levelArtHas(1, 'a1') && NO_ROOMS) ||
  (!existsSync(SCRIPT) && NO_SCRIPT);

// One command a line; '#' starts a comment outside quotes; texts in double quotes.
function parseScenario(text) {
  const out = [];
  text.split('\n').forEach((raw, i) => {
    const words = [];
    const re = /"([^"]*)"|(#.*$)|(\S+)/g;
    for (let m; (m = re.exec(raw));) {
      if (m[2] !== undefined) break;
      words.push(m[1] !== undefined ? { text: m[1] } : m[3]);
    }
    if (words.length) out.push({ line: i + 1, words });
  });
  return out;
}

const status = (page) => page.evaluate(() => window.gloamveil.status());
const level = (page) => page.evaluate(() => window.gloamveil.level());

async function frames(page, n) {
  const start = (await status(page)).frames;
  await page.waitForFunction((k) => window.gloamveil.status().frames >= k, start + n);
}

async function settle(page) {
  await frames(page, 2);
  await until(page, 'settle', status, (s) => s.settled, 60000);
}

// A finger on a Clip, once the gate lets it through and it shows on the page.
async function touch(page, path) {
  await dismissAdverts(page);
  await until(page, `gate open for ${path}`, status, (s) => s.gate);
  const b = await until(page, `bounds of ${path}`, (p) => bounds(p, path), (v) => v !== null);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  await frames(page, 2);
}

const inside = (a, b) => b.x >= a.x - 0.5 && b.y >= a.y - 0.5 && b.x + b.width <= a.x + a.width + 0.5 &&
  b.y + b.height <= a.y + a.height + 0.5;

// Scrolls the panel with its arrows until the cell lies in the panel's column, then taps it.
async function select(page, n) {
  for (let taps = 0; taps < 40; taps++) {
    await dismissAdverts(page);
    const cell = await until(page, `cell md${n}`, (p) => bounds(p, '@panel/md' + n), (v) => v !== null);
    const area = (await page.evaluate(() => window.gloamveil.panel())) ?? cell;
    if (inside(area, cell)) return touch(page, '@panel/md' + n);
    await touch(page, cell.y + cell.height > area.y + area.height ? '@level/PAN_MC/Up_Arr' : '@level/PAN_MC/Down_Arr');
    await settle(page);
  }
  throw new Error(`md${n} never scrolled into the panel`);
}

// The checks the page can make; the rest (log, sound, links, banner, records) belong to headless.
async function check(page, w, where) {
  const [, what, ...args] = w;
  const equal = (label, get, want) =>
    until(page, `${where}: ${label}`, get, (v) => JSON.stringify(v) === JSON.stringify(want), 10000);
  const num = (s) => Number(s);
  switch (what) {
    case 'frame': {
      // A number names the frame itself; anything else its label.
      const byNumber = /^\d+$/.test(args[1]);
      return until(page, `${where}: frame ${args[0]}`,
        (p) => (byNumber ? frameNumber(p, args[0]) : frame(p, args[0])), (v) => String(v) === args[1], 10000);
    }
    case 'field':
      return equal(`field ${args[0]}`, (p) => field(p, args[0]), args[1]);
    case 'flag':
      return equal(`flag ${args[0]}`, async (p) => (await level(p))?.flags?.[num(args[0])], num(args[1]));
    case 'inventory':
      return equal('inventory', async (p) => (await level(p))?.inventory, args.map(num));
    case 'selected':
      return equal('selected', async (p) => (await level(p))?.selected ?? 'none',
        args[0] === 'none' ? 'none' : num(args[0]));
    case 'taken': {
      const [item, inst, v] = args.length === 3 ? args : [args[0], '1', args[1]];
      return equal(`taken ${item} ${inst}`, async (p) => (await level(p))?.taken?.[`${item},${inst}`], num(v));
    }
    case 'complete':
      return equal(`complete ${args[0]} ${args[1]}`,
        async (p) => (await level(p))?.complete?.[`${args[0]},${args[1]}`], num(args[2]));
    case 'gate':
      return equal('gate', async (p) => ((await status(p)).gate ? 'on' : 'off'), args[0]);
    default:
      return null; // not visible from the page
  }
}

describe('level 1 in the browser', { skip }, () => {
  let server;
  let browser;
  before(async () => {
    server = await startServer();
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });

  test('a full tap-only playthrough of level 1', async () => {
    const { ctx, page, logs } = await openGame(browser, server.url);
    let checked = 0;
    for (const { line, words } of parseScenario(readFileSync(SCRIPT, 'utf8'))) {
      const where = `walkthrough-level1.scn:${line}`;
      const [op, a] = words;
      if (op === 'start') continue;
      else if (op === 'wait') await page.waitForTimeout(Number(a));
      else if (op === 'settle') await settle(page);
      else if (op === 'tap') await touch(page, a);
      else if (op === 'select') await select(page, Number(a));
      else if (op === 'key') await page.keyboard.press(a === 'back' ? 'Escape' : 'ContextMenu');
      else if (op === 'background' || op === 'foreground') await setHidden(page, op === 'background');
      else if (op === 'network') await ctx.setOffline(a === 'off');
      else if (op === 'expect') {
        if ((await check(page, words, where)) !== null) checked++;
      } else assert.fail(`${where}: ${op} has no browser counterpart`);
    }
    assert.ok(checked > 0, 'the walkthrough was checked along the way');
    assert.equal(await frame(page, '@level'), 'FinalPage');
    assert.deepEqual(logs.filter((l) => l.startsWith('pageerror')), []);
    await ctx.close();
  });
});
