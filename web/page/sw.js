// Offline use: the worker of each build stores that build's files in a store
// named after them, and a new build's worker removes the stores of the old
// ones. A file whose name carries a hash of its content (NAME-HASH.ext) never
// changes, so the store answers for it at once. Every other file goes to the
// network first, past the HTTP cache, and the stored copy is kept up to date:
// the page itself, so that a new build is seen at once, and the files it
// names without a hash (the module, the manifest, the icons), whose names
// stay the same from build to build, so that a new page never gets an old
// build's copy from an old worker. If the network fails, or has not answered
// within the time-out, the stored copy answers; without one, the network is
// waited for.
const store = 'skcalc-@BUILD@';
const files = @FILES@;
const hashed = /-[0-9A-Z]{8}\.[a-z]+$/;
const networkTimeout = 3000;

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
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(hashed.test(url.pathname) ? storeFirst(event) : networkFirst(event));
});

async function storeFirst(event) {
  return (await caches.match(event.request, { cacheName: store })) ?? fetch(event.request);
}

async function networkFirst(event) {
  const network = fetch(event.request, { cache: 'no-cache' }).then(response => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(store).then(cache => cache.put(event.request, copy)));
    }
    return response;
  });
  // The worker lives on until the network answers, to store what it gives
  // even after the stored copy has answered.
  event.waitUntil(network.then(() => {}, () => {}));
  const late = {};
  const timer = new Promise(resolve => setTimeout(resolve, networkTimeout, late));
  const first = await Promise.race([network, timer]).catch(() => late);
  if (first !== late) return first;
  const stored = await caches.match(event.request, { ignoreSearch: true, cacheName: store });
  return stored ?? network;
}
