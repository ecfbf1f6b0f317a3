// Download size of the web build: every file the page fetches, as stored, gzip-compressed
// (level 9) and brotli-compressed (quality 11, as the precompressed files a server sends),
// against the goals. The single-file page, when built,
// is reported on its own line against its own goal. Run after every web build (the build's
// racer target does); prints a table and never fails the build.
//
// Usage: node bench/web/web_size.mjs [DIR]   (default build/web)
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Decimal megabytes, as the goals are stated.
const MB = 1e6;
export const kGoals = {
  totalBytes: 2.0 * MB,
  totalGzipBytes: 0.75 * MB,
  totalBrotliBytes: 0.6 * MB,
  singleFileBytes: 3.0 * MB,
};
// The files one visit downloads (the service worker and the manifest with its icons are
// fetched too once the page has loaded; they are counted beside the game's own four).
export const kPageFiles = ['index.html', 'racer.js', 'racer.wasm', 'racer.data'];
export const kInstallFiles = ['sw.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

export function measure(dir) {
  const row = (name) => {
    const bytes = readFileSync(join(dir, name));
    const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    return { name, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length, brotli };
  };
  const page = kPageFiles.filter((f) => existsSync(join(dir, f))).map(row);
  const install = kInstallFiles.filter((f) => existsSync(join(dir, f))).map(row);
  const single = existsSync(join(dir, 'racer-single.html')) ? row('racer-single.html') : null;
  const sum = (rows, key) => rows.reduce((n, r) => n + r[key], 0);
  const all = [...page, ...install];
  return {
    page, install, single, total: sum(all, 'bytes'), totalGzip: sum(all, 'gzip'), totalBrotli: sum(all, 'brotli'),
  };
}

const mb = (n) => (n / MB).toFixed(3).padStart(7) + ' MB';
const verdict = (n, goal) => `goal ${(goal / MB).toFixed(2)} MB: ${n <= goal ? 'met' : 'MISSED'}`;

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  const dir = resolve(process.argv[2] ?? 'build/web');
  const m = measure(dir);
  if (m.page.length === 0) {
    console.log(`web size: no web build in ${dir}`);
    process.exit(0);
  }
  console.log(`web size of ${dir} (what a visit downloads):`);
  for (const r of [...m.page, ...m.install])
    console.log(`  ${r.name.padEnd(22)}${mb(r.bytes)}  gzip ${mb(r.gzip)}  brotli ${mb(r.brotli)}`);
  console.log(`  ${'total'.padEnd(22)}${mb(m.total)}  gzip ${mb(m.totalGzip)}  brotli ${mb(m.totalBrotli)}`);
  console.log(`  total ${verdict(m.total, kGoals.totalBytes)}; gzip ${verdict(m.totalGzip, kGoals.totalGzipBytes)}; ` +
              `brotli ${verdict(m.totalBrotli, kGoals.totalBrotliBytes)}`);
  if (m.single)
    console.log(`  ${'racer-single.html'.padEnd(22)}${mb(m.single.bytes)}  gzip ${mb(m.single.gzip)}  ` +
                verdict(m.single.bytes, kGoals.singleFileBytes));
}
