// Figures of the web build as a player sees them, in Debian's chromium in a phone context
// (844 x 390 landscape, scale 3, touch), the same one the peer scene is measured in:
//   - first frame on screen: navigation start to the browser frame after window.gloamveil.ready
//     (a requestAnimationFrame after it resolves), median of 5 cold loads, each in a fresh context;
//     the same with the CPU throttled 4x (DevTools protocol Emulation.setCPUThrottlingRate);
//   - the longest wait between two frames at 4x: in the 10 s after the first frame, and from the
//     first frame through the loader, the level select and choosing each level to its first room;
//   - transfer by file: every URL a load asked for, fetched again, raw and gzip -9;
//   - frame times in the busiest room of each level (the room drawing the most primitives of those
//     the arrows reach): the animation-frame callbacks of 600 frames timed with performance.now()
//     by a wrapper of requestAnimationFrame, as the peer's script times its own; median and p99.
//   node web/measure.mjs             (after web/build.sh)
//   GV_PEER=DIR node web/measure.mjs then runs the peer's measure.mjs in DIR (a copy of
//                                    shared/peer) with PEER_RENDERERS=canvas, and gives the ratios
//   GV_FIRST_ONLY=1 [GV_LOADS=N]      only the first frames on screen (N cold loads each)
//   GV_TABLE=1 [GV_LOADS=N]           first frames beside a bare-canvas floor page: 1x, 4x, 6x CPU,
//                                    slow 4G, fast 3G + 4x, a repeat visit at 4x; then idle
//   GV_IDLE_ONLY=1                    idle CPU per 10 s on two settled rooms (over CDP)
//   GV_WHOLE_FRAMES=1                 frame times with every frame drawn whole
//   GV_TRACE=FILE node web/measure.mjs  adds a walk to level 1's first room at 4x under a Chrome
//                                    trace (written to FILE; open it in DevTools): the WebAssembly
//                                    compiled on the main thread at first call, and the tasks over
//                                    25 ms with what took their time. Tracing slows the page: these
//                                    figures find causes, the ones above are the measures.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  DIST, dismissAdverts, hasLevels, launch, levelArtHas, startServer, tap, tapElement, until,
  waitFrame,
} from '../tests/e2e/helpers.mjs';

const LOADS = Number(process.env.GV_LOADS) || 5;
const FRAMES = 600;
const GAP_WINDOW_MS = 10000;
const PHONE_SIZE = { width: 844, height: 390 };
const PHONE = {
  viewport: PHONE_SIZE, screen: PHONE_SIZE, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0.0.0 Mobile Safari/537.36',
};

const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const median = (xs) => quantile(xs, 0.5);

// What the page downloads, grouped; the browser tests keep the total in budget.
export function transferSizes() {
  const groups = { wasm: ['gloamveil.wasm'], js: ['gloamveil.js', 'page.js'], art: ['art-first.gva', 'art-rest.gva'],
    page: ['index.html', 'manifest.webmanifest'] };
  // The hint search's module, fetched after the start, counts too (a build without it has none).
  if (existsSync(join(DIST, 'gloamveil.hint.wasm'))) groups.search = ['gloamveil.hint.wasm'];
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

// In the page before its scripts: when ready resolves, and the frame after it; every frame's
// timestamp; and, while recording, the time of each frame's animation-frame callbacks.
function probe() {
  const S = (window.__gvProbe = { readyAt: null, shownAt: null, stamps: [], work: [], rec: null });
  let hooked = false;
  let g;
  const hook = () => {
    if (hooked || !g || !g.ready) return;
    hooked = true;
    g.ready.then(() => {
      S.readyAt = performance.now();
      requestAnimationFrame(() => { S.shownAt = performance.now(); });
    });
  };
  // Hooked as the page sets its test interface: no timer of the harness's runs in the page.
  Object.defineProperty(window, 'gloamveil', { configurable: true, get: () => g, set: (v) => { g = v; hook(); } });
  const raf = window.requestAnimationFrame;
  let lastTs = null;
  window.requestAnimationFrame = function requestAnimationFrame(cb) {
    return raf.call(window, function (ts) {
      const t0 = performance.now();
      try {
        return cb.call(this, ts);
      } finally {
        if (ts !== lastTs) {
          lastTs = ts;
          S.stamps.push(ts);
          S.work.push(0);
          if (S.rec) S.rec.push(0);
        }
        S.work[S.work.length - 1] += performance.now() - t0;
        if (S.rec) S.rec[S.rec.length - 1] += performance.now() - t0;
        hook();
      }
    });
  };
}

// The network as DevTools' presets throttle it: latency in ms, throughput in bytes a second.
const NETWORKS = {
  'slow 4G': { latency: 150, downloadThroughput: (1.6e6 * 0.9) / 8, uploadThroughput: (750e3 * 0.9) / 8 },
  'fast 3G': { latency: 562.5, downloadThroughput: (1.6e6 * 0.9) / 8, uploadThroughput: (750e3 * 0.9) / 8 },
};

async function newPage(browser, throttle, network, context) {
  const ctx = context ?? (await browser.newContext(PHONE));
  if (!context) await ctx.addInitScript(probe);
  const page = await ctx.newPage();
  const urls = new Set();
  page.on('request', (r) => urls.add(r.url()));
  const cdp = await ctx.newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...NETWORKS[network] });
  }
  return { ctx, page, urls, cdp };
}

