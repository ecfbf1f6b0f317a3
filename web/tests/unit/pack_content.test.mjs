// The page's packed levels leave out only the names their reader gives unnamed entries.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { withoutDefaultNames } from '../../pack_content.mjs';

const content = join(new URL('.', import.meta.url).pathname, '../../../content');

// The names the level reader gives: the entry's own, or else its default one.
function namesAsRead(level) {
  const named = (list, nameOf) => (list ?? []).map((e, i) => e.name || nameOf(e, i + 1));
  return {
    turns: named(level.turns, (_, n) => `Turn${n}`),
    arrows: named(level.arrows, (_, n) => `ArrowZone${n}`),
    scenery: named(level.scenery, (p, n) => (p.kind ?? 'Tree') + n),
  };
}

test('only default names are left out', () => {
  const cases = [
    { turns: [{ name: 'Turn1' }, { name: 'Turn2' }], keep: { turns: [false, false] } },
    { turns: [{ name: 'Turn2' }, { name: 'Turn1' }], keep: { turns: [true, true] } },
    { arrows: [{ name: 'ArrowZone1' }, { name: 'Arrow2' }], keep: { arrows: [false, true] } },
    { scenery: [{ name: 'Rock1', kind: 'Rock' }, { name: 'Tree2' }, { name: 'Tree3', kind: 'Rock' }],
      keep: { scenery: [false, false, true] } },
    { turns: [{ from: 3 }], keep: { turns: [false] } },
  ];
  for (const { keep, ...level } of cases) {
    const before = structuredClone(level);
    const packed = withoutDefaultNames(structuredClone(level));
    for (const [list, kept] of Object.entries(keep))
      assert.deepEqual(packed[list].map((e) => 'name' in e), kept.map((k, i) => k && 'name' in before[list][i]),
                       JSON.stringify(before));
    assert.deepEqual(namesAsRead(packed), namesAsRead(before));
  }
  for (const odd of [null, [], 'x', { turns: 'x' }, { scenery: [null, 3] }])
    assert.deepEqual(withoutDefaultNames(structuredClone(odd)), odd);
});

test('every shipped level reads back with the same names once packed', () => {
  const dir = join(content, 'levels');
  const files = readdirSync(dir).filter((f) => f.endsWith('Scene.json'));
  assert.ok(files.length >= 30);
  for (const file of files) {
    const level = JSON.parse(readFileSync(join(dir, file), 'utf8'));
    assert.deepEqual(namesAsRead(withoutDefaultNames(structuredClone(level))), namesAsRead(level), file);
  }
});
