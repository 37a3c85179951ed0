// The art's images and light as the page draws them: a test piece (a painted backdrop, an image
// with a transparent half over it, a gradient with a soft shadow) added to the shell's first
// screens and packed as web/build.sh packs the art. Until its image has come the backdrop shows;
// the frame it comes in redraws its box alone; and a frame drawn in part is the frame drawn whole.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deflateSync } from 'node:zlib';
import { NO_SHELL, PHONE, ROOT, hasShell, ready, status, until, useBrowser } from './helpers.mjs';

const PACKER = join(ROOT, 'build', 'web', 'gloamveil_pack.cjs');
const FIRST = join(ROOT, 'build', 'web', 'art-first.json');
const skip = (!hasShell() && NO_SHELL) || (!existsSync(PACKER) && 'web/build.sh has not run (no packer)');
const SRC = 'images/look/test.png';
// The piece, in stage units at (20, 20): its box 200 x 120.
const AT = { x: 20, y: 20 };
const PIECE = {
  shapes: [
    { type: 'rect', w: 200, h: 120, fill: '#204060' },
    { type: 'image', src: SRC, x: 10, y: 10, w: 80, h: 80 },
    { type: 'rect', x: 110, y: 20, w: 80, h: 60, shadow: { color: '#000000c0', blur: 6, dx: 3, dy: 4 },
      fill: { linear: [110, 0, 190, 0], stops: [[0, '#ff0000'], [1, '#0000ff']] } },
  ],
};

// A PNG of w x h pixels from rgba(x, y) -> [r, g, b, a].
function png(w, h, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const raw = Buffer.alloc(h * (1 + 4 * w));
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) Buffer.from(rgba(x, y)).copy(raw, y * (1 + 4 * w) + 1 + 4 * x);
  const head = Buffer.alloc(13);
  head.writeUInt32BE(w, 0);
  head.writeUInt32BE(h, 4);
  head.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// Canvas pixels of a stage rectangle (the stage fills the canvas, each axis on its own).
const pixels = (page, r) => page.evaluate((r) => {
  const c = document.getElementById('stage');
  const kx = c.width / 800;
  const ky = c.height / 480;
  const x = Math.round(r.x * kx);
  const y = Math.round(r.y * ky);
  const img = c.getContext('2d').getImageData(x, y, Math.round(r.w * kx), Math.round(r.h * ky));
  return { w: img.width, h: img.height, data: Array.from(img.data) };
}, r);
const at = (px, u, v) => {
  const i = 4 * (Math.floor(v * (px.h - 1)) * px.w + Math.floor(u * (px.w - 1)));
  return px.data.slice(i, i + 3);
};
const near = (a, b, tol = 24) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

