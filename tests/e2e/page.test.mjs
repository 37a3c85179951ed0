// What the page ships: a small download, what a phone needs to add it to its home screen, and a
// server that lets the browser revalidate what it keeps.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { transferSizes } from '../../web/measure.mjs';
import { DIST, PHONE, launch, ready, startServer } from './helpers.mjs';

const BUDGET_GZIP = 400 * 1024;

test('the web game downloads in under 400 KB gzip', () => {
  const s = transferSizes();
  const detail = Object.entries(s.rows).map(([k, v]) => `${k} ${v.raw}/${v.gzip}`).join(', ');
  assert.ok(s.rows.wasm.gzip > 0 && s.rows.art.gzip > 0, detail);
  assert.ok(s.gzip < BUDGET_GZIP, `gzip total ${s.gzip} bytes (${detail})`);
});

test('a landscape web app manifest with its icons', () => {
  const html = readFileSync(join(DIST, 'index.html'), 'utf8');
  assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
  const manifest = JSON.parse(readFileSync(join(DIST, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.name, 'Gloamveil');
  const sizes = manifest.icons.map((icon) => {
    const png = readFileSync(join(DIST, icon.src));
    assert.equal(png.toString('latin1', 1, 4), 'PNG', icon.src);
    const w = png.readUInt32BE(16);
    const h = png.readUInt32BE(20);
    assert.equal(icon.sizes, `${w}x${h}`, icon.src);
    return w;
  });
  assert.ok(sizes.includes(192) && sizes.includes(512), 'the two sizes a home screen asks for');
});

// The browser revalidates what it keeps only over HTTP/1.1: a second visit asks again for the
// page and the other names that are not content-hashed, with the ETag, and gets 304s, on
// connections kept open.
test('the dev server speaks HTTP/1.1 and answers a revalidation with 304', async () => {
  const server = await startServer({ log: true });
  const browser = await launch();
  try {
    // The network, not the release's service worker, answers the second visit.
    const ctx = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    const page = await ctx.newPage();
    await page.goto(server.url);
    await ready(page);
    const first = server.log.length;
    await page.goto(server.url);
    await ready(page);
    const second = server.log.slice(first);
    assert.ok(second.some((l) => /"GET \/ HTTP\/1\.1" 304/.test(l)), second.join('\n'));
    assert.ok(server.log.every((l) => !/HTTP\/1\.0/.test(l)), server.log.join('\n'));
    const res = await fetch(server.url);
    assert.equal(res.status, 200);
    const again = await fetch(server.url, { headers: { 'If-None-Match': 'W/"x", ' + res.headers.get('etag') } });
    assert.equal(again.status, 304);
    assert.equal((await again.arrayBuffer()).byteLength, 0);
    await ctx.close();
  } finally {
    await browser.close();
    await server.stop();
  }
});
