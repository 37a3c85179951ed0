// Saves the browser's storage refuses: full or blocked storage, met through the real
// localStorage with its setItem made to throw as a full store throws. The level plays on, the
// player reads one notice over the game, and a record that cannot be kept aside stays as it was.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  NO_LEVELS, PHONE, ROOT, field, frameNumber, hasLevels, record, setHidden, tap, toLevelSelect,
  toStartPage, until, useBrowser,
} from './helpers.mjs';

const STORE_1 = 'Adv-Gloamveil-Game_01';
const NOTICE = 'Progress could not be saved. The game goes on and tries again at the next save.';
const FIXTURE = readFileSync(join(ROOT, 'tests/fixtures/records/level1.json'), 'utf8');

// A page whose storage starts with `seed` under STORE_1 and refuses every write while
// window.__full is true, as a full store does; window.__notices counts the notices shown.
async function openFull(suite, seed, viewport) {
  const context = await suite.browser.newContext({ ...PHONE, ...(viewport ? { viewport, screen: viewport } : {}) });
  await context.addInitScript(([name, text]) => {
    const setItem = Storage.prototype.setItem;
    if (localStorage.getItem(name) === null) setItem.call(localStorage, name, text);
    window.__full = true;
    Storage.prototype.setItem = function (k, v) {
      if (window.__full) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return setItem.call(this, k, v);
    };
    window.__notices = 0;
    new MutationObserver((changes) => {
      for (const c of changes)
        for (const n of c.addedNodes) if (n.classList && n.classList.contains('gv-notice')) window.__notices++;
    }).observe(document, { childList: true, subtree: true });
  }, [STORE_1, seed]);
  return suite.open({ context });
}

const notices = (page) => page.evaluate(() => window.__notices);
const noticeText = (page) => page.evaluate(() => document.querySelector('.gv-notice')?.textContent ?? null);
// The notice put away, as the player's tap does.
const dismiss = (page) => page.evaluate(() => document.querySelector('.gv-notice')?.dispatchEvent(new Event('pointerdown')));
const setFull = (page, full) => page.evaluate((f) => { window.__full = f; }, full);

describe('saves the storage refuses', { skip: !hasLevels() && NO_LEVELS }, () => {
  const suite = useBrowser();

  test('a full store: the player is told once, the level plays on, the next save tries again', async () => {
    const viewport = { width: 844, height: 390 };
    const { ctx, page, logs } = await openFull(suite, FIXTURE, viewport);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    assert.equal(await frameNumber(page, '@level/loadbtn'), 1, 'the older game is offered');
    await tap(page, '@level/play_btn');  // the new game's clear is refused
    await until(page, 'the notice', noticeText, (t) => t === NOTICE);
    assert.ok(logs.includes('store: progress not saved'), logs.join('\n'));
    assert.ok(logs.includes(`store: cannot write record "${STORE_1}": QuotaExceededError: The quota has been exceeded.`),
      logs.join('\n'));
    // Readable on a small landscape phone: whole on screen, in a plain size, over the game.
    const box = await page.evaluate(() => {
      const d = document.querySelector('.gv-notice');
      const r = d.getBoundingClientRect();
      const s = getComputedStyle(d);
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, font: parseFloat(s.fontSize), z: Number(s.zIndex) };
    });
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= viewport.width && box.bottom <= viewport.height / 2,
      JSON.stringify(box));
    assert.ok(box.font >= 14, JSON.stringify(box));
    await dismiss(page);

    // Another refused save is logged, not told again; the game goes on.
    await setHidden(page, true);
    await setHidden(page, false);
    assert.equal(logs.filter((l) => l === 'store: progress not saved').length, 2);
    assert.equal(await notices(page), 1);
    assert.equal(await field(page, 'GAME_STARTED'), 'true');
    assert.equal(await record(page, STORE_1), FIXTURE, 'the older game is still what the store holds');

    // A save that goes through, then one that fails: told again.
    await setFull(page, false);
    await setHidden(page, true);
    await setHidden(page, false);
    const saved = JSON.parse(await record(page, STORE_1));
    assert.equal(saved.CFRAME, 1, 'the new game was saved once the store took writes');
    await setFull(page, true);
    await setHidden(page, true);
    await setHidden(page, false);
    await until(page, 'a second notice', notices, (n) => n === 2);
    await ctx.close();
  });

  test('an unreadable record that cannot be kept aside is never written over', async () => {
    const broken = '{"CFRAME": 2, broken';
    const { ctx, page, logs } = await openFull(suite, broken);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    assert.ok(logs.includes(`store: record "${STORE_1}" could not be read nor kept aside (QuotaExceededError: ` +
      'The quota has been exceeded.); left where it is, treated as empty and not written over'), logs.join('\n'));
    assert.equal(await frameNumber(page, '@level/loadbtn'), 2, 'Continue is not offered');
    // Writes come back, but not over the record that is still there.
    await setFull(page, false);
    await tap(page, '@level/play_btn');
    await until(page, 'the notice', noticeText, (t) => t === NOTICE);
    await setHidden(page, true);
    await setHidden(page, false);
    assert.equal(await record(page, STORE_1), broken);
    assert.ok(logs.includes(`store: cannot write record "${STORE_1}": the record there could not be kept aside ` +
      'and is not written over'), logs.join('\n'));
    await ctx.close();
  });
});
