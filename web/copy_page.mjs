// The page as the build serves it: web/index.html without the lines that are only a comment
// of its script (a line whose first characters are //); the rest is kept byte for byte.
// The page has no multi-line strings, so such a line is never part of a string.
//
// Usage: node web/copy_page.mjs SOURCE_HTML OUT_DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error('usage: node web/copy_page.mjs SOURCE_HTML OUT_DIR');
  process.exit(2);
}
const lines = readFileSync(source, 'utf8').split('\n');
writeFileSync(join(out, 'index.html'), lines.filter((line) => !/^\s*\/\//.test(line)).join('\n'));
