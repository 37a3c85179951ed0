// The service worker of a release (copied into web/dist by web/release.py). It keeps each build
// whole in a cache of its own, named by the build's content hash, and starts the game from the
// current one. Each launch also asks the server for release.json; a build it does not have is
// fetched whole beside the current one and becomes current at the next launch that finds no page
// of the old one open, so a page never mixes two builds. Whether play may go on without a network
// is still the game's own check.
//
// What the cache holds is checked before it is served: each file against the digest its build
// recorded when it was fetched (and a hashed name against its own hash), that record against the
// build's version. A damaged build is dropped and fetched again; offline, the launch says that
// the game needs the network once to repair itself. A page whose start fails anyway asks for the
// same (the message "gv-repair").
'use strict';

const PREFIX = 'gloamveil-';
const STATE = PREFIX + 'release'; // which build is current, and which one is ready to follow it
const PAGE = 'index.html';
const scope = new URL(self.registration.scope);
const at = (name) => new URL(name, scope).href;
const STATE_KEY = at('.gloamveil-release-state');
const MAX_FILES = 1000;
const DIGESTS_KEY = at('.gloamveil-digests'); // in a build's cache: {file: sha-256 hex}
const HASHED = /\.([0-9a-f]{10})\.[A-Za-z0-9]+$/; // a name with its content's hash (release.py)
const nameOf = (url) => url.slice(scope.href.length);

const hex = (bytes) => Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
const sha256 = (data) => crypto.subtle.digest('SHA-256', data);

// The build's version from its files' digests, as web/release.py makes it.
async function versionOf(digests) {
  const parts = [];
  for (const name of Object.keys(digests).sort()) {
    const d = digests[name];
    if (typeof d !== 'string' || !/^[0-9a-f]{64}$/.test(d)) return null;
    parts.push(new TextEncoder().encode(name), new Uint8Array([0]), Uint8Array.from(d.match(/../g), (h) => parseInt(h, 16)));
  }
  const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((at, p) => (all.set(p, at), at + p.length), 0);
  return hex(await sha256(all)).slice(0, 10);
}

// The digests of every file of a build's cache, or null when they do not give its version.
async function digestFiles(build, cache) {
  const digests = {};
  for (const req of await cache.keys()) {
    if (req.url === DIGESTS_KEY) continue;
    digests[nameOf(req.url)] = hex(await sha256(await (await cache.match(req)).arrayBuffer()));
  }
  return (await versionOf(digests)) === build ? digests : null;
}

// The build's recorded digests, checked against its version; a cache that has none (kept by an
// earlier worker) is digested whole once. Null: the build is damaged.
const known = new Map(); // build -> promise of its digests
function digestsOf(build) {
  if (!known.has(build)) {
    known.set(build, (async () => {
      if (!(await caches.has(PREFIX + build))) return null;
      const cache = await caches.open(PREFIX + build);
      const hit = await cache.match(DIGESTS_KEY);
      try {
        const recorded = hit && (await hit.json());
        if (recorded && (await versionOf(recorded)) === build) return recorded;
      } catch (e) {
        // a damaged record of the digests: digest the files instead
      }
      const digests = await digestFiles(build, cache);
      if (digests) await cache.put(DIGESTS_KEY, Response.json(digests));
      return digests;
    })().catch(() => null));
  }
  return known.get(build).then((d) => d || (known.delete(build), null));
}

// A cached file as the page may use it, or null when its content is not what the build holds.
async function checked(build, hit, url) {
  const body = await hit.arrayBuffer();
  const digest = hex(await sha256(body));
  const name = nameOf(url);
  const m = HASHED.exec(name);
  if (m && !digest.startsWith(m[1])) return null;
  const digests = await digestsOf(build);
  if (!digests || (name in digests && digests[name] !== digest)) return null;
  const headers = new Headers(hit.headers);
  headers.delete('Content-Encoding'); // the cache holds the decoded body
  headers.delete('Content-Length');
  return new Response(body, { status: hit.status, statusText: hit.statusText, headers });
}

async function readState() {
  const hit = await (await caches.open(STATE)).match(STATE_KEY);
  try {
    return hit ? await hit.json() : {};
  } catch (e) {
    return {};
  }
}

async function writeState(state) {
  await (await caches.open(STATE)).put(STATE_KEY, new Response(JSON.stringify(state),
    { headers: { 'Content-Type': 'application/json' } }));
}

// The server's build, fetched whole into its cache (all files or none); resolves to its version.
async function fetchBuild() {
  const r = await fetch(at('release.json'), { cache: 'no-store' });
  if (!r.ok) throw new Error('release.json: HTTP ' + r.status);
  const release = await r.json();
  const { build, files } = release;
  // Only files of this site, under the worker's folder, and only so many.
  const ours = (f) => typeof f === 'string' && new URL(f, scope).href.startsWith(scope.href);
  if (typeof build !== 'string' || !/^[0-9a-f]{1,64}$/.test(build) || !Array.isArray(files) ||
      files.length === 0 || files.length > MAX_FILES || !files.every(ours) || !files.includes(PAGE)) {
    throw new Error('release.json: not a release');
  }
  const name = PREFIX + build;
  const state = await readState();
  // Kept already, and whole (its digests are written last).
  if ((state.current === build || state.next === build) && (await caches.match(DIGESTS_KEY, { cacheName: name }))) {
    return build;
  }
  const cache = await caches.open(name);
  try {
    await cache.addAll(files.map((f) => new Request(at(f), { cache: 'no-cache' })));
    // What came is the build release.json names, whole (not a file of a build deployed meanwhile).
    const digests = await digestFiles(build, cache);
    if (!digests) throw new Error('the files fetched are not build ' + build);
    await cache.put(DIGESTS_KEY, Response.json(digests));
    known.delete(build);
  } catch (e) {
    await caches.delete(name);
    throw e;
  }
  return build;
}

