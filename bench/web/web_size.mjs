// Download size of the web build: every file the page fetches, as stored and gzip-compressed
// (level 9, as a server would send it), against the goals. The single-file page, when built,
// is reported on its own line against its own goal. Run after every web build (the build's
// racer target does); prints a table and never fails the build.
//
// Usage: node bench/web/web_size.mjs [DIR]   (default build/web)
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

// Decimal megabytes, as the goals are stated.
const MB = 1e6;
export const kGoals = { totalBytes: 1.5 * MB, totalGzipBytes: 0.6 * MB, singleFileBytes: 2.5 * MB };
// The files one visit downloads (the service worker and the manifest with its icons are
// fetched too once the page has loaded; they are counted beside the game's own four).
export const kPageFiles = ['index.html', 'racer.js', 'racer.wasm', 'racer.data'];
export const kInstallFiles = ['sw.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

export function measure(dir) {
  const row = (name) => {
    const bytes = readFileSync(join(dir, name));
    return { name, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
  };
  const page = kPageFiles.filter((f) => existsSync(join(dir, f))).map(row);
  const install = kInstallFiles.filter((f) => existsSync(join(dir, f))).map(row);
  const single = existsSync(join(dir, 'racer-single.html')) ? row('racer-single.html') : null;
  const sum = (rows, key) => rows.reduce((n, r) => n + r[key], 0);
  const all = [...page, ...install];
  return { page, install, single, total: sum(all, 'bytes'), totalGzip: sum(all, 'gzip') };
}

const mb = (n) => (n / MB).toFixed(3).padStart(7) + ' MB';
const verdict = (n, goal) => `goal ${(goal / MB).toFixed(1)} MB: ${n <= goal ? 'met' : 'MISSED'}`;

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  const dir = resolve(process.argv[2] ?? 'build/web');
  const m = measure(dir);
  if (m.page.length === 0) {
    console.log(`web size: no web build in ${dir}`);
    process.exit(0);
  }
  console.log(`web size of ${dir} (what a visit downloads):`);
  for (const r of [...m.page, ...m.install]) console.log(`  ${r.name.padEnd(22)}${mb(r.bytes)}  gzip ${mb(r.gzip)}`);
  console.log(`  ${'total'.padEnd(22)}${mb(m.total)}  gzip ${mb(m.totalGzip)}`);
  console.log(`  total ${verdict(m.total, kGoals.totalBytes)}; gzip ${verdict(m.totalGzip, kGoals.totalGzipBytes)}`);
  if (m.single)
    console.log(`  ${'racer-single.html'.padEnd(22)}${mb(m.single.bytes)}  gzip ${mb(m.single.gzip)}  ` +
                verdict(m.single.bytes, kGoals.singleFileBytes));
}
