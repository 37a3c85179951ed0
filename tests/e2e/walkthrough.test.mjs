// The three levels played through in the phone browser by taps alone, each following its shipped
// walkthrough (scenarios/walkthrough-levelN.scn): its taps and selections become touches at
// bounds(), its waits and settles real waits, and its checks of frames, fields, flags, items and
// spots are made on the page once the game has caught up. The levels play side by side, each in
// a phone of its own.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  NO_LEVELS, NO_ROOMS, PHONE, ROOT, field, frame, frameNumber, hasLevels, levelArtHas, parseScenario,
  select, setHidden, settle, status, touch, until, useBrowser,
} from './helpers.mjs';

const script = (n) => join(ROOT, 'scenarios', `walkthrough-level${n}.scn`);
// Levels 2 and 3 open through a rewarded demo video, which needs no five seconds here.
const LEVELS = [{ n: 1, query: '' }, { n: 2, query: '?adseconds=0' }, { n: 3, query: '?adseconds=0' }];
const skipLevel = (n) => (!levelArtHas(n, 'a1') && `level ${n}'s rooms are not in the art yet`) ||
  (!existsSync(script(n)) && `no level ${n} walkthrough in scenarios/`);
const skip = (!hasLevels() && NO_LEVELS) || (!levelArtHas(1, 'a1') && NO_ROOMS);

const level = (page) => page.evaluate(() => window.gloamveil.level());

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

describe('the levels in the browser', { skip, concurrency: LEVELS.length }, () => {
  const suite = useBrowser();

  for (const { n, query } of LEVELS) {
    test(`a full tap-only playthrough of level ${n}`, { skip: skipLevel(n) }, async () => {
      const name = `walkthrough-level${n}.scn`;
      // One device pixel a CSS pixel: the taps land where they would on the phone, and frames
      // with a seventh of the pixels to draw come sooner, which is most of a walkthrough's time.
      const context = await suite.browser.newContext({ ...PHONE, deviceScaleFactor: 1 });
      const { ctx, page, logs } = await suite.open({ query, context });
      let checked = 0;
      for (const { line, words } of parseScenario(readFileSync(script(n), 'utf8'))) {
        const where = `${name}:${line}`;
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
      // The final page, as the game and as a screen reader have it.
      assert.equal(await frame(page, '@level'), 'FinalPage');
      assert.equal(await field(page, `GAME_LEVEL${n}_END`), 'true');
      await until(page, 'the canvas named for the final page', (p) => p.locator('#stage').getAttribute('aria-label'),
        (v) => v === `Gloamveil: Level ${n}: escaped, the final page`);
      assert.deepEqual(logs.filter((l) => l.startsWith('pageerror')), []);
      await ctx.close();
    });
  }
});