describe('images and light on the canvas', { skip }, () => {
  const suite = useBrowser();
  let dir;

  before(() => {
    dir = mkdtempSync(join(tmpdir(), 'gv-look-'));
    const first = JSON.parse(readFileSync(FIRST, 'utf8'));
    first.symbols.Look_Test = PIECE;
    first.symbols[first.root].children.push({ name: 'looktest', symbol: 'Look_Test', ...AT });
    writeFileSync(join(dir, 'art-first.json'), JSON.stringify(first));
    const rest = execFileSync('python3', [join(ROOT, 'web', 'merge_art.py'), '--files', 'rest',
      join(ROOT, 'art', 'library')], { encoding: 'utf8' }).split('\n').filter(Boolean);
    execFileSync('node', [PACKER, dir, join(dir, 'art-first.json'), ...rest], { stdio: 'pipe' });
    // Left half opaque magenta, right half clear: the backdrop shows through it.
    writeFileSync(join(dir, 'test.png'), png(16, 16, (x) => (x < 8 ? [255, 0, 255, 255] : [0, 0, 0, 0])));
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  test('an image comes after the first frame and replaces its placeholder; partial frames are whole ones', async () => {
    const ctx = await suite.browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    const file = (name, type) => (route) => route.fulfill({ body: readFileSync(join(dir, name)), contentType: type });
    await ctx.route(/\/art-first(\.[0-9a-f]{10})?\.gva$/, file('art-first.gva', 'application/octet-stream'));
    await ctx.route(/\/art-rest(\.[0-9a-f]{10})?\.gva$/, file('art-rest.gva', 'application/octet-stream'));
    await ctx.route(/\/images(\.[0-9a-f]{10})?\.json$/, (route) => route.fulfill({ json: { images: [SRC] } }));
    let asked = 0;
    let release;
    const held = new Promise((res) => { release = res; });
    await ctx.route(/\/images\/look\/test\.png$/, async (route) => {
      asked++;
      await held;
      await route.fulfill({ body: readFileSync(join(dir, 'test.png')), contentType: 'image/png' });
    });
    const page = await ctx.newPage();
    const logs = [];
    page.on('console', (m) => logs.push(m.text()));
    page.on('pageerror', (e) => logs.push('pageerror: ' + e.message));
    await page.goto(suite.server.url);
    await ready(page);
    await until(page, 'the whole art', status, (s) => s.art, 30000);
    await until(page, 'the image asked for', () => asked, (n) => n === 1);
    // Frames that begin in part, and where.
    await page.evaluate(() => {
      const real = window.gvPage.r.begin;
      window.gvBegins = [];
      window.gvPage.r.begin = (x, y, w, h) => {
        window.gvBegins.push([x, y, w, h]);
        return real(x, y, w, h);
      };
    });
    const image = { x: AT.x + 10, y: AT.y + 10, w: 80, h: 80 };
    const waiting = await pixels(page, image);
    const backdrop = [0x20, 0x40, 0x60];
    assert.ok(near(at(waiting, 0.25, 0.5), backdrop) && near(at(waiting, 0.75, 0.5), backdrop),
      `the backdrop under the image until it comes: ${at(waiting, 0.25, 0.5)} ${at(waiting, 0.75, 0.5)}`);
    // The gradient: red on its left, blue on its right; its shadow darkens below its right edge.
    const grad = await pixels(page, { x: AT.x + 110, y: AT.y + 20, w: 80, h: 60 });
    assert.ok(near(at(grad, 0.02, 0.5), [255, 0, 0], 40) && near(at(grad, 0.98, 0.5), [0, 0, 255], 40),
      `gradient ends: ${at(grad, 0.02, 0.5)} ${at(grad, 0.98, 0.5)}`);
    const under = await pixels(page, { x: AT.x + 150, y: AT.y + 81, w: 4, h: 2 });
    assert.ok(at(under, 0.5, 0.5).every((v, i) => v < backdrop[i] - 8), `shadow under it: ${at(under, 0.5, 0.5)}`);

    release();
    const shown = await until(page, 'the image drawn', (p) => pixels(p, image),
      (px) => near(at(px, 0.25, 0.5), [255, 0, 255]), 10000);
    assert.ok(near(at(shown, 0.75, 0.5), backdrop), `its clear half shows the backdrop: ${at(shown, 0.75, 0.5)}`);
    // It came in a frame that redrew a part of the screen holding the image.
    const begins = await page.evaluate(() => window.gvBegins);
    const [kx, ky] = await page.evaluate(() => {
      const c = document.getElementById('stage');
      return [c.width / 800, c.height / 480];
    });
    const part = begins.find(([x, y, w, h]) => w > 0 && x <= image.x * kx && y <= image.y * ky &&
      x + w >= (image.x + image.w) * kx && y + h >= (image.y + image.h) * ky);
    assert.ok(part, `a partial frame over the image: ${JSON.stringify(begins)}`);
    assert.ok(part[2] * part[3] < 0.5 * 800 * 480 * kx * ky, `the part is a part: ${part}`);

    // The piece as drawn in part, then drawn whole: the same pixels.
    const piece = { x: AT.x - 4, y: AT.y - 4, w: 208, h: 128 };
    const partly = await pixels(page, piece);
    await page.evaluate(() => window.gloamveil.redraw());
    const n = (await status(page)).frames;
    await until(page, 'a whole frame', status, (s) => s.frames >= n + 2);
    const whole = await pixels(page, piece);
    let worst = 0;
    for (let i = 0; i < whole.data.length; i++) worst = Math.max(worst, Math.abs(whole.data[i] - partly.data[i]));
    assert.ok(worst <= 2, `a pixel differs by ${worst} between the partial and the whole frame`);
    assert.deepEqual(logs.filter((l) => /pageerror|not shown/.test(l)), []);
    await ctx.close();
  });
});
