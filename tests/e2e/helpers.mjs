// Shared set-up of the browser tests: the static server over web/dist, Debian's chromium through
// playwright-core, and a phone context (touch, mobile viewport, landscape). Tests tap only at the
// centre of gloamveil.bounds(path), as a finger would.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const DIST = join(ROOT, 'web', 'dist');

export function chromiumPath() {
  if (process.env.GV_CHROMIUM) return process.env.GV_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = join(dir, 'chromium');
    if (dir && existsSync(p)) return p;
  }
  return '/usr/bin/chromium';
}

// A landscape phone: 915 x 412 CSS pixels at 2.625 device pixels each.
export const PHONE = {
  viewport: { width: 915, height: 412 },
  screen: { width: 915, height: 412 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/156.0.0.0 Mobile Safari/537.36',
};

// web/serve.py over web/dist (or dir), on a free port (or port: the same origin again). With log,
// the server's request lines (GV_SERVE_LOG) gather in the returned log array.
export async function startServer({ dir = DIST, port = 0, log = false } = {}) {
  if (!existsSync(join(dir, 'index.html'))) throw new Error(`${dir} is not built: run web/build.sh`);
  const child = spawn('python3', [join(ROOT, 'web', 'serve.py'), '--port', String(port), '--dir', dir], {
    stdio: ['ignore', 'pipe', log ? 'pipe' : 'inherit'],
    env: log ? { ...process.env, GV_SERVE_LOG: '1' } : process.env,
  });
  const lines = [];
  if (log) child.stderr.on('data', (d) => lines.push(...String(d).split('\n').filter((l) => l !== '')));
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/[\d.]+:\d+\//);
      if (m) resolve(m[0]);
    });
    child.on('exit', (code) => reject(new Error('serve.py exited with ' + code)));
  });
  // stop() kills the server; its promise settles once the port is free.
  return { url, port: Number(new URL(url).port), log: lines, stop: () => (child.kill(), exited) };
}

const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_ARGS });
}

// A phone's browser started on a profile kept in dir, as an installed web app is launched: what
// one launch stores (service workers, caches) the next one finds. Close it to end the launch.
export async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, { ...PHONE, executablePath: chromiumPath(), args: CHROMIUM_ARGS });
}

// Resolves once the game on the page has drawn its first frame.
export const ready = (page) => page.evaluate(() => window.gloamveil.ready);

// The page loaded anew, as a phone's browser does on a reload, up to the game's first frame.
export async function reloadGame(page) {
  await page.reload();
  await ready(page);
}

// Opens the game in a fresh phone context (or context) and waits for its first frame.
export async function openGame(browser, url, { context, query = '' } = {}) {
  const ctx = context ?? (await browser.newContext(PHONE));
  const page = await ctx.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('pageerror: ' + e.message));
  await page.goto(url + query);
  await ready(page);
  return { ctx, page, logs };
}

// The server and the browser of one describe block: started before its first test, closed after
// its last (the browser first, then the server, whose port is free once stop() settles).
// suite.open(options) is openGame on them.
export function useBrowser() {
  const suite = {
    server: null,
    browser: null,
    open: (options) => openGame(suite.browser, suite.server.url, options),
  };
  before(async () => {
    suite.server = await startServer();
    suite.browser = await launch();
  });
  after(async () => {
    await suite.browser?.close();
    await suite.server?.stop();
  });
  return suite;
}

export const bounds = (page, path) => page.evaluate((p) => window.gloamveil.bounds(p), path);
export const frame = (page, path) => page.evaluate((p) => window.gloamveil.frame(p), path);
export const frameNumber = (page, path) => page.evaluate((p) => window.gloamveil.frameNumber(p), path);
export const field = (page, name) => page.evaluate((n) => window.gloamveil.field(n), name);

// Waits until fn(page) gives a value that passes check; returns it, or throws with the last one.
export async function until(page, what, fn, check, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await fn(page);
    if (check(last)) return last;
    if (Date.now() > end) throw new Error(`${what}: still ${JSON.stringify(last)} after ${timeoutMs} ms`);
    await page.waitForTimeout(50);
  }
}

// A finger tap at the centre of the Clip's visible rectangle, once it has one.
export async function tap(page, path, timeoutMs = 10000) {
  const b = await until(page, `bounds of ${path}`, (p) => bounds(p, path), (v) => v !== null, timeoutMs);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  return b;
}

// A tap at the centre of a page element (the house adverts are page overlays, not Clips).
export async function tapElement(page, selector) {
  const el = page.locator(selector);
  await el.waitFor({ state: 'visible' });
  const b = await el.boundingBox();
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
}

