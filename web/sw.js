// The page's service worker: after the first visit the game starts from the copies it keeps, at once
// and offline too. The cache's name is the version of the files, made by the build from all of them:
// the browser looks for a new sw.js at each visit, and a new version is fetched whole and replaces the
// old copies whole, for the next start (a start from a copy never mixes two versions). Files it does
// not keep come from the server.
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
  var page = req.mode === 'navigate';
  e.respondWith(caches.open(version).then(function (c) {
    return c.match(page ? './' : req, { ignoreSearch: page });
  }).then(function (kept) {
    return kept || fetch(req).catch(function () {
      return new Response('Tiptoo! is offline and was not kept on this device.', {
        status: 503, headers: { 'Content-Type': 'text/plain' } });
    });
  }));
});
