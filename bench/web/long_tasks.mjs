// The page's longest tasks while it starts, as a phone's browser sees them: the long-task
// observer (every task over 50 ms) from navigation to the first screen of a first visit and
// to the first race frame of a return visit (?level=3), at normal CPU speed and with the CPU
// throttled 4x (a mid-range phone) by DevTools. Prints the longest task, the count and the
// total of long tasks for each, against the goals of 200 ms at 1x and 400 ms at 4x.
// Usage: node bench/web/long_tasks.mjs [DIR]   (DIR default build/web; packages from web/tests)
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, '..', '..', 'web', 'tests');
const { chromium } = createRequire(join(tests, 'package.json'))('playwright-core');
const { serve } = await import(join(tests, 'static_server.mjs'));

const dir = resolve(process.argv[2] ?? 'build/web');
const phone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const kGoalMs = { 1: 200, 4: 400 };

// Long tasks from navigation until a trace record the predicate accepts, plus a second for
// the frames right after it.
async function longTasks(browser, url, throttle, until) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.racerLongTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.racerLongTasks.push({ start: entry.startTime, ms: entry.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  let reached = false;
  page.on('console', (m) => {
    if (m.text().includes(until)) reached = true;
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(url);
  for (let i = 0; i < 1800 && !reached; ++i) await page.waitForTimeout(100);
  await page.waitForTimeout(1000);
  const tasks = await page.evaluate(() => window.racerLongTasks);
  await context.close();
  return { reached, tasks };
}

const server = await serve(dir);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking'],
});
let met = true;
try {
  for (const throttle of [1, 4]) {
    for (const visit of [
      { name: 'first visit to the first screen', url: `${origin}/index.html?trace=-`, until: '"LevelLoadedSignal"' },
      { name: 'return visit to the first race frame', url: `${origin}/index.html?level=3&trace=-`, until: '"RaceCountdownSignal"' },
    ]) {
      const { reached, tasks } = await longTasks(browser, visit.url, throttle, visit.until);
      const longest = Math.max(0, ...tasks.map((t) => t.ms));
      const total = tasks.reduce((n, t) => n + t.ms, 0);
      const ok = reached && longest <= kGoalMs[throttle];
      met &&= ok;
      console.log(`${throttle}x CPU, ${visit.name}: longest task ${longest.toFixed(0)} ms (goal ${kGoalMs[throttle]}: ` +
                  `${ok ? 'met' : 'not met'}), ${tasks.length} long tasks, ${total.toFixed(0)} ms in all` +
                  `${reached ? '' : ' (the mark was never reached)'}; the longest: ` +
                  tasks.sort((a, b) => b.ms - a.ms).slice(0, 4).map((t) => `${t.ms.toFixed(0)} ms at ${t.start.toFixed(0)}`).join(', '));
    }
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(met ? 0 : 1);
