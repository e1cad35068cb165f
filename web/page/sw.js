// Offline use: the worker of each build stores that build's files in a store
// named after it, and a new build's worker removes the stores of the old
// ones. A request goes to the network first, past the HTTP cache, so a new
// build is seen at once, and keeps the stored copy up to date; with the
// network gone the stored copy answers.
const store = 'skcalc-@BUILD@';
const files = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(store);
    await cache.addAll(files.map(file => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== store) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    try {
      const response = await fetch(event.request, { cache: 'no-cache' });
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(store).then(cache => cache.put(event.request, copy)));
      }
      return response;
    } catch (error) {
      const stored = await caches.match(event.request, { ignoreSearch: true, cacheName: store });
      if (stored) return stored;
      throw error;
    }
  })());
});
