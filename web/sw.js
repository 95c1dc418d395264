// The page's service worker: after the first visit the game plays offline. Every file is fetched from
// the server while it answers (so a new version is there at once) and kept; without a server the
// kept copy serves. The cache's name is the version of the files, made by the build from all of
// them, so a new version replaces the old copies whole.
'use strict';

var version = 'tiptoo-__VERSION__';
var files = [
  './',
__FILES__];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(version).then(function (c) { return c.addAll(files); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('tiptoo-') === 0 && n !== version; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== location.origin) return;
  e.respondWith(fetch(req).then(function (res) {
    if (res.ok && !new URL(req.url).search) {
      var copy = res.clone();
      caches.open(version).then(function (c) { c.put(req, copy); });
    }
    return res;
  }).catch(function () {
    return caches.match(req, { ignoreSearch: true }).then(function (kept) {
      return kept || caches.match('./', { cacheName: version });
    }).then(function (kept) {
      return kept || new Response('Tiptoo! is offline and was not kept on this device.', {
        status: 503, headers: { 'Content-Type': 'text/plain' } });
    });
  }));
});
