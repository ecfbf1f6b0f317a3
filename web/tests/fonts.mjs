// The fonts the page carries are cut down to the glyphs the game shows. This checks the cut
// against the game itself: every character outside plain ASCII that the game's code or
// content writes must have a glyph in both faces, or the player would see "?" there.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { check } from './browser.mjs';

// Code points mapped by a TrueType font's Unicode BMP cmap (platform 3, encoding 1, format 4).
export function mappedCodePoints(font) {
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; ++i)
    if (font.toString('latin1', 12 + i * 16, 16 + i * 16) === 'cmap') cmap = font.readUInt32BE(12 + i * 16 + 8);
  if (cmap < 0) throw new Error('no cmap table');
  const subtables = font.readUInt16BE(cmap + 2);
  for (let i = 0; i < subtables; ++i) {
    const entry = cmap + 4 + i * 8;
    const at = cmap + font.readUInt32BE(entry + 4);
    if (font.readUInt16BE(entry) !== 3 || font.readUInt16BE(entry + 2) !== 1 || font.readUInt16BE(at) !== 4) continue;
    const segments = font.readUInt16BE(at + 6) / 2;
    const ends = at + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2, ranges = deltas + segments * 2;
    const mapped = new Set();
    for (let s = 0; s < segments; ++s) {
      const end = font.readUInt16BE(ends + s * 2), start = font.readUInt16BE(starts + s * 2);
      const delta = font.readInt16BE(deltas + s * 2), range = font.readUInt16BE(ranges + s * 2);
      for (let c = start; c <= end && c !== 0xffff; ++c) {
        const glyph = range === 0 ? (c + delta) & 0xffff
                                  : font.readUInt16BE(ranges + s * 2 + range + (c - start) * 2);
        if (glyph !== 0) mapped.add(c);
      }
    }
    return mapped;
  }
  throw new Error('no Unicode BMP cmap (format 4)');
}

function* sourceFiles(dir) {
  for (const entry of readdirSync(dir)) {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) yield* sourceFiles(path);
    else if (/\.(cpp|h|json)$/.test(entry)) yield path;
  }
}

// Characters above ASCII inside the string literals of the game's sources and its content.
export function shownCharacters(repo) {
  const found = new Map();  // character -> first file it is in
  for (const folder of ['engine', 'framework', 'game', 'app', 'content'])
    for (const file of sourceFiles(join(repo, folder))) {
      const text = readFileSync(file, 'utf8');
      const literals = file.endsWith('.json') ? [text] : text.match(/"(?:[^"\\\n]|\\.)*"/g) ?? [];
      for (const literal of literals)
        for (const c of literal)
          if (c.codePointAt(0) > 0x7e && !found.has(c)) found.set(c, file.slice(repo.length + 1));
    }
  return found;
}

export function checkFontGlyphs({ repo, fontDir }) {
  const shown = shownCharacters(repo);
  for (const face of ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']) {
    const mapped = mappedCodePoints(readFileSync(join(fontDir, face)));
    const missing = [...shown].filter(([c]) => !mapped.has(c.codePointAt(0)));
    check(missing.length === 0 && mapped.has(0x3f),
          `fonts: ${face} (${mapped.size} glyphs) has every character the game shows (${shown.size} beyond ASCII` +
          `${missing.length ? '; missing: ' + missing.map(([c, f]) => `'${c}' from ${f}`).join(', ') : ''})`);
  }
}
