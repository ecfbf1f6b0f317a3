// Writes the files that make the page installable, offline and quick to download, beside
// the built game:
//   icon-192.png, icon-512.png   the app icon (a track ring with a car), drawn here
//   manifest.webmanifest         copied from web/
//   NAME.HASH.EXT                a copy of racer.js, racer.wasm, racer.data, the icons and the
//                                manifest named after its contents (ten hex digits of SHA-256):
//                                a server may let browsers keep them for a year, since a new
//                                build has new names; index.html and the manifest name these
//   sw.js                        web/sw.js with the list of the page's files and a version
//                                taken from their contents, so a new build is a new worker
//   FILE.br, FILE.gz             brotli and gzip copies of each file the page fetches (not the
//                                PNGs, already compressed), for servers that send them as they are
// Usage: node web/make_install_files.mjs OUT_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, readdirSync, unlinkSync, writeFileSync } from 'node:fs';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('make_install_files: usage: node make_install_files.mjs OUT_DIR');
  process.exit(2);
}

// The files that get content-hashed names; the page and the worker use those names.
const kHashedFiles = ['racer.js', 'racer.wasm', 'racer.data', 'icon-192.png', 'icon-512.png', 'manifest.webmanifest'];

// ---- The icon ---------------------------------------------------------------------------------
// Shapes in a unit square, centre (0.5, 0.5); everything stays inside the middle 80% so a
// round or squircle mask leaves it whole. Each shape gives a signed distance (negative inside).
const background = [16, 20, 28];
const road = [78, 86, 102];
const lane = [235, 238, 242];
const car = [232, 64, 48];
const glass = [40, 52, 80];

function ringDistance(x, y, inner, outer) {
  const r = Math.hypot(x - 0.5, y - 0.5);
  return Math.max(inner - r, r - outer);
}
function roundedBoxDistance(x, y, cx, cy, hw, hh, radius) {
  const dx = Math.abs(x - cx) - hw + radius, dy = Math.abs(y - cy) - hh + radius;
  return Math.hypot(Math.max(dx, 0), Math.max(dy, 0)) + Math.min(Math.max(dx, dy), 0) - radius;
}
function dashDistance(x, y) {
  const angle = Math.atan2(y - 0.5, x - 0.5);
  const dash = Math.abs(((angle / (2 * Math.PI)) * 12 + 100) % 1 - 0.5) - 0.25;  // twelve dashes round
  return Math.max(ringDistance(x, y, 0.3, 0.32), dash * 0.2);
}

function drawIcon(size) {
  const pixels = Buffer.alloc(size * size * 4);
  const aa = 1.2 / size;  // edge softness: about a pixel
  // Edge coverage in sixteenths: smooth to the eye, and few enough colours for a palette PNG.
  const kCoverageSteps = 16;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const x = (px + 0.5) / size, y = (py + 0.5) / size;
      let colour = background;
      const paint = (distance, c) => {
        const t = Math.round(kCoverageSteps * Math.min(1, Math.max(0, 0.5 - distance / aa))) / kCoverageSteps;
        colour = colour.map((v, i) => v + (c[i] - v) * t);
      };
      paint(ringDistance(x, y, 0.24, 0.38), road);
      paint(dashDistance(x, y), lane);
      paint(roundedBoxDistance(x, y, 0.5, 0.81, 0.1, 0.055, 0.03), car);
      paint(roundedBoxDistance(x, y, 0.53, 0.81, 0.035, 0.035, 0.012), glass);
      const i = (py * size + px) * 4;
      pixels[i] = Math.round(colour[0]);
      pixels[i + 1] = Math.round(colour[1]);
      pixels[i + 2] = Math.round(colour[2]);
      pixels[i + 3] = 255;
    }
  }
  return encodePng(size, size, pixels);
}

for (const size of [192, 512]) writeFileSync(join(out, `icon-${size}.png`), drawIcon(size));
copyFileSync(join(here, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));

// ---- Names after contents ------------------------------------------------------------------
// Copies from an earlier build are removed first, so the folder holds one build.
const hashedPattern = /^(.*)\.[0-9a-f]{10}(\.[a-z0-9]+)(\.br|\.gz)?$/;
for (const file of readdirSync(out)) {
  const m = hashedPattern.exec(file);
  if (m && kHashedFiles.includes(m[1] + m[2])) unlinkSync(join(out, file));
}
const contentHash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 10);
const named = {};
const nameFor = (file, bytes) => file.replace(/(\.[a-z0-9]+)$/, `.${contentHash(bytes)}$1`);
for (const file of kHashedFiles.filter((f) => f !== 'manifest.webmanifest')) {
  const bytes = readFileSync(join(out, file));
  named[file] = nameFor(file, bytes);
  writeFileSync(join(out, named[file]), bytes);
}
// The manifest names the icons, so it is named after its text with their new names in it.
const manifest = JSON.parse(readFileSync(join(out, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons) icon.src = named[icon.src] ?? icon.src;
const manifestText = JSON.stringify(manifest, null, 2) + '\n';
named['manifest.webmanifest'] = nameFor('manifest.webmanifest', manifestText);
writeFileSync(join(out, named['manifest.webmanifest']), manifestText);

// The page: its links, and the map its script finds the game's files through.
let page = readFileSync(join(out, 'index.html'), 'utf8');
const pageMap = '<script>window.racerFiles = {};</script>';
if (!page.includes(pageMap)) throw new Error(`make_install_files: index.html has no '${pageMap}'`);
page = page.replace(pageMap, `<script>window.racerFiles = ${JSON.stringify(named)};</script>`)
           .replace('href="manifest.webmanifest"', `href="${named['manifest.webmanifest']}"`)
           .replaceAll('href="icon-192.png"', `href="${named['icon-192.png']}"`);
writeFileSync(join(out, 'index.html'), page);

// The files the worker keeps (a visit to the folder's address gets index.html from it too).
export const kCachedFiles = ['index.html', ...Object.values(named)];

// ---- The service worker -------------------------------------------------------------------
const hash = createHash('sha256');
for (const file of kCachedFiles) hash.update(file).update(readFileSync(join(out, file)));
const version = hash.digest('hex').slice(0, 16);
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
                   .replace('@RACER_VERSION@', version)
                   .replace('@RACER_FILES@', JSON.stringify(kCachedFiles));
writeFileSync(join(out, 'sw.js'), worker);

// ---- Compressed copies ----------------------------------------------------------------------
for (const file of ['index.html', 'sw.js', ...Object.values(named)]) {
  if (file.endsWith('.png')) continue;
  const bytes = readFileSync(join(out, file));
  writeFileSync(join(out, file + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(out, file + '.gz'), gzipSync(bytes, { level: 9 }));
}
console.log(`install files: icons, manifest, hashed names, compressed copies and service worker (version ${version}) in ${out}`);
