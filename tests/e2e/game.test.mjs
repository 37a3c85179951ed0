// A level in a phone browser: the save record through the page lifecycle (hidden, navigated away,
// reloaded), a damaged record, and the offline pop-up. Taps only at bounds().
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  DIST, NO_LEVELS, NO_ROOMS, PHONE, bounds, dismissAdverts, field, frameNumber, frames, hasLevels, levelArtHas, record,
  reloadGame, setHidden, settle, tap, toLevelSelect, toStartPage, until, useBrowser, waitFrame,
} from './helpers.mjs';

const STORE_1 = 'Adv-Gloamveil-Game_01';
const rooms = levelArtHas(1, 'a1');

describe('a level in the browser', { skip: !hasLevels() && NO_LEVELS }, () => {
  const suite = useBrowser();

  // Level 1 started by Play; in room 1 once the art has rooms.
  async function playLevel1(page) {
    await toLevelSelect(page);
    await toStartPage(page, 1);
    await tap(page, '@level/play_btn');
    if (rooms) await waitFrame(page, '@level', 'a1');
    else await until(page, 'game started', (p) => field(p, 'GAME_STARTED'), (v) => v === 'true');
  }

  test('a frame that changes a count redraws that part alone, and leaves the canvas as a whole redraw would', { skip: !rooms && NO_ROOMS }, async () => {
    const context = await suite.browser.newContext(PHONE);
    // The page clips the canvas for a frame that changes a part of it, and only then.
    await context.addInitScript(() => {
      const clip = CanvasRenderingContext2D.prototype.clip;
      window.__clips = 0;
      CanvasRenderingContext2D.prototype.clip = function (...a) {
        window.__clips++;
        return clip.apply(this, a);
      };
    });
    const { page } = await suite.open({ context });
    await playLevel1(page);
    await dismissAdverts(page);
    // Room 2 stands still but for the score and the countdown.
    await tap(page, '@level/RightBtn');
    await waitFrame(page, '@level', 'a2');
    await settle(page);
    const counts = () => page.evaluate(() => { const l = window.gloamveil.level(); return [l.score, l.countdown]; });
    const clips = () => page.evaluate(() => window.__clips);
    let compared = null;
    for (let tries = 0; tries < 5 && compared === null; tries++) {
      const before = await clips();
      await until(page, 'a frame drawn in part', clips, (n) => n > before, 5000);
      const seen = await counts();
      await page.evaluate(() => {
        const c = document.getElementById('stage');
        window.__part = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        window.gloamveil.redraw();
      });
      await frames(page, 2);
      const differ = await page.evaluate(() => {
        const c = document.getElementById('stage');
        const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < now.length; i += 4) if (now[i] !== window.__part[i] || now[i + 1] !== window.__part[i + 1] || now[i + 2] !== window.__part[i + 2]) n++;
        return n;
      });
      // A tick between the two pictures would make them differ by right: taken again.
      if (JSON.stringify(await counts()) === JSON.stringify(seen)) compared = differ;
    }
    // The same pixels but at the edges of a curve the part's border cuts, which the clip
    // antialiases from the cut (a shade off, a few pixels); a stale digit is hundreds.
    assert.notEqual(compared, null, 'a frame without a tick between the two pictures');
    assert.ok(compared < 60, `${compared} pixels differ between the frame drawn in part and the same frame drawn whole`);
    await context.close();
  });

  // The page asks for frames only while something moves: a flame's loop gets one at each of the
  // art's frames, a still room only one at each of its timers (the countdown's, once a second),
  // and the game's clock keeps time through the sleep. Read by metrics() and level(), which leave
  // the frames alone (status() wakes them for a caller that counts frames).
  test('a still room sleeps between its timers and keeps time; a flame gets its frames', { skip: !rooms && NO_ROOMS }, async () => {
    const { ctx, page } = await suite.open();
    await playLevel1(page);
    await dismissAdverts(page);
    const seen = () => page.evaluate(() => ({ frames: window.gloamveil.metrics().frames,
      countdown: window.gloamveil.level().countdown, at: performance.now() }));
    const over = async (ms) => {
      const a = await seen();
      await page.waitForTimeout(ms);
      const b = await seen();
      return { frames: b.frames - a.frames, counted: a.countdown - b.countdown, seconds: (b.at - a.at) / 1000 };
    };
    await settle(page);
    const flame = await over(2000);
    assert.ok(flame.frames >= 30, `room 1's flames: ${flame.frames} frames in 2 s`);
    await tap(page, '@level/RightBtn');
    await waitFrame(page, '@level', 'a2');
    await settle(page);
    const still = await over(4000);
    // A frame a second for the countdown, and one for each image that arrives meanwhile; a page
    // drawing at the art's 24 a second would have 96.
    assert.ok(still.frames <= 4 * 6, `room 2: ${still.frames} frames in 4 s`);
    assert.ok(Math.abs(Math.abs(still.counted) - still.seconds) <= 1.1,
      `the countdown moved ${still.counted} in ${still.seconds.toFixed(2)} s`);
    // A tap wakes the page at once: the next room is drawn.
    await tap(page, '@level/RightBtn');
    await waitFrame(page, '@level', 'a3');
    await ctx.close();
  });

  test('hiding the page saves, and a reload offers Continue', async () => {
    const { ctx, page } = await suite.open();
    await playLevel1(page);
    const size = async () => Object.keys(JSON.parse((await record(page, STORE_1)) ?? '{}')).length;
    assert.equal(await size(), 0, 'a new game starts from an empty record');
    await setHidden(page, true);
    assert.ok((await size()) > 0, 'the record holds the level: ' + (await record(page, STORE_1)));
    assert.equal(await field(page, 'GAME_DEACTIVE'), 'true');
    await setHidden(page, false);
    assert.equal(await field(page, 'GAME_DEACTIVE'), 'false');

    await reloadGame(page);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    assert.equal(await frameNumber(page, '@level/loadbtn'), 1, 'Continue is offered (active look)');
    await tap(page, '@level/loadbtn');
    if (rooms) await waitFrame(page, '@level', 'a1');
    else await until(page, 'continued', (p) => field(p, 'GAME_STARTED'), (v) => v === 'true');
    await ctx.close();
  });

  test('navigating away saves', async () => {
    const { ctx, page } = await suite.open();
    await playLevel1(page);
    await page.goto('about:blank');
    await page.goto(suite.server.url);
    const saved = JSON.parse(await record(page, STORE_1));
    assert.ok(saved && Object.keys(saved).length > 0, 'saved on the way out');
    await ctx.close();
  });

  test('an unreadable record is kept aside and offers no Continue', async () => {
    const { ctx, page, logs } = await suite.open();
    await page.evaluate((n) => localStorage.setItem(n, '{"CFRAME": 2, broken'), STORE_1);
    await reloadGame(page);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    assert.equal(await frameNumber(page, '@level/loadbtn'), 2, 'Continue is not offered');
    assert.equal(await record(page, STORE_1 + '.unreadable-1'), '{"CFRAME": 2, broken');
    assert.ok(logs.includes(`store: record "${STORE_1}" could not be read; kept aside as ` +
      `${STORE_1}.unreadable-1 and treated as empty`), logs.join('\n'));
    await ctx.close();
  });

  test('an item taken from a close-up lands in the panel, and Continue restores it', { skip: !rooms && NO_ROOMS }, async () => {
    const { ctx, page } = await suite.open();
    await playLevel1(page);
    // Room 1, spot 2: a close-up whose pickup is item 20.
    await tap(page, '@room/m2');
    await until(page, 'close-up', (p) => bounds(p, '@room/m2/m2_1/obj20_0'), (v) => v !== null);
    assert.equal(await bounds(page, '@panel/md20'), null, 'not in the panel yet');
    await tap(page, '@room/m2/m2_1/obj20_0');
    await until(page, 'cell md20', (p) => bounds(p, '@panel/md20'), (v) => v !== null);
    await setHidden(page, true);
    await setHidden(page, false);

    await reloadGame(page);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    await tap(page, '@level/loadbtn');
    await waitFrame(page, '@level', 'a1');
    await until(page, 'cell md20 after Continue', (p) => bounds(p, '@panel/md20'), (v) => v !== null);
    await ctx.close();
  });

  test('going offline shows the pop-up after a second; coming back hides it', { skip: !rooms && NO_ROOMS }, async () => {
    const { ctx, page } = await suite.open();
    await playLevel1(page);
    const popUp = () => bounds(page, '@level/popUp');
    assert.equal(await popUp(), null);
    const t0 = Date.now();
    await ctx.setOffline(true);
    await until(page, 'paused', (p) => field(p, 'gameInterPause'), (v) => v === 'true');
    assert.equal(await popUp(), null, 'not at once');
    await until(page, 'pop-up', popUp, (v) => v !== null, 5000);
    assert.ok(Date.now() - t0 >= 900, 'after about a second');
    await ctx.setOffline(false);
    await until(page, 'pop-up gone', popUp, (v) => v === null);
    assert.equal(await field(page, 'gameInterPause'), 'false');
    await ctx.close();
  });

  // With the shipped settings the hint marks the next step. The search's code is a module of its
  // own, not fetched by the start: asked for when a level is made, and in by the first press.
  test('the next-step hint marks a Clip on screen, with the search fetched after the start', { skip: !rooms && NO_ROOMS }, async () => {
    const { ctx, page } = await suite.open();
    const asked = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await toLevelSelect(page);
    const isSearch = (p) => /\/gloamveil\.hint\.([0-9a-f]{10}\.)?wasm$/.test(p);
    assert.ok(!asked.some(isSearch), 'not fetched by the start: ' + asked.join(' '));
    await toStartPage(page, 1);
    await tap(page, '@level/play_btn');
    await waitFrame(page, '@level', 'a1');
    assert.ok(asked.some(isSearch), 'fetched once a level is made');
    await tap(page, '@level/HINT_BTN');
    const mark = await until(page, 'a mark', (p) => field(p, 'hint'), (v) => v !== '');
    const b = await bounds(page, mark);
    assert.ok(b && b.width > 0 && b.height > 0, `the marked ${mark} is on screen: ${JSON.stringify(b)}`);
    await ctx.close();
  });

  // The search runs a slice a frame on a slow phone (the CPU throttled 4x): the press is answered
  // at once in the caption band, the page goes on drawing, and the mark comes once it is found. A
  // tap while it runs drops the question: no mark of the screen before the tap shows after it.
  test('a hint searched over frames answers the press at once and never marks a screen left', { skip: !rooms && NO_ROOMS }, async () => {
    const { ctx, page } = await suite.open();
    await toLevelSelect(page);
    await toStartPage(page, 1);
    await tap(page, '@level/play_btn');
    await waitFrame(page, '@level', 'a1');
    await page.waitForTimeout(1000); // the search's code in (fetched when the level was made)
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const looking = 'Looking for the next step...';
    const press = async () => {
      await tap(page, '@level/HINT_BTN');
      return until(page, 'the press answered', (p) => Promise.all([field(p, 'answer'), field(p, 'hint')]),
        ([answer, hint]) => answer === looking || hint !== '', 2000);
    };
    const [, kept] = await press();
    assert.equal(kept, '', 'a new game has no way kept: the first press searches');
    const mark = await until(page, 'the mark', (p) => field(p, 'hint'), (v) => v !== '', 20000);
    const b = await bounds(page, mark);
    assert.ok(b && b.width > 0, `the marked ${mark} is on screen`);
    assert.notEqual(await field(page, 'answer'), looking, 'the line says what the mark is');
    // The marks taken until a press searches again; a tap away while it looks drops it.
    let dropped = false;
    await tap(page, mark);
    for (let i = 0; i < 8 && !dropped; i++) {
      await page.waitForTimeout(1500);
      const [, shown] = await press();
      if (shown !== '') {
        await tap(page, shown);
        continue;
      }
      const away = (await bounds(page, '@level/DownBtn')) ? '@level/DownBtn'
        : (await bounds(page, '@level/RightBtn')) ? '@level/RightBtn' : '@level/LeftBtn';
      await tap(page, away);
      // The page takes the tap at its next frame (it may be asleep between timers).
      await until(page, 'the tap dropped the question', (p) => field(p, 'answer'), (v) => v !== looking, 3000);
      await page.waitForTimeout(3000);
      assert.equal(await field(page, 'hint'), '', 'no mark after the player moved');
      dropped = true;
    }
    assert.ok(dropped, 'a later press searched again');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await ctx.close();
  });

  // The shipped settings turn the next-step hint on; with it off the hint button opens the
  // level's walkthrough link, by default the page the build ships beside the game. The worker is
  // kept out, so that the settings the test gives are the ones the page reads.
  test('with hint_next_step off the hint opens the walkthrough page the build ships', { skip: !rooms && NO_ROOMS }, async () => {
    const context = await suite.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    // settings.json, under the hashed name a release gives it
    await context.route(/\/settings(\.[0-9a-f]{10})?\.json$/, (r) => r.fulfill({ contentType: 'application/json', body: '{"hint_next_step": false}' }));
    const { ctx, page } = await suite.open({ context });
    await playLevel1(page);
    const [popup] = await Promise.all([ctx.waitForEvent('page'), tap(page, '@level/HINT_BTN')]);
    await popup.waitForLoadState();
    assert.equal(popup.url(), suite.server.url + 'walkthrough/level1.html');
    assert.equal(await popup.evaluate(() => window.opener), null);
    assert.match(await popup.locator('h1').innerText(), /Level 1/);
    assert.equal(await field(page, 'hint'), '', 'no mark in the game');
    const rel = join(DIST, 'release.json');
    if (existsSync(rel)) {
      const files = JSON.parse(readFileSync(rel, 'utf8')).files;
      assert.ok(!files.some((f) => f.startsWith('walkthrough/')), 'the worker precaches only what the page loads');
    }
    await ctx.close();
  });
});