// Drops a damaged build and fetches the server's build whole in its place; resolves to whether
// that worked (offline it does not, and the build stays dropped: its start failed anyway).
let repairing = null;
function repair(build) {
  repairing ??= (async () => {
    await caches.delete(PREFIX + build);
    known.delete(build);
    try {
      const fresh = await fetchBuild();
      await writeState({ current: fresh });
      await prune({ current: fresh });
      return true;
    } catch (e) {
      return false;
    }
  })().finally(() => { repairing = null; });
  return repairing;
}

// What a launch shows when the build is damaged and there is no network to fetch it again.
function repairPage() {
  const html = `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, viewport-fit=cover">
<title>Gloamveil</title>
<style>html, body { margin: 0; height: 100%; background: #101018; color: #f4e9c8; font-family: system-ui, sans-serif; }
.gv-repair { height: 100%; display: flex; flex-direction: column; align-items: center; justify-content: center;
  text-align: center; padding: 16px; box-sizing: border-box; gap: 8px; }
.gv-repair button { font-size: 18px; padding: 10px 22px; border-radius: 8px; border: 0; background: #f4e9c8; color: #101018; }</style>
</head><body><div class="gv-repair" role="alert">
<h1>Gloamveil needs the network once</h1>
<p>Part of the game kept on this device is damaged. Connect to the internet once so that the game can repair itself, then tap Retry.</p>
<button type="button" id="gv-retry">Retry</button>
</div><script>document.getElementById('gv-retry').addEventListener('click', () => location.reload());</script>
</body></html>`;
  return new Response(html, { status: 503, headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' } });
}

// Drops every build but the ones the state names.
async function prune(state) {
  const keep = new Set([STATE, PREFIX + state.current, PREFIX + state.next]);
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n.startsWith(PREFIX) && !keep.has(n)).map((n) => caches.delete(n)));
}

// Looks for a newer build on the server; what it finds starts at a later launch.
async function lookForBuild(current) {
  try {
    const build = await fetchBuild();
    if (build === current) return;
    const state = await readState();
    if (state.current !== current) return; // another launch moved on meanwhile
    await writeState({ current, next: build });
    await prune({ current, next: build });
  } catch (e) {
    // No network or no release there: the next launch asks again.
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const state = await readState();
    if (state.current) return; // a worker before this one keeps the builds
    const build = await fetchBuild(); // failing, the worker is not installed and tries again
    await writeState({ current: build });
  })());
});

function isPage(url) {
  return url.pathname === scope.pathname || url.pathname === scope.pathname + PAGE;
}

// A file of the build, never making its cache (a repair may have dropped it); after a repair
// under way is over.
async function cached(build, url) {
  if (repairing) await repairing;
  return caches.match(url, { cacheName: PREFIX + build });
}

async function launch(event) {
  if (repairing) await repairing;
  let state = await readState();
  // A build fetched by an earlier launch starts now, unless a page of the current one is open.
  if (state.next && state.next !== state.current) {
    const open = await self.clients.matchAll({ type: 'window' });
    if (open.length === 0) {
      state = { current: state.next };
      await writeState(state);
      event.waitUntil(prune(state));
    }
  }
  if (!state.current) return fetch(event.request);
  const hit = await cached(state.current, at(PAGE));
  let page = hit && (await checked(state.current, hit, at(PAGE)));
  if (!page) {
    // Damaged, or dropped by a repair that found no network: fetched again whole, or the message.
    if (!(await repair(state.current))) return repairPage();
    state = await readState();
    const fresh = await cached(state.current, at(PAGE));
    page = fresh && (await checked(state.current, fresh, at(PAGE)));
    if (!page) return repairPage();
  }
  event.waitUntil(lookForBuild(state.current));
  return page;
}

async function fromBuild(event, req) {
  if (repairing) await repairing;
  const state = await readState();
  if (!state.current) return fetch(req);
  const hit = await cached(state.current, req.url);
  if (!hit) return fetch(req);
  const ok = await checked(state.current, hit, req.url);
  if (ok) return ok;
  if (await repair(state.current)) {
    const now = await readState();
    const fresh = await cached(now.current, req.url);
    const good = fresh && (await checked(now.current, fresh, req.url));
    return good || fetch(req);
  }
  // Offline with a damaged build: a script the page cannot start without leaves it no way to
  // say so itself; the page is loaded again, and the launch shows the message.
  if (req.destination === 'script') {
    const client = event.clientId && (await self.clients.get(event.clientId));
    if (client && 'navigate' in client) event.waitUntil(client.navigate(client.url).catch(() => {}));
  }
  return Response.error();
}

// A page whose start failed on what the build gave it: the build is dropped and fetched again.
self.addEventListener('message', (event) => {
  if (event.data?.type !== 'gv-repair' || !event.ports[0]) return;
  event.waitUntil((async () => {
    const state = await readState();
    const ok = state.current ? await repair(state.current) : false;
    event.ports[0].postMessage({ repaired: ok });
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin || url.href === at('release.json')) return;
  // The page under any query (?record, ?adseconds=...) is the current build's page; whatever the
  // build does not hold (the tools' files, pages added beside the game) comes from the network.
  if (req.mode === 'navigate') {
    if (isPage(url)) event.respondWith(launch(event));
    return;
  }
  event.respondWith(fromBuild(event, req));
});
