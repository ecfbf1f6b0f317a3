// Writes racer-single.html: the whole game in one page. The wasm and the packed data go in
// as base64, the script as text, all beside the page shell of web/index.html, so the page
// needs no server and no other file: it plays opened from disk (file://) or served.
// Usage: node web/make_single_file.mjs BUILD_DIR   (reads racer.js, racer.wasm, racer.data and
// the icon there, and web/index.html as written, not the build's copy with its files' hashed
// names; writes racer-single.html there)
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const dir = process.argv[2];
if (!dir) {
  console.error('make_single_file: usage: node make_single_file.mjs BUILD_DIR');
  process.exit(2);
}
const read = (name) => readFileSync(join(dir, name));
let page = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'index.html'), 'utf8');
// "</script" inside the script would end its element early; "<\/script" means the same in JS.
const code = read('racer.js').toString('utf8').replace(/<\/script/gi, '<\\/script');
const icon = 'data:image/png;base64,' + read('icon-192.png').toString('base64');

// A page from disk has no manifest or worker to offer, and its icon must be inside it.
const replaceOnce = (from, to) => {
  if (!page.includes(from)) throw new Error(`make_single_file: index.html has no '${from}'`);
  page = page.replace(from, to);
};
replaceOnce('<link rel="manifest" href="manifest.webmanifest">\n', '');
replaceOnce('<link rel="icon" href="icon-192.png">', `<link rel="icon" href="${icon}">`);
replaceOnce('<link rel="apple-touch-icon" href="icon-192.png">', `<link rel="apple-touch-icon" href="${icon}">`);
const embedded = `<script>window.racerEmbedded = { wasm: "${read('racer.wasm').toString('base64')}", ` +
                 `data: "${read('racer.data').toString('base64')}" };</script>\n` +
                 `<script id="racer-code" type="text/x-racer">${code}</script>\n`;
// The embedded parts come before the page's own script, which starts the game from them.
const at = page.indexOf('<script>');
if (at < 0) throw new Error("make_single_file: index.html has no '<script>'");
page = page.slice(0, at) + embedded + page.slice(at);
writeFileSync(join(dir, 'racer-single.html'), page);
console.log(`single file: ${join(dir, 'racer-single.html')} (${(page.length / 1e6).toFixed(2)} MB)`);
