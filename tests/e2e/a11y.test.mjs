// What assistive technology and a phone's zoom get from the page: the canvas is named for the
// screen it shows, in words, and the name follows the screen; every dialog has a name; zoom is
// not switched off in the viewport, yet a double tap does not zoom the game.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  NO_SHELL, dismissAdverts, hasShell, tap, toPlayPage, until, useBrowser, waitFrame,
} from './helpers.mjs';

const name = (page) => page.locator('#stage').getAttribute('aria-label');
const named = (page, want) => until(page, `canvas named "${want}"`, name, (v) => v === 'Gloamveil: ' + want);

describe('accessible names and zoom', { skip: !hasShell() && NO_SHELL }, () => {
  const suite = useBrowser();

  test('the canvas says which screen is up, and the dialogs have names', async () => {
    const { ctx, page } = await suite.open();
    await named(page, 'Loading');
    await waitFrame(page, '/', 'a2');
    // The demo interstitial the game shows over the play page is a named modal dialog.
    const advert = page.getByRole('dialog', { name: 'Demo advert' });
    await advert.waitFor();
    assert.equal(await advert.getAttribute('aria-modal'), 'true');
    await dismissAdverts(page);
    await named(page, 'Title screen: Play');
    assert.equal(await page.locator('#gv-said').textContent(), 'Title screen: Play', 'the status line reads it out');
    await tap(page, 'play_btn');
    await named(page, 'How to play: Next');
    await page.keyboard.press('Escape');
    await named(page, 'Exit dialog: leave the game? Yes or No');
    await tap(page, 'ext_level/exNo');
    await named(page, 'How to play: Next');
    await page.keyboard.press('Escape');
    await tap(page, 'ext_level/exYes');
    await page.getByRole('dialog', { name: 'Gloamveil has closed' }).waitFor();
    await ctx.close();
  });

  test('zoom is left on in the viewport and kept off the game by the page', async () => {
    const { ctx, page } = await suite.open();
    const viewport = await page.locator('meta[name=viewport]').getAttribute('content');
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/);
    await toPlayPage(page);
    const b = await page.locator('#stage').boundingBox();
    for (let i = 0; i < 2; i++) await page.touchscreen.tap(b.x + 20, b.y + b.height - 20);
    await page.waitForTimeout(400);
    assert.equal(await page.evaluate(() => window.visualViewport.scale), 1);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).touchAction), 'none');
    await ctx.close();
  });
});
