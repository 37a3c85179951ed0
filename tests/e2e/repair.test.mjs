// The release heals itself: a file of the kept build damaged in the service worker's cache (the
// page, a script, the module, the packed art) is found at the next launch, which fetches the
// build again and starts the game; offline that launch says the game needs the network once,
// and its Retry starts the game once the network is back. A launch is the browser started anew
// on the same profile; the damage is done through the Cache API in the page, as a torn write or a
// failing disk would leave it.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { DIST, NO_SHELL, hasShell, launchProfile, ready, startServer, until } from './helpers.mjs';

const skip = (!hasShell() && NO_SHELL) || (!existsSync(join(DIST, 'sw.js')) && 'web/dist is not a release (no sw.js)');
const release = () => JSON.parse(readFileSync(join(DIST, 'release.json'), 'utf8'));

// The kinds of file a launch cannot start without, each as the release names it, and how each
// is damaged.
function kinds(rel) {
  const one = (re) => {
    const f = rel.files.find((n) => re.test(n));
    assert.ok(f, `the release holds a file like ${re} (${rel.files})`);
    return f;
  };
  return [
    { kind: 'html', file: 'index.html' },
    { kind: 'js', file: one(/^page\.[0-9a-f]{10}\.js$/) },
    { kind: 'wasm', file: one(/^gloamveil\.[0-9a-f]{10}\.wasm$/) },
    { kind: 'packed art', file: one(/^art-first\.[0-9a-f]{10}\.gva$/) },
    // The bytes whole but the type lost: no digest tells, the module will not compile, and the
    // page's failed start asks the worker for the repair.
    { kind: 'wasm type', file: one(/^gloamveil\.[0-9a-f]{10}\.wasm$/), type: 'text/plain' },
  ];
}

// Damages a cached file in place: some bytes of the start flipped and the end cut off, its
// headers kept; or, given a type, its bytes kept and its Content-Type replaced.
const damage = (page, build, { file, type }) => page.evaluate(async ([b, f, t]) => {
  const cache = await caches.open('gloamveil-' + b);
  const url = new URL(f, location.href).href;
  const hit = await cache.match(url);
  if (!hit) throw new Error(f + ' is not in the cache');
  const bytes = new Uint8Array(await hit.arrayBuffer());
  if (t) {
    const headers = new Headers(hit.headers);
    headers.set('Content-Type', t);
    await cache.put(url, new Response(bytes, { status: hit.status, headers }));
    return;
  }
  const torn = bytes.slice(0, Math.max(8, bytes.length >> 1));
  for (let i = 0; i < 8; i++) torn[i] ^= 0x5a;
  await cache.put(url, new Response(torn, { status: hit.status, headers: hit.headers }));
}, [build, file, type ?? null]);

// The cached file's sha-256, hex, and its Content-Type (null: not cached).
const cached = (page, build, file) => page.evaluate(async ([b, f]) => {
  const hit = await (await caches.open('gloamveil-' + b)).match(new URL(f, location.href).href);
  if (!hit) return null;
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', await hit.arrayBuffer()));
  return { digest: Array.from(d, (x) => x.toString(16).padStart(2, '0')).join(''), type: hit.headers.get('Content-Type') };
}, [build, file]);
const cachedDigest = async (page, build, file) => (await cached(page, build, file))?.digest ?? null;

const sha256 = async (bytes) => Buffer.from(await crypto.subtle.digest('SHA-256', bytes)).toString('hex');

// The worker's message, once the page shows it (null meanwhile, also while the page loads anew).
const repairShown = (page) => page.evaluate(() => {
  const box = document.querySelector('.gv-repair');
  return box ? { text: box.textContent.replace(/\s+/g, ' ').trim(), retry: !!box.querySelector('button') } : null;
}).catch(() => null);

// The game's first frame, on this page or on the one a repair loaded in its place.
async function started(page) {
  for (let loads = 0; ; loads++) {
    try {
      return await ready(page);
    } catch (e) {
      if (loads >= 3 || !/context was destroyed|navigat/.test(e.message)) throw e;
      await page.waitForLoadState('load');
    }
  }
}

// Taps Retry and waits for the page it loads.
const retry = (page) => Promise.all([page.waitForEvent('load'), page.tap('.gv-repair button')]);

describe('a damaged build in the cache', { skip }, () => {
  let browser;
  let server;
  let tmp;
  before(() => {
    tmp = mkdtempSync(join(tmpdir(), 'gv-repair-'));
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });

  test('is fetched again online, and offline the launch asks for the network and retries', async () => {
    const rel = release();
    server = await startServer();
    const { url, port } = server;
    const profile = join(tmp, 'profile');

    // A launch on the profile: the page as opened, its errors, and whether the game started.
    const launchOnce = async () => {
      browser = await launchProfile(profile);
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(url);
      return { page, errors };
    };

    // First visit: the worker keeps the build.
    {
      const { page } = await launchOnce();
      await ready(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until(page, 'the build kept', (p) => cachedDigest(p, rel.build, 'index.html'), (v) => v !== null, 30000);
      await browser.close();
    }

    for (const damaged of kinds(rel)) {
      const { kind, file } = damaged;
      const good = await sha256(readFileSync(join(DIST, file)));
      const whole = (v) => v?.digest === good && v.type !== damaged.type;

      // Online: the damaged file is found, the build fetched again, and the game starts.
      {
        const { page } = await launchOnce();
        await ready(page);
        const before = await cached(page, rel.build, file);
        await damage(page, rel.build, damaged);
        assert.notDeepEqual(await cached(page, rel.build, file), before, `${kind}: damaged`);
        await browser.close();
        const next = await launchOnce();
        await started(next.page);
        assert.ok(whole(await cached(next.page, rel.build, file)), `${kind}: the cache holds the good file again`);
        if (!damaged.type) assert.deepEqual(next.errors, [], `${kind}: no errors on the page`);
        await browser.close();
      }

      // Offline: the launch says the game needs the network once, with a button to retry; the
      // retry with the network back starts the game.
      {
        const { page } = await launchOnce();
        await ready(page);
        await damage(page, rel.build, damaged);
        await browser.close();
        await server.stop();
        server = null;
        const next = await launchOnce();
        const shown = await until(next.page, `${kind}: the message offline`, repairShown, (v) => v !== null, 20000);
        assert.match(shown.text, /needs the network once/, kind);
        assert.match(shown.text, /repair itself/, kind);
        assert.equal(shown.retry, true, `${kind}: a Retry button`);
        // Retry without the network: the same message again.
        await retry(next.page);
        await until(next.page, `${kind}: the message after a retry offline`, repairShown, (v) => v !== null, 20000);
        server = await startServer({ port });
        await retry(next.page);
        await until(next.page, `${kind}: the game after the retry`, (p) => p.evaluate(() => !!window.gloamveil), (v) => v, 20000);
        await started(next.page);
        assert.ok(whole(await cached(next.page, rel.build, file)), `${kind}: repaired after the retry`);
        await browser.close();
      }
    }
    browser = null;
  });
});
