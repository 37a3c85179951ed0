// Figures of the web build, measured in headless chromium in the phone context:
// transfer sizes (raw and gzip), time from navigation to the first drawn frame, and the CPU
// time of a frame (the game's step and its drawing calls) on each screen reached by taps.
//   node web/measure.mjs            (after web/build.sh)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  DIST, dismissAdverts, hasLevels, launch, levelArtHas, openGame, startServer, tap, toLevelSelect,
  toStartPage, waitFrame,
} from '../tests/e2e/helpers.mjs';

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

export function transferSizes() {
  const groups = { wasm: ['gloamveil.wasm'], js: ['gloamveil.js', 'page.js'], art: ['art-first.json', 'art-rest.json'],
    page: ['index.html', 'manifest.webmanifest'] };
  const rows = {};
  let raw = 0;
  let gz = 0;
  for (const [name, files] of Object.entries(groups)) {
    let r = 0;
    let g = 0;
    for (const f of files) {
      const data = readFileSync(join(DIST, f));
      r += data.length;
      g += gzipSync(data, { level: 9 }).length;
    }
    rows[name] = { raw: r, gzip: g };
    raw += r;
    gz += g;
  }
  const icons = readdirSync(DIST).filter((f) => f.endsWith('.png'))
    .reduce((n, f) => n + readFileSync(join(DIST, f)).length, 0);
  return { rows, raw, gzip: gz, icons };
}

async function frameTimes(page, frames = 600) {
  await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  const start = (await page.evaluate(() => window.gloamveil.metrics())).frames;
  await page.waitForFunction((n) => window.gloamveil.metrics().frames >= n, start + frames,
    { timeout: 60000, polling: 250 });
  const m = await page.evaluate(() => window.gloamveil.metrics());
  const status = await page.evaluate(() => window.gloamveil.status());
  return { median: quantile(m.frameMs, 0.5), p99: quantile(m.frameMs, 0.99), n: m.frameMs.length,
    primitives: status.primitives };
}

async function main() {
  const sizes = transferSizes();
  console.log('transfer (raw / gzip):');
  for (const [k, v] of Object.entries(sizes.rows)) console.log(`  ${k.padEnd(5)} ${kb(v.raw)} / ${kb(v.gzip)}`);
  console.log(`  total ${kb(sizes.raw)} / ${kb(sizes.gzip)}  (icons, fetched only on install: ${kb(sizes.icons)}; sounds are synthesised: 0)`);

  const server = await startServer();
  const browser = await launch();
  try {
    const loads = [];
    for (let i = 0; i < 11; i++) {
      const { ctx, page } = await openGame(browser, server.url);
      loads.push(await page.evaluate(() => window.gloamveil.metrics()));
      await ctx.close();
    }
    const med = (k) => quantile(loads.map((m) => m[k]), 0.5).toFixed(1);
    const firsts = loads.map((m) => m.firstFrameMs);
    console.log(`first frame after navigation: median ${med('firstFrameMs')} ms, ` +
      `min ${Math.min(...firsts).toFixed(1)}, max ${Math.max(...firsts).toFixed(1)} ms over ${loads.length} loads ` +
      `(medians: art fetched ${med('artMs')}, module ready ${med('moduleMs')}, boot ${med('bootMs')} ms)`);

    const { ctx, page } = await openGame(browser, server.url);
    const screens = [];
    await waitFrame(page, '/', 'a2');
    await dismissAdverts(page);
    screens.push(['play page', await frameTimes(page)]);
    await toLevelSelect(page);
    screens.push(['level select', await frameTimes(page)]);
    if (hasLevels()) {
      await toStartPage(page, 1);
      screens.push(['level 1 start page', await frameTimes(page)]);
      if (levelArtHas(1, 'a1')) {
        await tap(page, '@level/play_btn');
        await waitFrame(page, '@level', 'a1');
        screens.push(['level 1 room 1', await frameTimes(page)]);
      }
    }
    await ctx.close();
    console.log('frame CPU time (step + drawing calls), 600 frames each:');
    for (const [name, t] of screens)
      console.log(`  ${name.padEnd(20)} median ${t.median.toFixed(3)} ms, p99 ${t.p99.toFixed(3)} ms, ${t.primitives} primitives`);
  } finally {
    await browser.close();
    server.stop();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) await main();
