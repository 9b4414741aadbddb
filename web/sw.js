// SPDX-License-Identifier: MIT
// The page's service worker: after one visit the page runs with no network.
// It keeps the site's files and the lessons that come with the program in a
// cache named by the site's version, and answers from there; the build writes
// the version (a hash of the files) and the files' list below, so that a new
// build is a new service worker, which the browser fetches at the next visit:
// it keeps the new files, and once they are all in, drops the old version's.
'use strict';

var kVersion = '@FIELDLAB_SITE_VERSION@';
var kFiles = [/* @FIELDLAB_SITE_FILES@ */];
var kCache = 'fieldlab-' + kVersion;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches
      .open(kCache)
      .then(function (cache) {
        // From the server, not the browser's own cache, which may hold the old version.
        return cache.addAll(kFiles.map(function (file) {
          return new Request(file, { cache: 'reload' });
        }));
      })
      .then(function () {
        return self.skipWaiting();
      }),
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches
      .keys()
      .then(function (names) {
        return Promise.all(names.filter(function (name) {
          return name.indexOf('fieldlab-') === 0 && name !== kCache;
        }).map(function (name) {
          return caches.delete(name);
        }));
      })
      .then(function () {
        return self.clients.claim();
      }),
  );
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin) return;
  // The page with any settings in its address is the one page.
  var page = request.mode === 'navigate' &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith(
    caches
      .open(kCache)
      .then(function (cache) {
        return cache.match(page ? scope.href : request, { ignoreSearch: page, ignoreVary: true });
      })
      .then(function (kept) {
        // What is not kept (an arrangement of ?open=) comes from the server.
        return kept || fetch(request);
      }),
  );
});
