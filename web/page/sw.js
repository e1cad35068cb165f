// Offline use: the worker of each build stores that build's files, and only
// those, in a store of its own, named after this site's scope and the
// build's content; a new build's worker removes the older stores of the same
// scope and no other cache of the origin, which other applications may share.
// It answers only for the files of its list, exactly as listed: any other
// request, one with a query string among them, goes to the network as if
// there were no worker. A file whose name carries a hash of its content (an
// icon) never changes, so the store answers for it at once. The page and the
// manifest come from the network, past the HTTP cache's freshness, and the
// stored copy is kept up to date; the stored copy answers instead when the
// network fails, answers with anything but success (a host mid-deploy), or
// has not answered within the time-out. Each request has its own time-out
// and its own try of the network, so nothing one request met (a refused
// connection, a hanging one) holds for the next: back online, the next load
// is the network's, a new build's page included. The program is inside the
// page, so a page always runs its own build's. A navigation's request starts
// with the navigation itself (navigation preload), while the worker starts.
const prefix = `skcalc site ${self.registration.scope} `;
const store = `${prefix}@BUILD@`;
const files = @FILES@;
const listed = new Set(files.map(file => new URL(file, self.registration.scope).href));
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;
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
    await self.registration.navigationPreload?.enable();
    for (const name of await caches.keys())
      if (name.startsWith(prefix) && name !== store) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  url.hash = '';
  if (event.request.method !== 'GET' || !listed.has(url.href)) return;
  event.respondWith(hashed.test(url.pathname) ? storeFirst(event) : networkFirst(event));
});

async function storeFirst(event) {
  return (await caches.match(event.request, { cacheName: store })) ?? fetch(event.request);
}

async function networkFirst(event) {
  // The preload is undefined where the engine has none, or before the
  // worker first activated.
  const network = (async () => (await event.preloadResponse) ?? fetch(event.request, { cache: 'no-cache' }))();
  // The worker lives on until the network answers, to store what it gives
  // even after the stored copy has answered.
  event.waitUntil(network.then(response => {
    if (!response.ok) return;
    // Cloned at once: the page may take the body before the store opens.
    const copy = response.clone();
    return caches.open(store).then(cache => cache.put(event.request, copy));
  }, () => {}));
  let timer;
  const late = new Promise(resolve => {
    timer = setTimeout(resolve, networkTimeout, null);
  });
  const good = await Promise.race([network.then(response => response.ok ? response : null, () => null), late]);
  clearTimeout(timer);
  // With nothing stored, what the network gives, as if there were no worker.
  return good ?? (await caches.match(event.request, { cacheName: store })) ?? network;
}
