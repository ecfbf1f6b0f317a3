// The content as the page packs it: every JSON file without its layout whitespace (the
// readers see the same values), a level's names left out where they are the ones its reader
// gives unnamed entries, the READMEs left out, anything else copied as it is.
//
// Usage: node web/pack_content.mjs CONTENT_DIR OUT_DIR STAMP_FILE
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';


// A level without the names its reader would give anyway: turn n is "Turn<n>", arrow zone n
// "ArrowZone<n>", scenery piece n "<its kind><n>" (counting from 1; a piece's kind is "Tree"
// when it has none).
export function withoutDefaultNames(level) {
  const drop = (list, nameOf) => {
    if (!Array.isArray(list)) return;
    list.forEach((entry, i) => {
      if (entry && typeof entry === 'object' && !Array.isArray(entry) && entry.name === nameOf(entry, i + 1))
        delete entry.name;
    });
  };
  if (level && typeof level === 'object' && !Array.isArray(level)) {
    drop(level.turns, (_, n) => `Turn${n}`);
    drop(level.arrows, (_, n) => `ArrowZone${n}`);
    drop(level.scenery, (piece, n) => (typeof piece.kind === 'string' ? piece.kind : 'Tree') + n);
  }
  return level;
}
const isLevel = (file) => /[\\/]levels[\\/][^\\/]+Scene\.json$/.test(file);

function pack(from, to) {
  mkdirSync(to, { recursive: true });
  for (const entry of readdirSync(from, { withFileTypes: true })) {
    const src = join(from, entry.name), dst = join(to, entry.name);
    if (entry.isDirectory()) {
      pack(src, dst);
    } else if (entry.name.endsWith('.md')) {
      continue;
    } else if (entry.name.endsWith('.json')) {
      const text = readFileSync(src, 'utf8');
      let value;
      try {
        value = JSON.parse(text);
      } catch {
        copyFileSync(src, dst);  // the game names what is wrong with it; pack it as it is
        continue;
      }
      writeFileSync(dst, JSON.stringify(isLevel(src) ? withoutDefaultNames(value) : value));
    } else {
      copyFileSync(src, dst);
    }
  }
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  const [source, out, stamp] = process.argv.slice(2);
  if (!source || !out || !stamp) {
    console.error('usage: node web/pack_content.mjs CONTENT_DIR OUT_DIR STAMP_FILE');
    process.exit(2);
  }
  rmSync(out, { recursive: true, force: true });
  pack(source, out);
  writeFileSync(stamp, '');
}
