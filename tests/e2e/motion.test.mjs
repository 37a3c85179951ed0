// Motion the renderer draws over the frames, visual only: a room change cross-fades from the room
// left (the game is in the new room at once), a pickup is lifted out of the scene toward the
// panel, and a player who asks for reduced motion gets neither.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  NO_LEVELS, NO_ROOMS, field, frames, hasLevels, levelArtHas, toLevelSelect, toStartPage, touch, until,
  useBrowser, waitFrame,
} from './helpers.mjs';

const skip = (!hasLevels() && NO_LEVELS) || (!levelArtHas(1, 'a1') && NO_ROOMS);

// Counts what the page is asked to draw over the frames, and how many frames carry it.
async function watchMotion(page) {
  await page.evaluate(() => {
    const r = window.gvPage.r;
    const seen = { fades: 0, lifts: 0, framesOver: 0 };
    window.gvMotion = seen;
    for (const k of ['fadeFrom', 'lift']) {
      const real = r[k];
      r[k] = (...a) => {
        if (k === 'fadeFrom') seen.fades++;
        else if (a[2] > 0) seen.lifts++;
        return real(...a);
      };
    }
    const overlays = r.overlays;
    r.overlays = () => {
      const n = overlays();
      seen.framesOver += n;
      return n;
    };
  });
}
const motion = (page) => page.evaluate(() => ({ ...window.gvMotion }));

async function toRoom1(page) {
  await toLevelSelect(page);
  await toStartPage(page, 1);
  await touch(page, '@level/play_btn');
  await waitFrame(page, '@level', 'a1');
}

describe('motion over the frames', { skip }, () => {
  const suite = useBrowser();

  test('a room change fades and a pickup lifts, while the game goes on', async () => {
    const { ctx, page } = await suite.open({ query: '?adseconds=0' });
    await toRoom1(page);
    await watchMotion(page);
    await touch(page, '@level/RightBtn');
    // The game is in room 2 by the frame after the tap; the fade is drawn over the frames after.
    assert.equal(await field(page, 'CFRAME'), '2');
    await frames(page, 30);
    let m = await motion(page);
    assert.equal(m.fades, 1, JSON.stringify(m));
    assert.ok(m.framesOver >= 3, `the fade ran over frames: ${JSON.stringify(m)}`);
    await touch(page, '@level/LeftBtn');
    await until(page, 'room 1', (p) => field(p, 'CFRAME'), (v) => v === '1');
    await touch(page, '@room/m2');
    const before = (await motion(page)).framesOver;
    await touch(page, '@room/m2/m2_1/obj20_0');
    await until(page, 'item 20 taken', (p) => p.evaluate(() => window.gloamveil.level().inventory), (v) => v.includes(20));
    await frames(page, 30);
    m = await motion(page);
    assert.equal(m.lifts, 1, `a lift toward the panel: ${JSON.stringify(m)}`);
    assert.ok(m.framesOver > before, JSON.stringify(m));
    await ctx.close();
  });

  test('reduced motion: the room changes without a fade', async () => {
    const ctx = await suite.browser.newContext({ ...(await import('./helpers.mjs')).PHONE, reducedMotion: 'reduce' });
    const { page } = await suite.open({ context: ctx, query: '?adseconds=0' });
    await toRoom1(page);
    await watchMotion(page);
    await touch(page, '@level/RightBtn');
    await frames(page, 20);
    const m = await motion(page);
    assert.equal(m.fades, 1); // asked for, and declined by the page
    assert.equal(m.framesOver, 0, JSON.stringify(m));
    await ctx.close();
  });
});
