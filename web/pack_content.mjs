// The content as the page packs it: every JSON file without its layout whitespace (the
// readers see the same values), the READMEs left out, anything else copied as it is.
//
// Usage: node web/pack_content.mjs CONTENT_DIR OUT_DIR STAMP_FILE
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, out, stamp] = process.argv.slice(2);
if (!source || !out || !stamp) {
  console.error('usage: node web/pack_content.mjs CONTENT_DIR OUT_DIR STAMP_FILE');
  process.exit(2);
}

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
      writeFileSync(dst, JSON.stringify(value));
    } else {
      copyFileSync(src, dst);
    }
  }
}

rmSync(out, { recursive: true, force: true });
pack(source, out);
writeFileSync(stamp, '');
