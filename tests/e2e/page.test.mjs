// The download a phone makes before the first frame stays small.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { transferSizes } from '../../web/measure.mjs';

const BUDGET_GZIP = 400 * 1024;

test('the web game downloads in under 400 KB gzip', () => {
  const s = transferSizes();
  const detail = Object.entries(s.rows).map(([k, v]) => `${k} ${v.raw}/${v.gzip}`).join(', ');
  assert.ok(s.rows.wasm.gzip > 0 && s.rows.art.gzip > 0, detail);
  assert.ok(s.gzip < BUDGET_GZIP, `gzip total ${s.gzip} bytes (${detail})`);
});
