// Keeps the browser build for the next visit and for playing with no network. web/package.py
// fills in the build's name and its files (every one but the page named by content hash).
//  - What the page fetches goes into the cache on its way through (no second download).
//  - Files the page fetched before this worker took over are added once the page says the
//    battle is playable ('fill'), from the browser's HTTP cache where it has them.
//  - The page itself: network first (a new build shows at once), the cached one offline.
//  - A new build is a new cache; the old one is dropped when the new worker takes over.
const BUILD = 'demonsky-@DEMONSKY_BUILD@';
const FILES = @DEMONSKY_CACHED@;

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('demonsky-') && name !== BUILD) await caches.delete(name);
    await self.clients.claim();
  })());
});

const ours = url => {
  const u = new URL(url);
  if (u.origin !== self.location.origin) return null;
  const name = u.pathname.slice(new URL('./', self.location).pathname.length);
  return name === '' ? './' : FILES.includes(name) ? name : null;
};

async function fromNetwork(request, key) {
  const response = await fetch(request);
  if (response.ok && response.status === 200) {
    const cache = await caches.open(BUILD);
    await cache.put(key, response.clone());
  }
  return response;
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = ours(request.url);
  if (name === null) return;
  const page = name === './' || name === 'index.html' || request.mode === 'navigate';
  event.respondWith((async () => {
    const cache = await caches.open(BUILD);
    if (page) {
      try {
        return await fromNetwork(request, 'index.html');
      } catch (e) {
        const kept = await cache.match('index.html');
        if (kept) return kept;
        throw e;
      }
    }
    const kept = await cache.match(name);
    return kept || fromNetwork(request, name);
  })());
});

self.addEventListener('message', event => {
  if (event.data !== 'fill') return;
  event.waitUntil((async () => {
    const cache = await caches.open(BUILD);
    let added = 0;
    for (const name of FILES) {
      const key = name === './' ? 'index.html' : name;
      if (await cache.match(key)) continue;
      try {
        // Hashed names never change, so the browser's own cache may answer.
        const response = await fetch(name, { cache: 'force-cache' });
        if (response.ok) { await cache.put(key, response); added++; }
      } catch (e) { /* offline now: the next visit fills it */ }
    }
    for (const client of await self.clients.matchAll())
      client.postMessage({ filled: BUILD, added });
  })());
});
