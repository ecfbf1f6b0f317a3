// Where the bytes of a wasm file are: the size of every section, and the code's function
// bodies summed by group (the first part of each function's name). The wasm must carry a
// name section: link a scratch copy with --profiling-funcs (names kept, code as shipped).
// Names are demangled with llvm-cxxfilt or c++filt where one is on the PATH.
//
// Usage: node bench/web/wasm_sizes.mjs FILE.wasm [--top N] [--depth D] [--grep REGEX]
//   --top N     groups (and functions) to list, the largest first (default 40)
//   --depth D   how many '::'-parts of a name make its group (default 2)
//   --grep RE   list the functions whose name matches RE instead of the groups
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';

function reader(bytes, start, end) {
  let at = start;
  const r = {
    get at() { return at; },
    set at(v) { at = v; },
    done: () => at >= end,
    byte() {
      if (at >= end) throw new Error(`truncated at byte ${at} (a section or entry runs past its end)`);
      return bytes[at++];
    },
    u32() {
      let result = 0, shift = 0, b;
      do {
        b = r.byte();
        result += (b & 0x7f) * 2 ** shift;
        shift += 7;
      } while (b & 0x80);
      return result;
    },
    name() {
      const n = r.u32();
      if (at + n > end) throw new Error(`truncated at byte ${at} (a name runs past its section)`);
      const s = bytes.subarray(at, at + n).toString('utf8');
      at += n;
      return s;
    },
  };
  return r;
}

const kSectionNames = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export', 'start',
  'element', 'code', 'data', 'datacount', 'tag'];

export function readWasm(bytes) {
  if (bytes.length < 8 || bytes.readUInt32LE(0) !== 0x6d736100) throw new Error('not a wasm file (no \\0asm at its start)');
  const sections = [];
  const bodies = []; // code section order
  const names = new Map();
  let importedFunctions = 0;
  const top = reader(bytes, 8, bytes.length);
  while (!top.done()) {
    const id = top.byte();
    const size = top.u32();
    const start = top.at;
    if (start + size > bytes.length) throw new Error(`truncated: section ${id} at byte ${start} runs past the file's end`);
    const s = reader(bytes, start, start + size);
    let label = kSectionNames[id] ?? `section ${id}`;
    if (id === 0) {
      const customName = s.name();
      label = `custom "${customName}"`;
      if (customName === 'name') {
        while (!s.done()) {
          const sub = s.byte();
          const subSize = s.u32();
          const subEnd = s.at + subSize;
          if (sub === 1) {
            for (let n = s.u32(); n > 0; n--) names.set(s.u32(), s.name());
          }
          s.at = subEnd;
        }
      }
    } else if (id === 2) {
      for (let n = s.u32(); n > 0; n--) {
        s.name();
        s.name();
        const kind = s.byte();
        if (kind === 0) { s.u32(); importedFunctions++; }
        else if (kind === 1) { s.byte(); const f = s.byte(); s.u32(); if (f & 1) s.u32(); }
        else if (kind === 2) { const f = s.byte(); s.u32(); if (f & 1) s.u32(); }
        else if (kind === 3) { s.byte(); s.byte(); }
        else if (kind === 4) { s.byte(); s.u32(); }
        else throw new Error(`import kind ${kind} not known`);
      }
    } else if (id === 10) {
      for (let n = s.u32(); n > 0; n--) {
        const bodySize = s.u32();
        bodies.push(bodySize + 1); // with its size prefix, near enough
        s.at += bodySize;
      }
    }
    sections.push({ label, size });
    top.at = start + size;
  }
  const functions = bodies.map((size, i) => ({ name: names.get(importedFunctions + i) ?? `#${importedFunctions + i}`, size }));
  return { sections, functions };
}

function demangle(names) {
  for (const tool of ['llvm-cxxfilt', 'c++filt']) {
    try {
      const out = execFileSync(tool, [], { input: names.join('\n'), maxBuffer: 1 << 28 }).toString().split('\n');
      if (out.length >= names.length) return out.slice(0, names.length);
    } catch {
      // next tool
    }
  }
  return names;
}

// The first `depth` '::'-parts of a demangled name, without template arguments, parameters
// and return type.
export function groupOf(name, depth) {
  let plain = '', nest = 0;
  for (const c of name) {
    if (c === '<' || c === '(') nest++;
    else if (c === '>' || c === ')') nest--;
    else if (nest === 0) plain += c;
  }
  plain = plain.replace(/^.* (?=[^ ]*::)/, ''); // drop a return type
  return plain.split('::').slice(0, depth).join('::').trim() || name;
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) {
  const args = process.argv.slice(2);
  const option = (flag, fallback) => {
    const at = args.indexOf(flag);
    return at < 0 ? fallback : args.splice(at, 2)[1];
  };
  const topN = Number(option('--top', 40));
  const depth = Number(option('--depth', 2));
  const pattern = option('--grep', null);
  if (args.length !== 1) {
    console.error('usage: node bench/web/wasm_sizes.mjs FILE.wasm [--top N] [--depth D] [--grep REGEX]');
    process.exit(2);
  }
  let wasm;
  try {
    wasm = readWasm(readFileSync(args[0]));
  } catch (e) {
    console.error(`wasm_sizes: ${args[0]}: ${e.message}`);
    process.exit(1);
  }
  const { sections, functions } = wasm;
  const demangled = demangle(functions.map((f) => f.name));
  functions.forEach((f, i) => (f.name = demangled[i]));
  const kb = (n) => (n / 1e3).toFixed(1).padStart(8) + ' kB';
  console.log('sections:');
  for (const s of sections) console.log(`  ${s.label.padEnd(28)}${kb(s.size)}`);
  const code = functions.reduce((n, f) => n + f.size, 0);
  if (pattern) {
    const re = new RegExp(pattern);
    const hits = functions.filter((f) => re.test(f.name)).sort((a, b) => b.size - a.size);
    console.log(`functions matching /${pattern}/: ${hits.length}, ${kb(hits.reduce((n, f) => n + f.size, 0))}`);
    for (const f of hits.slice(0, topN)) console.log(`${kb(f.size)}  ${f.name.slice(0, 160)}`);
  } else {
    const groups = new Map();
    for (const f of functions) {
      const g = groupOf(f.name, depth);
      const entry = groups.get(g) ?? { size: 0, count: 0 };
      entry.size += f.size;
      entry.count++;
      groups.set(g, entry);
    }
    console.log(`code: ${functions.length} functions, ${kb(code)}; largest groups:`);
    for (const [g, e] of [...groups].sort((a, b) => b[1].size - a[1].size).slice(0, topN))
      console.log(`${kb(e.size)}  ${String(e.count).padStart(5)}  ${g.slice(0, 140)}`);
  }
}
