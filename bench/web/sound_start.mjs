// Start-up work of the web build's sound, in headless chromium: the game's log line once
// every sound is made (the longest single piece of work and the total, on the game's
// thread, spread over frames), and the time from opening the page to its first drawn frame,
// at normal CPU speed and with the CPU throttled 4x (DevTools' Emulation.setCPUThrottlingRate).
// Figures, not a test. Usage: node bench/web/sound_start.mjs [DIR] [--runs N] [--chromium PATH]
// (DIR default build/web; playwright-core from web/tests/node_modules: npm ci there)
import { args, chromium, dir, median, option, serve } from './page_bench.mjs';

const runs = Number(option('--runs', '3'));
const phone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                serviceWorkers: 'block' };

// One fresh load: ms to the first frame's record, and the sound line's figures.
async function load(browser, url, throttle) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  let firstFrame = null, sound = null;
  const opened = Date.now();
  page.on('console', (m) => {
    const text = m.text();
    if (firstFrame === null && text.startsWith('{') && text.includes('"frame"')) firstFrame = Date.now() - opened;
    const found = text.match(/the longest piece ([\d.]+) ms, all ([\d.]+) ms/);
    if (found) sound = { longest: Number(found[1]), all: Number(found[2]) };
  });
  await page.goto(url);
  for (let i = 0; i < 1200 && sound === null; ++i) await page.waitForTimeout(100);
  await context.close();
  return { firstFrame, ...sound };
}

const server = await serve(dir);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: option('--chromium', '/usr/bin/chromium'),
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--no-first-run'],
});
try {
  for (const throttle of [1, 4]) {
    const results = [];
    for (let i = 0; i < runs; ++i) results.push(await load(browser, `${origin}/index.html?trace=-&level=3`, throttle));
    const pick = (key) => median(results.map((r) => r[key] ?? NaN));
    console.log(`CPU x${throttle}: sounds made in pieces, the longest ${pick('longest').toFixed(1)} ms, ` +
                `all ${pick('all').toFixed(1)} ms; first frame ${pick('firstFrame')} ms ` +
                `(median of ${runs}: ${results.map((r) => `${r.longest}/${r.all}`).join(', ')})`);
  }
} finally {
  await browser.close();
  server.close();
}
