// The page's service worker: it keeps every file of the game in a cache named after the
// build, so the game opens and plays with no network after one visit. The build fills in
// the version (a hash of the game's files) and the list of files; a new build is therefore
// a new worker: it caches the new files, takes over, and drops the old cache, and the next
// visit plays the new build.
const kVersion = '@RACER_VERSION@';
const kFiles = @RACER_FILES@;
const kCachePrefix = 'tessarin-racer-';
const kCache = kCachePrefix + kVersion;
// NAME.HASH.EXT: a file named after its contents (the build's make_install_files.mjs).
const kHashedName = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  // The game's files are named after their contents, so what the browser's cache holds under
  // a name is that file: the worker takes them from there (the visit that installs it has just
  // downloaded them) and downloads only what is missing. The page itself is checked with the
  // server, which answers "not modified" when it is the one the cache holds.
  event.waitUntil(caches.open(kCache)
                      .then((cache) => cache.addAll(kFiles.map((f) => (kHashedName.test(f) ? f : new Request(f, { cache: 'no-cache' })))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((n) => n.startsWith(kCachePrefix) && n !== kCache)
                                                        .map((n) => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

// The game's files come from the cache (the page's options in the address do not matter
// for which file it is), and so does the page for any address the visit opens (the folder's
// own, index.html?level=3); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const cached = (await cache.match(request, { ignoreSearch: true })) ||
                   (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    return cached || fetch(request);
  }));
});