// Polled from here over CDP (Runtime.evaluate of one expression, a few times a second), not by
// a script injected into the page, so that the harness puts no task of its own into the start.
async function poll(cdp, expression, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const { result } = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    if (result.value) return result.value;
    if (Date.now() > end) throw new Error(`${expression}: not true after ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Navigation start to the frame after ready, in ms, and the page's own start-up milestones.
// context: load in it again (a repeat visit); floor: the page is the bare canvas.
async function load(browser, url, throttle, { network, context, floor } = {}) {
  const p = await newPage(browser, throttle, network, context);
  await p.page.goto(url, { waitUntil: 'commit' });
  await poll(p.cdp, '!!window.__gvProbe && window.__gvProbe.shownAt !== null');
  if (!floor) await poll(p.cdp, 'window.gloamveil.metrics().artWholeMs > 0');
  const { shownAt, readyAt } = await p.page.evaluate(() => window.__gvProbe);
  const m = { ...(floor ? {} : await p.page.evaluate(() => window.gloamveil.metrics())), shownAt, readyAt };
  return { ...p, m };
}

// The floor: a page with a canvas that draws one fill in its first frame, served the same way.
const FLOOR_PAGE = `<!doctype html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1"><title>floor</title>
<style>html,body{margin:0;height:100%;background:#000}canvas{width:100vw;height:100vh;display:block}</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById('c');
let done;
window.gloamveil = { ready: new Promise((r) => { done = r; }) };
requestAnimationFrame(() => {
  c.width = innerWidth * Math.min(2, devicePixelRatio);
  c.height = innerHeight * Math.min(2, devicePixelRatio);
  const x = c.getContext('2d', { alpha: false });
  x.fillStyle = '#203040';
  x.fillRect(0, 0, c.width, c.height);
  done();
});
</script></body></html>`;

// First frames on screen, median of LOADS cold loads (fresh contexts) each, and repeat visits
// (the same context loaded again) at 4x, for the floor and the game.
async function firstFrames(browser, url, floorUrl) {
  const rows = [
    { name: 'first frame, 1x CPU', throttle: 1 },
    { name: 'first frame, 4x', throttle: 4 },
    { name: 'first frame, 6x', throttle: 6 },
    { name: 'first frame, slow 4G (150 ms, 1.6 Mbps)', throttle: 1, network: 'slow 4G' },
    { name: 'first frame, fast 3G + 4x', throttle: 4, network: 'fast 3G' },
    { name: 'repeat visit, 4x', throttle: 4, repeat: true },
  ];
  const out = [];
  const only = process.env.GV_TABLE_ROWS ? new RegExp(process.env.GV_TABLE_ROWS) : null;
  for (const row of rows.filter((r) => !only || only.test(r.name))) {
    const r = { name: row.name };
    for (const [key, u, floor] of [['floor', floorUrl, true], ['game', url, false]]) {
      const times = [];
      for (let i = 0; i < LOADS; i++) {
        let l;
        if (row.repeat) {
          const first = await load(browser, u, row.throttle, { floor });
          await first.page.close();
          l = await load(browser, u, row.throttle, { floor, context: first.ctx });
        } else {
          l = await load(browser, u, row.throttle, { floor, network: row.network });
        }
        times.push(l.m.shownAt);
        if (process.env.GV_TABLE_VERBOSE) console.log(`    ${key} ${l.m.shownAt.toFixed(0)} ms`);
        await l.ctx.close();
      }
      r[key] = median(times);
    }
    out.push(r);
    console.log(`  ${row.name.padEnd(42)} floor ${r.floor.toFixed(0).padStart(5)} ms, game ${r.game.toFixed(0).padStart(5)} ms`);
  }
  return out;
}

// The longest wait between two consecutive frames from fromMs to toMs, and how long the frame
// callbacks took in the frame before it (the game's own step and drawing).
async function gaps(page, fromMs, toMs = Infinity) {
  const { stamps, work } = await page.evaluate(() => window.__gvProbe);
  let worst = 0;
  let at = 0;
  let callback = 0;
  for (let i = 1; i < stamps.length; i++) {
    if (stamps[i - 1] < fromMs || stamps[i] > toMs) continue;
    const d = stamps[i] - stamps[i - 1];
    if (d > worst) [worst, at, callback] = [d, stamps[i - 1], work[i - 1]];
  }
  return { worst, at, callback, now: stamps[stamps.length - 1] };
}

// From the loader to level n's first room, as a player taps; levels 2 and 3 are unlocked by
// their demo video first. Returns the phases with their longest waits between frames.
async function chooseLevel(page, n, shownAt) {
  const phases = [];
  let from = shownAt;
  const mark = async (name) => {
    const g = await gaps(page, from);
    phases.push({ name, ...g });
    from = g.now;
  };
  await waitFrame(page, '/', 'a2', 30000);
  await mark('loader to the play page');
  await dismissAdverts(page);
  await tap(page, 'play_btn', 30000);
  await waitFrame(page, '/', 'a3', 30000);
  await tap(page, 'next_btns', 30000);
  await waitFrame(page, '/', 'a4', 30000);
  await mark('instructions to the level select');
  if (n > 1) {
    await tap(page, 'L' + n, 30000);
    await tap(page, 'level_ad/levelYes', 30000);
    await tapElement(page, '.gv-advert .gv-advert-close');
    await until(page, `level ${n} unlocked`, (p) => p.evaluate((k) => window.gloamveil.frameNumber('L' + k), n), (v) => v === 1, 30000);
  }
  await tap(page, 'L' + n, 30000);
  await waitFrame(page, '@level', 'StartPage', 30000);
  await mark(`choosing level ${n} to its start page`);
  await dismissAdverts(page);
  await tap(page, '@level/play_btn', 30000);
  await waitFrame(page, '@level', 'a1', 30000);
  await page.waitForTimeout(1000);
  await mark(`level ${n} start page to its first room`);
  return phases;
}

async function settle(page) {
  await until(page, 'settled', (p) => p.evaluate(() => window.gloamveil.status().settled), (v) => v, 20000);
  await page.waitForTimeout(300);
}

// The page draws only while something moves: here every frame is asked for (a status ask wakes
// the page), and drawn as the game draws it (what changed); with GV_WHOLE_FRAMES=1 each is drawn
// whole (the room's worst frame, each time), as the peer's scene draws all of itself each frame.
const WHOLE_FRAMES = process.env.GV_WHOLE_FRAMES === '1';
async function frameTimes(page) {
  await page.evaluate((whole) => {
    window.__gvProbe.rec = [];
    window.__gvWhole = setInterval(() => (whole ? window.gloamveil.redraw() : window.gloamveil.status()), 8);
  }, WHOLE_FRAMES);
  await page.waitForFunction((n) => window.__gvProbe.rec.length > n, FRAMES, { timeout: 120000, polling: 250 });
  const list = await page.evaluate((n) => {
    clearInterval(window.__gvWhole);
    const r = window.__gvProbe.rec;
    window.__gvProbe.rec = null;
    return r.slice(0, n);
  }, FRAMES);
  return { median: median(list), p99: quantile(list, 0.99), max: Math.max(...list) };
}

// Walks level n's rooms by the right arrow from room 1, then measures the one drawing the most.
async function busiestRoom(browser, url, n) {
  const { ctx, page } = await newPage(browser, 1);
  await page.goto(url + '?adseconds=0');
  await page.evaluate(() => window.gloamveil.ready);
  const shownAt = await page.evaluate(() => window.__gvProbe.shownAt);
  await chooseLevel(page, n, shownAt);
  const rooms = [];
  for (let i = 0; i < 8; i++) {
    await settle(page);
    const s = await page.evaluate(() => ({ room: window.gloamveil.frame('@level'), primitives: window.gloamveil.status().primitives }));
    if (rooms.some((r) => r.room === s.room)) break;
    rooms.push(s);
    if (!(await page.evaluate(() => window.gloamveil.bounds('@level/RightBtn')))) break;
    await tap(page, '@level/RightBtn');
    await page.waitForTimeout(500);
  }
  const best = rooms.reduce((a, r) => (r.primitives > a.primitives ? r : a));
  // Back by the left arrow to the busiest.
  for (let i = 0; i < 8 && (await page.evaluate(() => window.gloamveil.frame('@level'))) !== best.room; i++) {
    await tap(page, '@level/LeftBtn');
    await page.waitForTimeout(500);
  }
  await waitFrame(page, '@level', best.room);
  await settle(page);
  await page.waitForTimeout(2000);
  const t = await frameTimes(page);
  await ctx.close();
  return { ...best, rooms: rooms.map((r) => `${r.room} ${r.primitives}`).join(', '), ...t };
}

// Idle on settled rooms: level 1's first room (a flame and a fish loop in it) and the room to its
// right (nothing moves there; its countdown's timers tick each second), each settled, then
// IDLE_MS with nothing done and nothing asked of the page (the game's test interface wakes its
// frames, so it is not called in the window): main-thread task time (Performance.getMetrics
// TaskDuration) and the CPU of the renderer and GPU processes (SystemInfo.getProcessInfo), over
// CDP, and the animation frames the page had.
const IDLE_MS = 10000;
async function idle(browser, url) {
  const { ctx, page } = await newPage(browser, 1);
  await page.goto(url + '?adseconds=0');
  await page.evaluate(() => window.gloamveil.ready);
  await chooseLevel(page, 1, await page.evaluate(() => window.__gvProbe.shownAt));
  const cdp = await ctx.newCDPSession(page);
  const sys = await browser.newBrowserCDPSession();
  await cdp.send('Performance.enable');
  const cpu = async () => (await sys.send('SystemInfo.getProcessInfo')).processInfo;
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const window = async () => {
    await settle(page);
    await page.waitForTimeout(2000);
    const room = await page.evaluate(() => window.gloamveil.frame('@level'));
    const f0 = await page.evaluate(() => window.__gvProbe.stamps.length);
    const [t0, p0] = [await task(), await cpu()];
    await new Promise((r) => setTimeout(r, IDLE_MS));
    const [t1, p1] = [await task(), await cpu()];
    const f1 = await page.evaluate(() => window.__gvProbe.stamps.length);
    // The busiest process of the kind over the window (only this page is open).
    const grew = (type) => Math.max(0, ...p1.filter((q) => q.type === type).map((q) =>
      q.cpuTime - (p0.find((o) => o.id === q.id)?.cpuTime ?? 0)));
    return { room, taskMs: (t1 - t0) * 1000, rendererMs: grew('renderer') * 1000, gpuMs: grew('GPU') * 1000, frames: f1 - f0 };
  };
  const rooms = [await window()];
  await tap(page, '@level/RightBtn');
  rooms.push(await window());
  await sys.detach();
  await ctx.close();
  return rooms;
}
function sayIdle(rooms) {
  console.log(`idle on a settled room of level 1, per ${IDLE_MS / 1000} s, 1x CPU:`);
  for (const r of rooms)
    console.log(`  room ${r.room}: main-thread tasks ${r.taskMs.toFixed(0)} ms, renderer CPU ${r.rendererMs.toFixed(0)} ms, ` +
      `GPU process CPU ${r.gpuMs.toFixed(0)} ms, ${r.frames} animation frames`);
}

async function transferByFile(urls) {
  const rows = [];
  for (const u of urls) {
    const res = await fetch(u);
    if (!res.ok) continue;
    const body = Buffer.from(await res.arrayBuffer());
    rows.push({ path: new URL(u).pathname, raw: body.length, gz: gzipSync(body, { level: 9 }).length });
  }
  return rows.sort((a, b) => b.gz - a.gz);
}

// Trace event names summed for each long task: what the page's own code ran in (timers, frame
// callbacks, input, promise callbacks), the lazy compile inside it, and the canvas's raster.
const TASK_PARTS = { TimerFire: 'timer', FireAnimationFrame: 'frame callbacks', EventDispatch: 'input',
  RunMicrotasks: 'promise callbacks', EvaluateScript: 'script evaluation', 'wasm.CompileLazy': 'of it compiling wasm',
  Commit: 'raster and commit' };
// A task: one of these on the main thread that no other one holds.
const TASKS = new Set(['ThreadControllerImpl::RunTask', 'BlinkScheduler_PerformMicrotaskCheckpoint']);

async function traced(browser, url, file) {
  const { ctx, page } = await newPage(browser, 4);
  await browser.startTracing(page, { path: file, categories: ['devtools.timeline', 'v8', 'v8.wasm',
    'disabled-by-default-v8.compile', 'disabled-by-default-devtools.timeline', 'toplevel', 'cc', 'blink', 'v8.execute'] });
  await page.goto(url + '?adseconds=0');
  await page.waitForFunction(() => !!window.__gvProbe && window.__gvProbe.shownAt !== null, null, { timeout: 60000, polling: 50 });
  await chooseLevel(page, 1, await page.evaluate(() => window.__gvProbe.shownAt));
  const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
  await ctx.close();
  // The page's main thread: the renderer main thread with the most work.
  const work = new Map();
  for (const e of events) {
    if (e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask') work.set(`${e.pid}:${e.tid}`, (work.get(`${e.pid}:${e.tid}`) ?? 0) + e.dur);
  }
  const mains = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const main = [...mains].sort((a, b) => (work.get(b) ?? 0) - (work.get(a) ?? 0))[0];
  const on = events.filter((e) => e.ph === 'X' && `${e.pid}:${e.tid}` === main).sort((a, b) => a.ts - b.ts);
  const t0 = on[0].ts;
  const compiles = on.filter((e) => e.name === 'wasm.CompileLazy');
  console.log(`trace at 4x to level 1's first room (${file}): wasm compiled at first call ${compiles.length} times, ` +
    `${(compiles.reduce((a, e) => a + e.dur, 0) / 1000).toFixed(1)} ms on the main thread; tasks over 25 ms:`);
  const tasks = [];
  let taskEnd = -Infinity;
  for (const e of on) {
    if (!TASKS.has(e.name) || e.ts < taskEnd) continue;
    taskEnd = e.ts + e.dur;
    if (e.dur > 25000) tasks.push(e);
  }
  for (const t of tasks) {
    const parts = {};
    for (const e of on) {
      if (e.ts < t.ts || e.ts + e.dur > t.ts + t.dur || !(e.name in TASK_PARTS)) continue;
      parts[TASK_PARTS[e.name]] = (parts[TASK_PARTS[e.name]] ?? 0) + e.dur / 1000;
    }
    const said = Object.entries(parts).map(([k, v]) => `${v.toFixed(1)} ms ${k}`).join(', ');
    console.log(`  at ${((t.ts - t0) / 1000).toFixed(0).padStart(6)} ms: ${(t.dur / 1000).toFixed(1)} ms (${said || 'the browser\'s own work'})`);
  }
}

function peer(dir) {
  console.log(`\npeer: node measure.mjs in ${dir} (PEER_RENDERERS=canvas)`);
  const r = spawnSync('node', ['measure.mjs'], { cwd: dir, encoding: 'utf8', env: { ...process.env, PEER_RENDERERS: 'canvas' } });
  const out = (r.stdout || '') + (r.stderr || '');
  console.log(out.trimEnd().split('\n').map((l) => '  | ' + l).join('\n'));
  const line = out.split('\n').find((l) => /^peer pixi .* canvas: first frame/.test(l));
  if (!line) return null;
  const num = (re) => Number(line.match(re)?.[1]);
  return { first: num(/first frame (\d+) ms/), slow: num(/\(4x: (\d+) ms\)/), gz: num(/transfer ([\d.]+) KB gz/),
    median: num(/frame median ([\d.]+) ms/), p99: num(/p99 ([\d.]+) ms/) };
}

async function main() {
  const server = await startServer();
  const browser = await launch();
  const url = server.url;
  const out = {};
  try {
    console.log(`browser: chromium ${browser.version()}, phone ${PHONE_SIZE.width}x${PHONE_SIZE.height} landscape, touch, scale 3; ${url}`);
    // GV_TABLE=1: the first frames beside the floor's (CPU and network throttled, repeat visits)
    // and the idle figures, then the peer's own figures when GV_PEER names its folder.
    if (process.env.GV_TABLE) {
      const dir = mkdtempSync(join(tmpdir(), 'gv-floor-'));
      writeFileSync(join(dir, 'index.html'), FLOOR_PAGE);
      const floor = await startServer({ dir });
      try {
        console.log(`first frame on screen, median of ${LOADS} loads (KB = 1024 bytes):`);
        out.table = await firstFrames(browser, url, floor.url);
      } finally {
        await floor.stop();
        rmSync(dir, { recursive: true, force: true });
      }
      if (hasLevels()) sayIdle(await idle(browser, url));
      return;
    }
    // GV_IDLE_ONLY=1: the idle figure alone.
    if (process.env.GV_IDLE_ONLY && hasLevels()) {
      sayIdle(await idle(browser, url));
      return;
    }
    for (const throttle of [1, 4]) {
      const loads = [];
      let urls;
      for (let i = 0; i < LOADS; i++) {
        const l = await load(browser, url, throttle);
        loads.push(l.m);
        urls = l.urls;
        await l.ctx.close();
      }
      const shown = loads.map((m) => m.shownAt);
      const med = (k) => median(loads.map((m) => m[k] ?? NaN)).toFixed(1);
      out[throttle] = median(shown);
      console.log(`first frame on screen${throttle > 1 ? ` at ${throttle}x CPU throttling` : ''}: ` +
        `median ${median(shown).toFixed(0)} ms over ${LOADS} cold loads (${shown.map((t) => t.toFixed(0)).join(', ')} ms); ` +
        `medians: ready ${med('readyAt')}, art-first.gva fetched ${med('artMs')}, module ready ${med('moduleMs')}, boot ${med('bootMs')}, ` +
        `rest of the art read ${med('artWholeMs')} ms (slices, median load: ${loads[Math.floor(LOADS / 2)].artSliceMs?.map((t) => t.toFixed(1)).join(', ')} ms)`);
      if (throttle === 1) out.urls = urls;
    }
    // GV_FIRST_ONLY=1: the first frames alone, to set two builds side by side quickly.
    if (process.env.GV_FIRST_ONLY) return;

    // The browser's audio service starts with its first AudioContext anywhere in the browser (a
    // third of a second here, headless, once for the whole browser, not each page): start it
    // before, so that the first tap of the runs below does not pay for it.
    {
      const c = await browser.newContext();
      const p = await c.newPage();
      await p.evaluate(() => new AudioContext().close());
      await c.close();
    }
    console.log(`longest wait between two frames at 4x CPU throttling, after the first frame on screen:`);
    out.gaps = [];
    for (const n of hasLevels() ? [1, 2, 3] : []) {
      const { ctx, page } = await newPage(browser, 4);
      await page.goto(url + '?adseconds=0');
      await page.waitForFunction(() => !!window.__gvProbe && window.__gvProbe.shownAt !== null, null, { timeout: 60000, polling: 50 });
      const shownAt = await page.evaluate(() => window.__gvProbe.shownAt);
      if (n === 1) {
        await page.waitForTimeout(GAP_WINDOW_MS);
        const g = await gaps(page, shownAt, shownAt + GAP_WINDOW_MS);
        console.log(`  in the ${GAP_WINDOW_MS / 1000} s after it (no input): ${g.worst.toFixed(1)} ms ` +
          `(at ${g.at.toFixed(0)} ms, after a frame whose callbacks took ${g.callback.toFixed(1)} ms)`);
        out.gaps.push(g.worst);
      }
      const phases = await chooseLevel(page, n, shownAt);
      for (const p of phases) {
        console.log(`  ${p.name.padEnd(40)} ${p.worst.toFixed(1)} ms (at ${p.at.toFixed(0)} ms, ` +
          `after a frame whose callbacks took ${p.callback.toFixed(1)} ms)`);
        out.gaps.push(p.worst);
      }
      await ctx.close();
    }

    if (process.env.GV_TRACE && hasLevels()) await traced(browser, url, process.env.GV_TRACE);

    console.log('transfer by file (what a cold load asked for; KB = 1024 bytes):');
    const files = await transferByFile(out.urls);
    for (const f of files) console.log(`  ${kb(f.raw).padStart(10)} raw ${kb(f.gz).padStart(9)} gzip  ${f.path}`);
    const sum = (pred) => files.filter(pred).reduce((a, f) => a + f.gz, 0);
    out.code = sum((f) => /\.(wasm|js)$/.test(f.path));
    out.all = sum(() => true);
    console.log(`  wasm + JavaScript ${kb(out.code)} gzip; all ${kb(out.all)} gzip ` +
      `(${kb(files.reduce((a, f) => a + f.raw, 0))} raw, ${files.length} files)`);
    // Not asked for by the start: the hint search, fetched once a level is made.
    const later = join(DIST, 'gloamveil.hint.wasm');
    if (existsSync(later)) {
      const data = readFileSync(later);
      console.log(`  later: ${kb(data.length)} raw ${kb(gzipSync(data, { level: 9 }).length)} gzip  ` +
        'gloamveil.hint.wasm (the hint search, fetched when a level is made)');
    }

    if (hasLevels() && levelArtHas(1, 'a1')) {
      console.log(`frame callbacks in the busiest room of each level (${FRAMES} frames, 1x):`);
      out.rooms = [];
      for (const n of [1, 2, 3]) {
        const r = await busiestRoom(browser, url, n);
        out.rooms.push(r);
        console.log(`  level ${n} room ${r.room} (${r.primitives} primitives; rooms ${r.rooms}): ` +
          `median ${r.median.toFixed(3)} ms, p99 ${r.p99.toFixed(3)} ms, max ${r.max.toFixed(3)} ms`);
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }

  if (process.env.GV_PEER) {
    const p = peer(process.env.GV_PEER);
    if (!p) {
      console.log('peer: no summary line');
      return;
    }
    const x = (a, b) => `${(a / b).toFixed(2)}x`;
    console.log('\ngame / peer (same run):');
    console.log(`  first frame on screen ${out[1].toFixed(0)} / ${p.first} ms = ${x(out[1], p.first)}; ` +
      `at 4x ${out[4].toFixed(0)} / ${p.slow} ms = ${x(out[4], p.slow)}`);
    console.log(`  transfer ${(out.all / 1000).toFixed(1)} / ${p.gz} KB gz (KB = 1000 bytes) = ${x(out.all / 1000, p.gz)}`);
    for (const [i, r] of (out.rooms ?? []).entries())
      console.log(`  level ${i + 1} busiest room frame callbacks: median ${x(r.median, p.median)}, p99 ${x(r.p99, p.p99)}`);
  }
}

if (import.meta.url === `file://${process.argv[1]}`) await main();