// What web/build.sh built: {app: 'game' | 'shell' | 'fixture'}.
export function buildInfo() {
  try {
    return JSON.parse(readFileSync(join(DIST, 'build.json'), 'utf8'));
  } catch {
    return { app: 'none' };
  }
}
export const hasShell = () => ['game', 'shell'].includes(buildInfo().app);
export const hasLevels = () => buildInfo().app === 'game';
export const NO_SHELL = 'the web build holds no shell (web/build.sh found no shell/main_class.cpp)';
export const NO_LEVELS = 'the web build holds no levels yet (levels/levels.cpp is not built in)';

// Closes whatever demo adverts cover the game, as a player would.
export async function dismissAdverts(page) {
  for (let i = 0; i < 5; i++) {
    const close = page.locator('.gv-advert .gv-advert-close');
    if ((await close.count()) === 0) return;
    await page.waitForFunction(() => !document.querySelector('.gv-advert .gv-advert-close')?.disabled);
    await tapElement(page, '.gv-advert .gv-advert-close');
    await page.waitForTimeout(50);
  }
}

export const status = (page) => page.evaluate(() => window.gloamveil.status());

export async function frames(page, n) {
  const start = (await status(page)).frames;
  await page.waitForFunction((k) => window.gloamveil.status().frames >= k, start + n);
}

export async function settle(page) {
  await frames(page, 2);
  await until(page, 'settle', status, (s) => s.settled, 60000);
}

// A scenario script's lines: one command a line; '#' starts a comment outside quotes; texts in
// double quotes.
export function parseScenario(text) {
  const out = [];
  text.split('\n').forEach((raw, i) => {
    const words = [];
    const re = /"([^"]*)"|(#.*$)|(\S+)/g;
    for (let m; (m = re.exec(raw));) {
      if (m[2] !== undefined) break;
      words.push(m[1] !== undefined ? { text: m[1] } : m[3]);
    }
    if (words.length) out.push({ line: i + 1, words });
  });
  return out;
}

// A finger on a Clip, once the gate lets it through and it shows on the page.
export async function touch(page, path) {
  await dismissAdverts(page);
  await until(page, `gate open for ${path}`, status, (s) => s.gate);
  const b = await until(page, `bounds of ${path}`, (p) => bounds(p, path), (v) => v !== null);
  await page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  await frames(page, 2);
}

const inside = (a, b) => b.x >= a.x - 0.5 && b.y >= a.y - 0.5 && b.x + b.width <= a.x + a.width + 0.5 &&
  b.y + b.height <= a.y + a.height + 0.5;

// `select N` as a player does it: scrolls the panel with its arrows until the cell lies in the
// panel's column, then taps it.
export async function select(page, n) {
  for (let taps = 0; taps < 40; taps++) {
    await dismissAdverts(page);
    const cell = await until(page, `cell md${n}`, (p) => bounds(p, '@panel/md' + n), (v) => v !== null);
    const area = (await page.evaluate(() => window.gloamveil.panel())) ?? cell;
    if (inside(area, cell)) return touch(page, '@panel/md' + n);
    await touch(page, cell.y + cell.height > area.y + area.height ? '@level/PAN_MC/Up_Arr' : '@level/PAN_MC/Down_Arr');
    await settle(page);
  }
  throw new Error(`md${n} never scrolled into the panel`);
}

export async function waitFrame(page, path, want, timeoutMs = 10000) {
  return until(page, `frame of ${path}`, (p) => frame(p, path), (v) => v === want, timeoutMs);
}

// From a fresh page to the play page, the loader's advert closed.
export async function toPlayPage(page) {
  await waitFrame(page, '/', 'a2');
  await dismissAdverts(page);
}

// From a fresh page to the level-select screen by taps.
export async function toLevelSelect(page) {
  await toPlayPage(page);
  await tap(page, 'play_btn');
  await waitFrame(page, '/', 'a3');
  await tap(page, 'next_btns');
  await waitFrame(page, '/', 'a4');
}

// Whether the built art gives level n's Clip a label (rooms are "a1", "a2", ...).
export function levelArtHas(n, label) {
  try {
    const art = JSON.parse(readFileSync(join(DIST, 'art.json'), 'utf8'));
    const childSymbol = (sym, name) => art.symbols[sym]?.children?.find((c) => c.name === name)?.symbol;
    const level = childSymbol(childSymbol(art.root, 'StartGameMc'), 'MainGameMc' + n);
    return Object.hasOwn(art.symbols[level]?.labels ?? {}, label);
  } catch {
    return false;
  }
}
export const NO_ROOMS = "level 1's rooms are not in the art yet (its Clip has no label \"a1\")";

// Level-select screen to level n's start page.
export async function toStartPage(page, n = 1) {
  await tap(page, 'L' + n);
  await waitFrame(page, '@level', 'StartPage');
  await dismissAdverts(page);
}

// The page going to the background as a phone sends it; headless chromium never hides by itself.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

export const record = (page, name) => page.evaluate((n) => localStorage.getItem(n), name);
