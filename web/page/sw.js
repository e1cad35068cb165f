// Offline use: the worker of each build stores that build's files, and only
// those, in a store of its own, named after this site's scope and the
// build's content; a new build's worker removes the older stores of the same
// scope and no other cache of the origin, which other applications may share.
// It answers only for the files of its list, exactly as listed: any other
// request, one with a query string among them, goes to the network as if
// there were no worker. A file whose name carries a hash of its content (an
// icon) never changes, so the store answers for it at once; the program is
// inside the page, so a page always runs its own build's. The page and the
// manifest go to the network first, past the HTTP cache, and the stored
// copy is kept up to date; if the network fails, or has not answered within
// the time-out, the stored copy answers. The time-out is one for all
// the requests waiting at once, and once it has passed with no answer, the
// store answers at once until the network answers again: on a network that
// hangs, a page waits one time-out, not one for each of its files.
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

// The time-out the waiting requests share; it is made anew once the network
// has answered.
let patience = null;
const late = {};

async function networkFirst(event) {
  const network = fetch(event.request, { cache: 'no-cache' }).then(response => {
    patience = null;
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(store).then(cache => cache.put(event.request, copy)));
    }
    return response;
  });
  // The worker lives on until the network answers, to store what it gives
  // even after the stored copy has answered.
  event.waitUntil(network.then(() => {}, () => {}));
  patience ??= new Promise(resolve => setTimeout(resolve, networkTimeout, late));
  const first = await Promise.race([network, patience]).catch(() => late);
  if (first !== late) return first;
  return (await caches.match(event.request, { cacheName: store })) ?? network;
}
