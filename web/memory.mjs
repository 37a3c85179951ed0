// Memory of the whole browser as a player leaves it: Debian's chromium in the phone context of
// web/measure.mjs, the game walked through level 1's rooms (each room's images fetched and
// decoded) and, beside it in the same run, the peer scene (a copy of shared/peer in GV_PEER);
// the proportional resident memory (Pss, /proc/PID/smaps_rollup) of the browser and all its processes, 5 s after each page
// settled, one fresh browser each.
//   node web/memory.mjs                 (after web/build.sh)
//   GV_PEER=DIR node web/memory.mjs     with the peer's page measured too
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import {
  chromiumPath, startServer, toLevelSelect, toStartPage, touch, until, waitFrame,
} from '../tests/e2e/helpers.mjs';

const PHONE_SIZE = { width: 844, height: 390 };
const PHONE = { viewport: PHONE_SIZE, screen: PHONE_SIZE, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SETTLE_MS = 5000;

// The proportional resident kilobytes of pid and every process under it.
function treeRss(root) {
  const parent = new Map();
  const rss = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const status = readFileSync(`/proc/${d}/status`, 'utf8');
      parent.set(Number(d), Number(/PPid:\s+(\d+)/.exec(status)[1]));
      // Proportional: a page shared by several processes counts once, in shares.
      const rollup = readFileSync(`/proc/${d}/smaps_rollup`, 'utf8');
      rss.set(Number(d), Number(/Pss:\s+(\d+)/.exec(rollup)?.[1] ?? 0));
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, kb] of rss) {
    for (let p = pid; p; p = parent.get(p)) {
      if (p === root) {
        total += kb;
        break;
      }
    }
  }
  return total;
}

// The browser process started on the profile folder dir.
function browserPid(dir) {
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8').split('\0');
      if (cmd.includes(`--user-data-dir=${dir}`) && !cmd.some((a) => a.startsWith('--type='))) return Number(d);
    } catch { /* gone meanwhile */ }
  }
  throw new Error(`no browser on ${dir}`);
}

async function measure(what, url, walk) {
  const dir = mkdtempSync(join(tmpdir(), 'gv-memory-'));
  const ctx = await chromium.launchPersistentContext(dir, { ...PHONE, executablePath: chromiumPath(),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
  const page = ctx.pages()[0] ?? (await ctx.newPage());
  await page.goto(url);
  await walk(page);
  await page.waitForTimeout(SETTLE_MS);
  const kb = treeRss(browserPid(dir));
  await ctx.close();
  rmSync(dir, { recursive: true, force: true });
  console.log(`${what}: ${(kb / 1024).toFixed(1)} MB proportional resident (browser and all its processes)`);
  return kb;
}

const server = await startServer();
try {
  const game = await measure('game, level 1 walked through its rooms', server.url + '?adseconds=0', async (page) => {
    await page.evaluate(() => window.gloamveil.ready);
    await toLevelSelect(page);
    await toStartPage(page, 1);
    await touch(page, '@level/play_btn');
    await waitFrame(page, '@level', 'a1');
    // Every room once, each room's images fetched and decoded.
    for (let room = 2; room <= 4; room++) {
      await touch(page, '@level/RightBtn');
      await until(page, `room ${room}`, (p) => p.evaluate(() => window.gloamveil.field('CFRAME')), (v) => v === String(room));
      await page.waitForTimeout(1000);
    }
  });
  if (process.env.GV_PEER) {
    const dir = process.env.GV_PEER;
    const child = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    const port = await new Promise((res) => child.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) res(m[1]);
    }));
    try {
      const peer = await measure('peer scene (canvas)', `http://127.0.0.1:${port}/index.html?renderer=canvas`,
        async (page) => {
          await page.waitForFunction(() => window.gvPeer !== undefined, null, { timeout: 60000 });
          await page.evaluate(() => window.gvPeer.ready);
        });
      console.log(`memory: game ${(game / peer).toFixed(2)}x the peer's`);
    } finally {
      child.kill();
    }
  }
} finally {
  await server.stop();
}
