// Offline reloads: every file of the page is stored when the worker is
// installed; a request goes to the network first, so a new build is seen at
// once, and falls back to the stored copy when the network fails.
const store = 'skcalc';
const files = ['./', 'index.html', 'page.css', 'xterm.css', 'xterm.js', 'addon-fit.js', 'main.js',
  'wasiHost.js', 'consoleInput.js', 'lineEditor.js', 'skcalc.wasm'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(store).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then(response => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(store).then(cache => cache.put(event.request, copy));
    }
    return response;
  }).catch(() => caches.match(event.request, { ignoreSearch: true })));
});
