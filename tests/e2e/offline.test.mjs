// The release as a phone keeps it: the service worker caches the build on the first launch, the
// game starts from that cache with the server gone, and a new build on the server is fetched by
// the next launch and started whole by the one after, never a page of one build with files of
// the other. A launch is the browser started anew on the same profile.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  DIST, NO_SHELL, ROOT, hasShell, launchProfile, ready, reloadGame, startServer, tap, toPlayPage, toStartPage, until,
  waitFrame,
} from './helpers.mjs';

const skip = (!hasShell() && NO_SHELL) || (!existsSync(join(DIST, 'sw.js')) && 'web/dist is not a release (no sw.js)');

// The build's version and the files its worker keeps, as web/release.py wrote them.
const release = (dir) => JSON.parse(readFileSync(join(dir, 'release.json'), 'utf8'));

// Opens the game as a launch does and notes where each file came from.
async function launchGame(ctx, url) {
  const page = await ctx.newPage();
  const seen = [];
  const errors = [];
  page.on('response', (r) => seen.push({ name: new URL(r.url()).pathname.slice(1) || 'index.html', worker: r.fromServiceWorker() }));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await ready(page);
  return { page, seen, errors };
}

// The worker's record of the builds it keeps: {current, next}.
const builds = (page) => page.evaluate(async () => {
  const hit = await (await caches.open('gloamveil-release')).match(new URL('.gloamveil-release-state', location.href).href);
  return hit ? hit.json() : null;
});

const cacheNames = async (page) => (await page.evaluate(() => caches.keys())).filter((n) => n !== 'gloamveil-release').sort();

// Every hashed file the launch loaded belongs to one build.
function assertOneBuild(seen, rel, what) {
  const hashed = seen.map((s) => s.name).filter((n) => /\.[0-9a-f]{10}\.\w+$/.test(n));
  assert.ok(hashed.length >= 4, `${what}: the page loaded its hashed files (${hashed})`);
  for (const n of hashed) assert.ok(rel.files.includes(n), `${what}: ${n} is not of build ${rel.build}`);
}

describe('the release from cache', { skip }, () => {
  let browser;
  let server;
  let tmp;
  before(async () => {
    tmp = mkdtempSync(join(tmpdir(), 'gv-release-'));
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
    if (tmp) rmSync(tmp, { recursive: true, force: true });
  });
  const profile = () => join(tmp, 'profile');

  test('starts offline from cache, and a new build replaces the old one whole', async () => {
    const a = release(DIST);
    server = await startServer();
    const { url, port } = server;

    // Launch 1: from the network; the worker caches the build.
    browser = await launchProfile(profile());
    const first = await launchGame(browser, url);
    await first.page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await builds(first.page), { current: a.build });
    assert.deepEqual(await cacheNames(first.page), ['gloamveil-' + a.build]);

    // The server goes away; a reload starts the game from the cache and reaches the play page.
    await server.stop();
    server = null;
    const again = [];
    const failed = [];
    first.page.on('response', (r) => again.push({ name: new URL(r.url()).pathname.slice(1) || 'index.html', worker: r.fromServiceWorker() }));
    first.page.on('requestfailed', (r) => failed.push(r.url()));
    await reloadGame(first.page);
    await toPlayPage(first.page);
    await tap(first.page, 'play_btn');
    await waitFrame(first.page, '/', 'a3');
    // A level played fetches the hint search's code, later than the start: from the cache too.
    const later = a.files.filter((n) => n.startsWith('gloamveil.hint.'));
    if (later.length) {
      await tap(first.page, 'next_btns');
      await waitFrame(first.page, '/', 'a4');
      await toStartPage(first.page, 1);
      await until(first.page, 'the hint search fetched', () => later.every((f) => again.some((s) => s.name === f)), (v) => v);
    }
    // The recorded sounds are fetched after the first frame: from the cache too.
    const sounds = a.files.filter((n) => n.startsWith('sound/'));
    await until(first.page, 'the sounds fetched', () => sounds.every((f) => again.some((s) => s.name === f)), (v) => v);
    assert.deepEqual(failed, [], 'nothing was asked of the stopped server');
    // The rooms' images are asked for room by room as a level is shown, so this short session asks
    // for few of them: those it asked for came from the cache, and every one of them lies there.
    for (const f of a.files.filter((n) => n !== 'manifest.webmanifest' && !n.startsWith('icon-') && !n.startsWith('images/'))) {
      assert.ok(again.some((s) => s.worker && s.name === f), `${f} came from the worker's cache`);
    }
    for (const s of again.filter((r) => r.name.startsWith('images/'))) {
      assert.ok(s.worker, `${s.name} came from the worker's cache`);
    }
    const images = a.files.filter((n) => n.startsWith('images/'));
    assert.ok(images.length > 0, 'the release holds the rooms\' images');
    const cached = await first.page.evaluate(async (name) => {
      const cache = await caches.open(name);
      return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
    }, 'gloamveil-' + a.build);
    for (const f of images) assert.ok(cached.includes(f), `${f} is in the build's cache`);
    assertOneBuild(again, a, 'offline launch');
    await browser.close();

    // A new build (page.js changed) is served at the same address.
    const dirB = join(tmp, 'dist-b');
    cpSync(DIST, dirB, { recursive: true });
    appendFileSync(join(dirB, 'page.js'), "\nwindow.gvReleaseMark = 'B';\n");
    execFileSync('python3', [join(ROOT, 'web', 'release.py'), '--dir', dirB]);
    const b = release(dirB);
    assert.notEqual(b.build, a.build);
    const pageA = a.files.find((n) => n.startsWith('page.'));
    const pageB = b.files.find((n) => n.startsWith('page.'));
    assert.notEqual(pageA, pageB);
    server = await startServer({ dir: dirB, port });

    // Launch 2: still build A, whole, from the cache; build B is fetched beside it and waits.
    browser = await launchProfile(profile());
    const second = await launchGame(browser, url);
    assert.equal(await second.page.evaluate(() => window.gvReleaseMark ?? 'A'), 'A');
    assertOneBuild(second.seen, a, 'the launch that finds the new build');
    await until(second.page, 'build B fetched', builds, (v) => v?.next === b.build, 30000);
    assert.equal((await builds(second.page)).current, a.build);
    assert.deepEqual(await cacheNames(second.page), ['gloamveil-' + a.build, 'gloamveil-' + b.build].sort());
    await browser.close();

    // Launch 3: build B, whole; build A's cache is gone.
    browser = await launchProfile(profile());
    const third = await launchGame(browser, url);
    assert.equal(await third.page.evaluate(() => window.gvReleaseMark ?? 'A'), 'B');
    assert.ok(third.seen.some((s) => s.name === pageB && s.worker), `${pageB} from the new cache`);
    assertOneBuild(third.seen, b, 'the launch after');
    assert.deepEqual(await builds(third.page), { current: b.build });
    await until(third.page, "build A's cache dropped", cacheNames, (v) => v.length === 1 && v[0] === 'gloamveil-' + b.build);
    await waitFrame(third.page, '/', 'a2');
    assert.deepEqual([...first.errors, ...second.errors, ...third.errors], []);
    await browser.close();
    browser = null;
  });
});
