// The web build's server, on loopback only: the npm package sirv serves the files, sending the
// brotli or gzip copy the build wrote beside a file (FILE.br, FILE.gz) when the browser takes
// it, with the cache headers a production server gives the page: a year, immutable, for the
// files whose names carry their content's hash (racer.1a2b3c4d5e.wasm), and revalidation every
// time for the rest (index.html, sw.js: they name the others, so a new build is seen at once).
// As a program: node static_server.mjs [DIR] [PORT]   (default build/web, 8080)
import { createServer } from 'node:http';
import { extname, join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import sirv from 'sirv';

// Types sirv's table lacks or gives otherwise than the browser insists on.
const kTypes = {
  '.data': 'application/octet-stream',
  '.wasm': 'application/wasm',  // streaming compilation needs exactly this
  '.webmanifest': 'application/manifest+json',
};

// A content-hashed name: NAME.HASH.EXT with ten hex digits (web/make_install_files.mjs).
export const kHashedName = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

export function cacheControlFor(pathname) {
  return kHashedName.test(pathname) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// Serves root on 127.0.0.1:port (0: any free port); resolves to the listening server.
// onServed({ path, status, bytes, encoding }) hears of every answer sent (tests count them).
export function serve(root, port = 0, { onServed } = {}) {
  const files = sirv(resolve(root), {
    dev: true,  // looks at the folder on every request, so a rebuild is served at once
    etag: true,
    brotli: true,
    gzip: true,
    setHeaders(response, pathname) {
      response.setHeader('Cache-Control', cacheControlFor(pathname));
      const type = kTypes[extname(pathname)];
      if (type) response.setHeader('Content-Type', type);
    },
  });
  const server = createServer((request, response) => {
    if (onServed) {
      const path = request.url.split('?')[0];
      response.once('finish', () => onServed({ path, status: response.statusCode,
        bytes: Number(response.getHeader('Content-Length') ?? 0), encoding: response.getHeader('Content-Encoding') ?? '' }));
    }
    if (request.url === '/' || request.url.startsWith('/?')) request.url = '/index.html' + request.url.slice(1);
    files(request, response, () => response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n'));
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
  const root = process.argv[2] ?? join(repo, 'build', 'web');
  const port = Number(process.argv[3] ?? 8080);
  serve(root, port).then(
    (server) => console.log(`serving ${resolve(root)} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (error) => {
      console.error(`static_server: ${error.message}`);
      process.exit(1);
    });
}
