// What the page ships: a small download, and what a phone needs to add it to its home screen.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { transferSizes } from '../../web/measure.mjs';
import { DIST } from './helpers.mjs';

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
