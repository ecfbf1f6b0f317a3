// What the page benchmarks share: headless chromium (playwright-core), the browser tests'
// static server and their keeper of cores, all from web/tests (npm ci there); the command
// line's options; the build folder it names (the first word that is not an option or its
// value; default build/web).
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const tests = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'tests');
export const { chromium } = createRequire(join(tests, 'package.json'))('playwright-core');
export const { serve } = await import(join(tests, 'static_server.mjs'));
// The browser's threads stay on the cores this benchmark was given (web/tests/cores.mjs).
(await import(join(tests, 'cores.mjs'))).keepOnOurCores();

export const args = process.argv.slice(2);
export const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
export const dir = resolve(args.find((a, i) => !a.startsWith('--') && !args[i - 1]?.startsWith('--')) ?? 'build/web');
export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
