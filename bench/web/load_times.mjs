// Load-time and frame-rate figures of the web build in headless chromium, from a local
// server: time from opening the page to its first drawn frame and to the first frame of a
// race (median of five fresh loads each), and frames per second during a race on a
// phone-sized page with the finger held. Figures, not a test: nothing here fails on a number.
//
// Usage: node bench/web/load_times.mjs [DIR] [--runs N] [--chromium PATH] [--no-worker]
// (DIR default build/web; playwright-core comes from web/tests/node_modules: run
// web/tests/run-smoke.sh once, or npm ci there)
import { args, chromium, dir, median, option, serve } from './page_bench.mjs';
import { measure } from './web_size.mjs';

const runs = Number(option('--runs', '5'));

// --no-worker: the page's service worker is kept from installing (its first-visit caching
// otherwise shares the start-up with the game).
const phone = { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                serviceWorkers: args.includes('--no-worker') ? 'block' : 'allow' };

// Milliseconds from navigation to the first trace record that satisfies the predicate,
// clocked inside the page (performance.now() counts from the navigation).
async function timeTo(browser, url, predicateSource) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript((source) => {
    const accept = new Function('r', `return (${source})(r);`);
    const log = console.log.bind(console);
    window.__racerMark = null;
    console.log = (text, ...rest) => {
      if (window.__racerMark === null && typeof text === 'string' && text.startsWith('{')) {
        try {
          if (accept(JSON.parse(text))) window.__racerMark = performance.now();
        } catch {}
      }
      log(text, ...rest);
    };
  }, predicateSource);
  await page.goto(url);
  await page.waitForFunction(() => window.__racerMark !== null, null, { timeout: 120000 });
  const ms = await page.evaluate(() => window.__racerMark);
  await context.close();
  return ms;
}

async function raceFramesPerSecond(browser, origin) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  let started = false;
  page.on('console', (m) => {
    if (m.text().includes('"RaceStartSignal"')) started = true;
  });
  await page.goto(`${origin}/index.html?level=3&trace=-`);
  for (let i = 0; i < 1200 && !started; ++i) await page.waitForTimeout(100);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height * 0.7 };
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: box.x, y: box.y, id: 1 }] });
  const fps = await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const begin = performance.now();
    const count = () => {
      ++frames;
      if (performance.now() - begin < 5000) requestAnimationFrame(count);
      else done((frames * 1000) / (performance.now() - begin));
    };
    requestAnimationFrame(count);
  }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await context.close();
  return fps;
}

const server = await serve(dir);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: option('--chromium', '/usr/bin/chromium'),
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
         '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic'],
});
try {
  const firstFrame = [], firstRace = [];
  for (let i = 0; i < runs; ++i) {
    // The first frame: the first record of frame 1 (the boot's first step has been drawn).
    firstFrame.push(await timeTo(browser, `${origin}/index.html?trace=-`, '(r) => r.frame >= 1'));
    // The first race frame: the race scene has loaded (a stored level is where a visit starts).
    firstRace.push(await timeTo(browser, `${origin}/index.html?trace=-&level=3`,
                                "(r) => r.scene === 'loaded' && /^Level\\d+Scene$/.test(r.name)"));
  }
  const fps = await raceFramesPerSecond(browser, origin);
  const size = measure(dir);
  console.log(`web figures for ${dir} (headless chromium, software WebGL, local server, ${runs} loads each):`);
  console.log(`  download          ${(size.total / 1e6).toFixed(3)} MB, gzip ${(size.totalGzip / 1e6).toFixed(3)} MB`);
  console.log(`  first frame       median ${median(firstFrame).toFixed(0)} ms  (${firstFrame.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  first race frame  median ${median(firstRace).toFixed(0)} ms  (${firstRace.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  race on a phone-sized page (360x740 at 2x): ${fps.toFixed(1)} frames per second`);
} finally {
  await browser.close();
  server.close();
}
