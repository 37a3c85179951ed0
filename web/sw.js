// The service worker of a release (copied into web/dist by web/release.py). It keeps each build
// whole in a cache of its own, named by the build's content hash, and starts the game from the
// current one. Each launch also asks the server for release.json; a build it does not have is
// fetched whole beside the current one and becomes current at the next launch that finds no page
// of the old one open, so a page never mixes two builds. Whether play may go on without a network
// is still the game's own check.
'use strict';

const PREFIX = 'gloamveil-';
const STATE = PREFIX + 'release'; // which build is current, and which one is ready to follow it
const PAGE = 'index.html';
const scope = new URL(self.registration.scope);
const at = (name) => new URL(name, scope).href;
const STATE_KEY = at('.gloamveil-release-state');
const MAX_FILES = 1000;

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
  if (state.current === build || state.next === build) return build;
  const cache = await caches.open(name);
  try {
    await cache.addAll(files.map((f) => new Request(at(f), { cache: 'no-cache' })));
  } catch (e) {
    await caches.delete(name);
    throw e;
  }
  return build;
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

async function launch(event) {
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
  event.waitUntil(lookForBuild(state.current));
  const page = state.current && (await (await caches.open(PREFIX + state.current)).match(at(PAGE)));
  return page || fetch(event.request);
}

async function fromBuild(req) {
  const state = await readState();
  const hit = state.current && (await (await caches.open(PREFIX + state.current)).match(req));
  return hit || fetch(req);
}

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
  event.respondWith(fromBuild(req));
});
