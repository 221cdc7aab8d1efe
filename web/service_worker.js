// The page's service worker: it keeps the site's files for playing offline and serves them from
// there, and a new build (whose files, and so this file, differ) replaces them. Each file is kept
// only when it is exactly the one this build made (its size and SHA-256, written in by the
// build): a download damaged on the way is never kept, and the page, which checks them again,
// then loads from the server as it would without this.
const cacheName = "@CACHE_NAME@";
const files = @SITE_FILES@;

async function hex(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Every file fresh from the server (its copy in the browser's own cache may be an older build's),
// checked, then kept all together; anything short of that and this build is not kept at all (the
// build before, if any, goes on serving until the next visit tries again).
self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const fetched = await Promise.all(Object.keys(files).map(async (name) => {
            const response = await fetch(name, { cache: "no-cache" });
            if (!response.ok) throw new Error(`${name}: the server answered ${response.status}`);
            const bytes = await response.clone().arrayBuffer();
            if (bytes.byteLength !== files[name].size || await hex(bytes) !== files[name].sha256) {
                throw new Error(`${name} is not the file this site was built with`);
            }
            return [name, response];
        }));
        const cache = await caches.open(cacheName);
        await Promise.all(fetched.map(([name, response]) => cache.put(name, response)));
        await self.skipWaiting();
    })());
});

// The new build's files take over, and the older builds' go.
self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        const names = await caches.keys();
        await Promise.all(names.filter((name) => name.startsWith("brindlemoor-") && name !== cacheName)
            .map((name) => caches.delete(name)));
        await self.clients.claim();
    })());
});

// The site's own files from the cache, the page at any address it is opened with (index.html?watch=,
// the folder itself); anything else from the server.
self.addEventListener("fetch", (event) => {
    const request = event.request;
    const scope = new URL(self.registration.scope), url = new URL(request.url);
    if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    const name = url.pathname.slice(scope.pathname.length) || "index.html";
    if (!Object.prototype.hasOwnProperty.call(files, name)) return;
    event.respondWith((async () => {
        const kept = await caches.open(cacheName).then((cache) => cache.match(name));
        return kept || fetch(request);
    })());
});
