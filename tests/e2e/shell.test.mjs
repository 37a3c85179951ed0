// The shell's screens in a phone browser: loader, play page, instructions, level select with the
// unlock prompt, the game screen, and the Back key with its exit dialog. Taps only at bounds().
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  NO_LEVELS, NO_ROOMS, NO_SHELL, PHONE, bounds, dismissAdverts, field, frame, frameNumber, hasLevels, hasShell,
  levelArtHas, tap, tapElement, toLevelSelect, toPlayPage, toStartPage, until, useBrowser, waitFrame,
} from './helpers.mjs';

// Level buttons: frame 1 is the open look, frame 2 the locked one.
const OPEN_LOOK = [1];
const LOCKED_LOOK = [2];

describe('shell screens', { skip: !hasShell() && NO_SHELL }, () => {
  const suite = useBrowser();

  test('the loader leads to the play page', async () => {
    const { ctx, page, logs } = await suite.open();
    assert.equal(await frame(page, '/'), 'a1', 'the first frame shows the loader');
    await waitFrame(page, '/', 'a2');
    // The loader's interstitial is a page overlay, marked as a demo, over the whole game.
    const label = page.locator('.gv-advert .gv-advert-label');
    assert.equal(await label.textContent(), 'Demo advert');
    assert.equal(await bounds(page, 'play_btn'), null, 'the advert covers the play button');
    await dismissAdverts(page);
    assert.equal(await page.locator('.gv-advert').count(), 0);
    assert.ok(await bounds(page, 'play_btn'), 'the play button is on screen');
    assert.deepEqual(logs.filter((l) => l.startsWith('pageerror')), []);
    await ctx.close();
  });

  test('until the program draws, the page itself shows the loader; upright, only the turn message', async () => {
    const ctx = await suite.browser.newContext(PHONE);
    const page = await ctx.newPage();
    // The program held back until the page has been looked at without it.
    let release;
    const held = new Promise((res) => { release = res; });
    await page.route(/gloamveil\.[0-9a-f]+\.wasm$/, async (route) => {
      await held;
      await route.continue();
    });
    // The rest of the art held too: until it is read the first screen stands still, to be set
    // beside the drawing.
    let art;
    const artHeld = new Promise((res) => { art = res; });
    await page.route(/art-rest(\.[0-9a-f]+)?\.gva$/, async (route) => {
      await artHeld;
      await route.continue();
    });
    await page.goto(suite.server.url, { waitUntil: 'domcontentloaded' });
    const poster = page.locator('#gv-poster');
    await poster.waitFor({ state: 'visible' });
    assert.deepEqual(await poster.boundingBox(), { x: 0, y: 0, ...PHONE.viewport }, 'it fills the window as the stage does');
    assert.equal(await poster.getAttribute('aria-hidden'), 'true', 'the canvas names the screen, not this drawing');
    assert.match(await poster.textContent(), /Gloamveil[\s\S]*Loading\.\.\./);
    await page.setViewportSize({ width: 412, height: 915 });
    await page.locator('.gv-turn').waitFor({ state: 'visible' });
    await poster.waitFor({ state: 'hidden' });
    await page.setViewportSize(PHONE.viewport);
    await poster.waitFor({ state: 'visible' });
    const drawing = await page.screenshot();
    release();
    await page.evaluate(() => window.gloamveil.ready);
    assert.equal(await poster.count(), 0, 'the stage took over at its first frame');
    assert.equal(await frame(page, '/'), 'a1');
    // The drawing is made from the art (web/poster.py): the stage's first frame shows the same,
    // but for the edges of shapes and letters.
    const apart = await page.evaluate(async (shots) => {
      const pixels = async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const x = c.getContext('2d');
        x.drawImage(img, 0, 0);
        return x.getImageData(0, 0, img.width, img.height).data;
      };
      const [a, b] = await Promise.all(shots.map(pixels));
      let off = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 48) off++;
      }
      return off / (a.length / 4);
    }, [drawing.toString('base64'), (await page.screenshot()).toString('base64')]);
    art();
    assert.ok(apart < 0.01, `${(apart * 100).toFixed(2)}% of the pixels differ between the drawing and the first frame`);
    await ctx.close();
  });

  test('taps lead through instructions and level select to the game screen', async () => {
    const { ctx, page, logs } = await suite.open();
    await waitFrame(page, '/', 'a2');
    assert.equal((await page.evaluate(() => window.gloamveil.sound())).unlocked, false,
      'sound waits for a touch');
    await toLevelSelect(page);
    // The first touch unlocked Web Audio; the buttons clicked.
    const sound = await page.evaluate(() => window.gloamveil.sound());
    assert.equal(sound.state, 'running');
    assert.ok(sound.played.Button >= 1, JSON.stringify(sound));
    // The level-select screen brings the demo banner, beside the stage in the shipped build
    // (banner_in_margin; the test of that setting below has it off too).
    const banner = page.locator('.gv-banner');
    await banner.waitFor({ state: 'visible' });
    assert.match(await banner.textContent(), /Demo advert/);
    const b = await banner.boundingBox();
    const st = await page.locator('#stage').boundingBox();
    assert.ok(b.x + b.width <= st.x, 'banner beside the stage');
    assert.ok(OPEN_LOOK.includes(await frameNumber(page, 'L1')), 'level 1 is open');
    await tap(page, 'L1');
    await waitFrame(page, '/', 'a5');
    assert.equal(await field(page, 'LEVEL_NUM'), '1');
    assert.deepEqual(logs.filter((l) => l.startsWith('pageerror')), []);
    await ctx.close();
  });

  test('level 1 start page', { skip: !hasLevels() && NO_LEVELS }, async () => {
    const { ctx, page } = await suite.open();
    await toLevelSelect(page);
    await tap(page, 'L1');
    await waitFrame(page, '@level', 'StartPage');
    assert.ok(await bounds(page, '@level/play_btn'));
    await ctx.close();
  });

  test('into room 1', { skip: (!hasLevels() && NO_LEVELS) || (!levelArtHas(1, 'a1') && NO_ROOMS) }, async () => {
    const { ctx, page } = await suite.open();
    await toLevelSelect(page);
    await toStartPage(page, 1);
    await tap(page, '@level/play_btn');
    await waitFrame(page, '@level', 'a1');
    assert.equal(await field(page, 'CFRAME'), '1');
    assert.ok(await bounds(page, '@room'), 'room 1 is drawn');
    await ctx.close();
  });

  test('the privacy link opens in a new window without an opener', async () => {
    const { ctx, page } = await suite.open();
    await ctx.route('https://gloamveil.example/**', (r) => r.fulfill({ body: 'privacy policy' }));
    await toPlayPage(page);
    await tap(page, 'play_btn');
    await waitFrame(page, '/', 'a3');
    const [popup] = await Promise.all([ctx.waitForEvent('page'), tap(page, 'PrivacyClip')]);
    await popup.waitForLoadState();
    assert.equal(popup.url(), 'https://gloamveil.example/privacy');
    assert.equal(await popup.evaluate(() => window.opener), null);
    assert.equal(await frame(page, '/'), 'a3', 'the game stays where it was');
    await ctx.close();
  });

  test('one tap counts once, and a mouse click counts too', async () => {
    const { ctx, page } = await suite.open({ query: '?record' });
    await toPlayPage(page);
    await tap(page, 'play_btn');
    await waitFrame(page, '/', 'a3');
    await page.waitForTimeout(300); // long enough for any compatibility mouse events to arrive
    const taps = (await page.evaluate(() => window.gloamveil.record()))
      .split('\n').filter((l) => l.startsWith('tap '));
    assert.equal(taps.length, 1, 'recorded taps: ' + JSON.stringify(taps));
    await ctx.close();

    const desk = await suite.browser.newContext({ viewport: { width: 1000, height: 600 } });
    const d = await suite.open({ context: desk });
    await waitFrame(d.page, '/', 'a2');
    for (const close of await d.page.locator('.gv-advert-close').all()) await close.click();
    const p = await bounds(d.page, 'play_btn');
    await d.page.mouse.click(p.x + p.width / 2, p.y + p.height / 2);
    await waitFrame(d.page, '/', 'a3');
    await desk.close();
  });

  test('Back opens the exit dialog and No closes it', async () => {
    const { ctx, page } = await suite.open();
    await toLevelSelect(page);
    const dialogShown = () => bounds(page, 'ext_level');
    assert.equal(await dialogShown(), null, 'the dialog starts out of view');

    // A keyboard's Escape: the game keeps the browser from acting on it.
    const prevented = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { key: 'Escape', cancelable: true, bubbles: true });
      window.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.equal(prevented, true);
    await until(page, 'exit dialog', dialogShown, (v) => v !== null);
    await tap(page, 'ext_level/exNo');
    await until(page, 'exit dialog closed', dialogShown, (v) => v === null);

    // The hardware Back key is a step back in the page's history; the page stays.
    const url = page.url();
    await page.evaluate(() => history.back());
    await until(page, 'exit dialog after Back', dialogShown, (v) => v !== null);
    assert.equal(page.url(), url);
    assert.deepEqual(await page.evaluate(() => history.state), { gv: 'top' });
    await tap(page, 'ext_level/exNo');
    await until(page, 'exit dialog closed', dialogShown, (v) => v === null);
    assert.equal(await frame(page, '/'), 'a4');
    await ctx.close();
  });

  test('Yes on the exit dialog shows the exit screen', async () => {
    const { ctx, page } = await suite.open();
    await toLevelSelect(page);
    await page.keyboard.press('Escape');
    await tap(page, 'ext_level/exYes');
    await page.locator('.gv-exit').waitFor({ state: 'visible', timeout: 10000 });
    assert.equal((await page.evaluate(() => window.gloamveil.status())).exited, true);
    await ctx.close();
  });

  // Setting banner_in_margin (on in the shipped build): on a landscape phone, wider than the
  // stage's 5:3, the banner stands beside the stage and covers none of it; off, it lies over the
  // scene's bottom centre. The worker is kept out, so that the page reads the settings given.
  test('banner_in_margin puts the banner beside the stage, off it covers the scene', async () => {
    for (const on of [true, false]) {
      const context = await suite.browser.newContext({ ...PHONE, viewport: { width: 844, height: 390 },
        screen: { width: 844, height: 390 }, serviceWorkers: 'block' });
      await context.route(/\/settings(\.[0-9a-f]{10})?\.json$/, (r) =>
        r.fulfill({ contentType: 'application/json', body: JSON.stringify({ banner_in_margin: on }) }));
      const { ctx, page } = await suite.open({ context });
      await toLevelSelect(page);
      const banner = page.locator('.gv-banner');
      await banner.waitFor({ state: 'visible' });
      const b = await banner.boundingBox();
      const st = await page.locator('#stage').boundingBox();
      const overlaps = b.x < st.x + st.width && st.x < b.x + b.width && b.y < st.y + st.height && st.y < b.y + b.height;
      assert.equal(overlaps, !on, `banner ${JSON.stringify(b)} stage ${JSON.stringify(st)}`);
      if (on) {
        assert.ok(Math.abs(st.width / st.height - 800 / 480) < 0.01, 'the stage keeps its shape');
        assert.ok(b.x + b.width <= st.x && b.x >= 0, 'in the left margin');
      } else {
        assert.deepEqual(st, { x: 0, y: 0, width: 844, height: 390 }, 'the stage fills the window');
        assert.ok(Math.abs(b.x + b.width / 2 - 844 / 2) < 1, 'banner centred');
        assert.ok(Math.abs(b.y + b.height - 390) < 1, 'banner at the bottom');
      }
      // Taps still land where they aim on the smaller stage.
      await tap(page, 'L1');
      await waitFrame(page, '/', 'a5');
      await ctx.close();
    }
  });

  test('the unlock prompt unlocks level 2', async () => {
    const { ctx, page } = await suite.open({ query: '?adseconds=1' });
    await toLevelSelect(page);
    assert.ok(LOCKED_LOOK.includes(await frameNumber(page, 'L2')), 'level 2 starts locked');
    assert.equal(await field(page, 'LevelAdShow2'), 'false');
    await tap(page, 'L2');
    await until(page, 'unlock prompt', (p) => bounds(p, 'level_ad'), (v) => v !== null);
    await tap(page, 'level_ad/levelYes');
    // The rewarded video is a demo overlay; the unlock follows whatever the video does.
    const advert = page.locator('.gv-advert');
    await advert.waitFor({ state: 'visible' });
    assert.match(await advert.textContent(), /Demo advert/);
    await until(page, 'LevelAdShow2', (p) => field(p, 'LevelAdShow2'), (v) => v === 'true');
    await until(page, 'L2 look', (p) => frameNumber(p, 'L2'), (v) => OPEN_LOOK.includes(v));
    await tapElement(page, '.gv-advert .gv-advert-close:not([disabled])');
    await advert.waitFor({ state: 'detached' });
    assert.equal(await bounds(page, 'level_ad'), null, 'the prompt went away');
    await tap(page, 'L2');
    await waitFrame(page, '/', 'a5');
    assert.equal(await field(page, 'LEVEL_NUM'), '2');
    await ctx.close();
  });

  test('the stage fills the window by exact fit at device resolution, up to 2 pixels a point', async () => {
    const size = (page) => page.evaluate(() => {
      const c = document.getElementById('stage');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    // Below the bound the canvas has the device's pixels; above it, twice the window's.
    for (const [scale, pixels] of [[1.5, 1.5], [3, 2]]) {
      const other = await suite.browser.newContext({ ...PHONE, deviceScaleFactor: scale });
      const { page } = await suite.open({ context: other });
      assert.deepEqual(await size(page), { w: Math.round(PHONE.viewport.width * pixels),
        h: Math.round(PHONE.viewport.height * pixels), cssW: PHONE.viewport.width, cssH: PHONE.viewport.height },
      `at ${scale} device pixels a point`);
      await other.close();
    }
    const { ctx, page } = await suite.open();
    await toPlayPage(page);
    let s = await size(page);
    assert.equal(s.w, Math.round(PHONE.viewport.width * Math.min(2, PHONE.deviceScaleFactor)));
    assert.equal(s.h, Math.round(PHONE.viewport.height * Math.min(2, PHONE.deviceScaleFactor)));
    const before = await bounds(page, 'play_btn');
    await page.setViewportSize({ width: 700, height: 380 });
    await page.waitForTimeout(100);
    s = await size(page);
    assert.equal(s.cssW, 700);
    const now = await bounds(page, 'play_btn');
    // Each axis scales on its own.
    assert.ok(Math.abs(now.x - (before.x * 700) / PHONE.viewport.width) < 0.01);
    assert.ok(Math.abs(now.y - (before.y * 380) / PHONE.viewport.height) < 0.01);
    assert.ok(Math.abs(now.height - (before.height * 380) / PHONE.viewport.height) < 0.01);
    // What is drawn there is the button, not the empty background.
    const colours = await page.evaluate(({ x, y, w, h }) => {
      const c = document.getElementById('stage');
      const k = c.width / c.clientWidth;
      const g = c.getContext('2d').getImageData(Math.round(x * k), Math.round(y * k),
        Math.max(1, Math.round(w * k)), Math.max(1, Math.round(h * k))).data;
      const seen = new Set();
      for (let i = 0; i < g.length; i += 4) seen.add((g[i] << 16) | (g[i + 1] << 8) | g[i + 2]);
      return seen.size;
    }, { x: now.x, y: now.y, w: now.width, h: now.height });
    assert.ok(colours > 1, 'the play button is drawn in more than one colour');

    // Held upright, the phone is asked to turn; nothing of the game can be tapped meanwhile.
    await page.setViewportSize({ width: 412, height: 915 });
    await page.locator('.gv-turn').waitFor({ state: 'visible' });
    assert.equal(await bounds(page, 'play_btn'), null);
    await page.setViewportSize(PHONE.viewport);
    await page.locator('.gv-turn').waitFor({ state: 'hidden' });
    assert.ok(await bounds(page, 'play_btn'));
    await ctx.close();
  });
});
