// The service worker of a release, written into web/dist by web/release.py with the build's
// version and the files its page loads. It keeps one build whole in a cache of its own and serves
// the page from it. A new build installs beside the old one while the old one plays, and takes
// over only when no page of the old build is open any more, so a launch never mixes two builds.
// Whether play may go on without a network is still the game's own check.
'use strict';

const BUILD = '__BUILD__';
const FILES = ['__FILES__'];
const PREFIX = 'gloamveil-';
const CACHE = PREFIX + BUILD;
const PAGE = 'index.html';

self.addEventListener('install', (event) => {
  // All or nothing: a build that cannot be cached whole is not installed, and the old one stays.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k)))));
});

const scope = new URL(self.registration.scope);
function isPage(url) {
  return url.origin === scope.origin && (url.pathname === scope.pathname || url.pathname === scope.pathname + PAGE);
}

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin) return;
  // The page under any query (?record, ?adseconds=...) is this build's page; whatever else the
  // build does not hold (the tools' files, pages added beside the game) comes from the network.
  const page = req.mode === 'navigate' && isPage(url);
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = page ? await cache.match(PAGE) : await cache.match(req);
    return hit || fetch(req);
  }));
});
