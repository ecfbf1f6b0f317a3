// Lighthouse's mobile audit of the page (its default profile: a mid-range phone, 4x CPU
// throttling, a slow 4G link, simulated), run on Debian's chromium against build/web served
// compressed as in production (web/tests/static_server.mjs). Prints Performance,
// Accessibility and Best practices with the audits that cost the most, against the goals of
// 90, 95 and 100. Software WebGL here makes each frame far slower than a phone's GPU would,
// which Performance counts in its blocking time.
// Usage: node bench/web/lighthouse.mjs [DIR] [--query ?level=3] [--save REPORT.json]
// (DIR default build/web; install Lighthouse once: cd bench/web/lighthouse && npm ci)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const requireHere = createRequire(join(here, 'lighthouse', 'package.json'));
const { default: lighthouse } = await import(requireHere.resolve('lighthouse'));
const { serve } = await import(join(here, '..', '..', 'web', 'tests', 'static_server.mjs'));

const args = process.argv.slice(2);
const query = args.includes('--query') ? args[args.indexOf('--query') + 1] : '';
const save = args.includes('--save') ? args[args.indexOf('--save') + 1] : '';
const dir = resolve(args.find((a, i) => !a.startsWith('--') && !['--query', '--save'].includes(args[i - 1])) ?? 'build/web');
const kGoals = { performance: 90, accessibility: 95, 'best-practices': 100 };

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/index.html${query}`;
// Chromium with its DevTools port on loopback for Lighthouse to drive (a port of its own, so
// runs on one machine do not meet). No sandbox, as playwright runs it too: tools here run as root.
const kPort = 9222 + (process.pid % 500);
const profile = mkdtempSync(join(tmpdir(), 'racer-lighthouse-'));
const chrome = spawn('/usr/bin/chromium', [
  '--headless=new', `--remote-debugging-port=${kPort}`, '--remote-debugging-address=127.0.0.1', `--user-data-dir=${profile}`,
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
  '--no-first-run', '--no-sandbox', 'about:blank'], { stdio: 'ignore' });
for (let i = 0; i < 100; ++i) {
  try {
    if ((await fetch(`http://127.0.0.1:${kPort}/json/version`)).ok) break;
  } catch {}
  await new Promise((r) => setTimeout(r, 100));
}
let met = true;
try {
  const result = await lighthouse(url, { port: kPort, output: 'json', logLevel: 'error',
                                         onlyCategories: Object.keys(kGoals) });
  const { categories, audits } = result.lhr;
  if (save) writeFileSync(save, JSON.stringify(result.lhr));
  for (const [id, goal] of Object.entries(kGoals)) {
    const category = categories[id];
    const score = Math.round((category.score ?? 0) * 100);
    met &&= score >= goal;
    console.log(`${category.title}: ${score} (goal ${goal}: ${score >= goal ? 'met' : 'not met'})`);
    const findings = category.auditRefs
      .map((ref) => ({ ref, audit: audits[ref.id] }))
      .filter(({ audit }) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative')
      .sort((a, b) => b.ref.weight * (1 - b.audit.score) - a.ref.weight * (1 - a.audit.score))
      .slice(0, 5);
    for (const { audit } of findings)
      console.log(`  - ${audit.title}${audit.displayValue ? ' (' + audit.displayValue + ')' : ''}`);
  }
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index', 'long-tasks'])
    if (audits[id]) console.log(`${audits[id].title}: ${audits[id].displayValue ?? ''}`);
  // What the blocking time comes from: the longest tasks, as Lighthouse estimates them for
  // its phone (4x CPU).
  const tasks = (audits['long-tasks']?.details?.items ?? []).slice(0, 6);
  if (tasks.length)
    console.log(`  the longest tasks: ${tasks.map((t) => `${Math.round(t.duration)} ms at ${Math.round(t.startTime)}`).join(', ')}`);
} finally {
  const exited = new Promise((done) => chrome.once('exit', done));
  chrome.kill();
  await exited;
  server.close();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
process.exit(met ? 0 : 1);
