// The glow kinds as drawn on the canvas: a picked tile of a level 2 puzzle, drawn with no glow,
// then with each kind, and the pixels around its edge compared with the frame without a glow.
// An outer glow lights a band outside the tile and leaves the tile; an inner one lights a band
// inside its edge and nothing outside; a knockout takes the tile itself away.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { KINDS, TILE, openGlowingTile, showKind } from './glow.mjs';
import { NO_LEVELS, bounds, hasLevels, levelArtHas, useBrowser } from './helpers.mjs';

const skip = (!hasLevels() && NO_LEVELS) || (!levelArtHas(2, 'a1') && "level 2's rooms are not in the art yet");

// Mean colour difference from the reference frame over three bands of the tile, in device pixels:
// outside its edge, just inside it, and its middle.
async function bands(page, rect, reference) {
  return page.evaluate(({ r, ref }) => {
    const canvas = document.getElementById('stage');
    // The rectangle is on the page; the canvas may not start at its corner (a banner beside it).
    const cb = canvas.getBoundingClientRect();
    const k = canvas.width / cb.width;
    const x = Math.round((r.x - cb.left) * k);
    const y = Math.round((r.y - cb.top) * k);
    const w = Math.round(r.width * k);
    const h = Math.round(r.height * k);
    const pad = Math.round(8 * k);
    const img = canvas.getContext('2d').getImageData(x - pad, y - pad, w + 2 * pad, h + 2 * pad);
    const W = img.width;
    const sums = { outside: [0, 0], edge: [0, 0], middle: [0, 0] };
    const edge = Math.round(3 * k);
    for (let j = 0; j < img.height; j++) {
      for (let i = 0; i < W; i++) {
        const px = i - pad;
        const py = j - pad;
        const inX = px >= 0 && px < w;
        const inY = py >= 0 && py < h;
        const d = Math.min(px, py, w - 1 - px, h - 1 - py); // distance inside the edge
        let band = null;
        // Outside: clear of the tile's stroke, within reach of its glow.
        if (!(inX && inY)) band = d >= -Math.round(7 * k) && d <= -Math.round(3 * k) ? 'outside' : null;
        else if (d >= 1 && d <= edge) band = 'edge';
        else if (px > w * 0.35 && px < w * 0.65 && py > h * 0.35 && py < h * 0.65) band = 'middle';
        if (!band) continue;
        const o = 4 * (j * W + i);
        const v = [img.data[o], img.data[o + 1], img.data[o + 2]];
        if (ref) {
          const d0 = Math.abs(v[0] - ref[o]) + Math.abs(v[1] - ref[o + 1]) + Math.abs(v[2] - ref[o + 2]);
          sums[band][0] += d0;
        }
        sums[band][1]++;
      }
    }
    const pixels = Array.from(img.data);
    const diff = Object.fromEntries(Object.entries(sums).map(([b, [s, n]]) => [b, n ? s / n : 0]));
    return { pixels, diff };
  }, { r: rect, ref: reference });
}

describe('glow kinds on the canvas', { skip }, () => {
  const suite = useBrowser();

  test('outer, inner and knockout glows are told apart around a picked tile', async () => {
    const { ctx, page } = await openGlowingTile(suite.browser, suite.server.url);
    // The game's own highlight here is an outer glow, and the renderer passes it on as such.
    const seen = await page.evaluate(() => window.gvGlowSeen.at(-1));
    assert.deepEqual([seen.rgb, seen.inner, seen.knockout], [0xffff00, false, false]);

    const rect = await bounds(page, TILE);
    assert.ok(rect && rect.width > 20 && rect.height > 20, `tile on the page: ${JSON.stringify(rect)}`);
    await showKind(page, KINDS.none);
    const { pixels: reference } = await bands(page, rect, null);
    const d = {};
    for (const kind of ['outer', 'inner', 'knockout', 'inner knockout']) {
      await showKind(page, KINDS[kind]);
      d[kind] = (await bands(page, rect, reference)).diff;
    }
    const detail = JSON.stringify(d);
    const lit = 12; // a mean change of more than this over a band is a glow or a missing tile
    const still = 3; // less than this is the frame without a glow
    assert.ok(d.outer.outside > lit && d.outer.middle < still, `outer: ${detail}`);
    assert.ok(d.inner.outside < still && d.inner.edge > lit && d.inner.edge > d.outer.edge + lit, `inner: ${detail}`);
    assert.ok(d.knockout.outside > lit && d.knockout.middle > lit, `knockout: ${detail}`);
    assert.ok(d['inner knockout'].outside < still && d['inner knockout'].middle > lit, `inner knockout: ${detail}`);
    await ctx.close();
  });
});
