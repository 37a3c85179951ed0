// A close-up with a steady glow, for the glow test and the pictures of it in docs/: level 2's
// first tile puzzle (room 2, spot 5), its first tile picked, which the game lights with its
// outer glow until a second pick. The kind the page draws can be swapped for another at the page
// boundary (the flags the renderer passes to gvPage.r.glow), so that each kind is seen on the
// same Clip in the same frame of the game.
import {
  dismissAdverts, field, openGame, settle, tap, toLevelSelect, touch, until, waitFrame,
} from './helpers.mjs';

export const TILE = '@room/m5/m5_1/m1';
export const KINDS = {
  none: null,
  outer: { inner: false, knockout: false },
  inner: { inner: true, knockout: false },
  knockout: { inner: false, knockout: true },
  'inner knockout': { inner: true, knockout: true },
};

export async function openGlowingTile(browser, url) {
  const game = await openGame(browser, url, { query: '?adseconds=0' });
  const { page } = game;
  await toLevelSelect(page);
  await tap(page, 'L2');
  await tap(page, 'level_ad/levelYes');
  await dismissAdverts(page);
  await until(page, 'level 2 unlocked', (p) => p.evaluate(() => window.gloamveil.frame('L2')), (v) => v === 'open');
  await touch(page, 'L2');
  await waitFrame(page, '@level', 'StartPage');
  await touch(page, '@level/play_btn');
  await waitFrame(page, '@level', 'a1');
  await touch(page, '@level/RightBtn');
  await until(page, 'room 2', (p) => field(p, 'CFRAME'), (v) => v === '2');
  await touch(page, '@room/m5');
  await touch(page, '@room/m5/m5_1/clickmc');
  await settle(page);
  // What the game asks of the page's glow, and the kind the page is told to draw instead.
  await page.evaluate(() => {
    const real = window.gvPage.r.glow;
    window.gvGlowSeen = [];
    window.gvPage.r.glow = (on, rgb, alpha, blur, strength, inner, knockout) => {
      if (on) window.gvGlowSeen.push({ rgb, alpha, blur, strength, inner, knockout });
      const kind = window.gvGlowKind;
      if (kind === undefined) return real(on, rgb, alpha, blur, strength, inner, knockout);
      if (kind === null) return real(false);
      return real(on, rgb, alpha, blur, strength, kind.inner, kind.knockout);
    };
  });
  await touch(page, TILE);
  await settle(page);
  await until(page, 'the tile lit', (p) => p.evaluate(() => window.gvGlowSeen.length), (n) => n > 0);
  return game;
}

// Draws the next frames with a glow kind (a KINDS value) and resolves once one is on screen.
export async function showKind(page, kind) {
  await page.evaluate(async (k) => {
    window.gvGlowKind = k;
    // The game's frame is the same: the page is asked to draw it again all the same.
    window.gloamveil.redraw();
    const start = window.gloamveil.status().frames;
    while (window.gloamveil.status().frames < start + 2) await new Promise((r) => requestAnimationFrame(r));
  }, kind);
}
