// Pictures of the glow kinds for docs/: level 2's first tile close-up with its picked tile drawn
// with no glow and with each kind (the game's own highlight there is the outer one; the other
// kinds are swapped in at the page, as the glow test does). Run after web/build.sh:
//   node web/glow-screenshots.mjs
import { join } from 'node:path';
import { KINDS, TILE, openGlowingTile, showKind } from '../tests/e2e/glow.mjs';
import { ROOT, bounds, launch, startServer } from '../tests/e2e/helpers.mjs';

const server = await startServer();
const browser = await launch();
try {
  const { page } = await openGlowingTile(browser, server.url);
  const r = await bounds(page, TILE);
  const clip = { x: r.x - 40, y: r.y - 40, width: r.width + 200, height: r.height + 80 };
  for (const kind of Object.keys(KINDS)) {
    await showKind(page, KINDS[kind]);
    const path = join(ROOT, 'docs', `glow-${kind.replace(' ', '-')}.png`);
    await page.screenshot({ path, clip, scale: 'device' });
    console.log(path);
  }
} finally {
  await browser.close();
  await server.stop();
}
