// Shortens the variable and function names of the linked racer.js in place: the compiler's
// own pass only strips its layout, and its names are a fifth of the file. Property names and
// strings stay as they are, so everything reached as Module["..."] keeps working; only
// `Module` itself is kept among the top-level names, since the page shell defines it.
// Parsing is node-acorn's, renaming and printing the terser bundled with the web compiler.
//
// Usage: node web/minify_js.mjs FILE.js TERSER_JS   (needs NODE_PATH=/usr/share/nodejs)
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const [file, terserPath] = process.argv.slice(2);
if (!file || !terserPath) {
  console.error('minify_js: usage: node web/minify_js.mjs FILE.js TERSER_JS');
  process.exit(2);
}
const require = createRequire(import.meta.url);
const acorn = require('acorn');
const terser = require(terserPath);

// Names other scripts of the page reach in racer.js's global scope.
const kKeptNames = ['Module'];

const source = readFileSync(file, 'utf8');
let tree;
try {
  tree = terser.AST_Node.from_mozilla_ast(acorn.parse(source, { ecmaVersion: 2021 }));
} catch (e) {
  const at = e.loc ? `:${e.loc.line}:${e.loc.column}` : '';
  console.error(`minify_js: ${file}${at}: cannot parse the script: ${e.message}`);
  process.exit(1);
}
tree.figure_out_scope({});
// Shorter names for the most frequent characters first: better for gzip as well.
tree.compute_char_frequency({});
tree.mangle_names({ toplevel: true, reserved: kKeptNames });
const result = tree.print_to_string({ beautify: false });
writeFileSync(file, result);
console.log(`minify_js: ${file}: ${source.length} -> ${result.length} bytes`);
