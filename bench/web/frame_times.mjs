// Frame times of a race on the phone page, as a player holding the finger down sees them:
// level 3 with the finger held from the start signal, the time between the page's frames
// (requestAnimationFrame) over a stretch of the race, at the device scales asked for
// (software WebGL in headless chromium). Prints the distribution (median, 90th, 99th
// percentile, the share of frames over a 60 Hz frame's deadline), the frame rate, and the
// pixel ratio the game chose for the 3D scene. Figures, not a test: nothing fails on a number.
//
// Usage: node bench/web/frame_times.mjs [DIR] [--scales 3,1] [--seconds 12] [--skip 4]
// (DIR default build/web; --skip: seconds of the race left out first, while the scene's
// density settles; packages from web/tests)
import { args, chromium, dir, median, option, serve } from './page_bench.mjs';

const scales = option('--scales', '3,1').split(',').map(Number);
const seconds = Number(option('--seconds', '12'));
const skip = Number(option('--skip', '4'));
const kDeadlineMs = 1.25 * 1000 / 60;  // a 60 Hz frame with slack for the frame clock's jitter

async function raceFrames(browser, origin, scale) {
  const context = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: scale,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  let started = false;
  const ratios = [];
  page.on('console', (m) => {
    const text = m.text();
    if (text.includes('"RaceStartSignal"')) started = true;
    const ratio = /scene is drawn at ([\d.]+) pixels per point/.exec(text);
    if (ratio) ratios.push(Number(ratio[1]));
  });
  await page.goto(`${origin}/index.html?level=3&trace=-`);
  for (let i = 0; i < 1200 && !started; ++i) await page.waitForTimeout(100);
  const at = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height * 0.7 };
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  const frames = await page.evaluate(([skipMs, spanMs]) => new Promise((done) => {
    const times = [];
    const begin = performance.now();
    const step = (now) => {
      if (now - begin >= skipMs) times.push(now);
      if (now - begin < skipMs + spanMs) requestAnimationFrame(step);
      else done(times);
    };
    requestAnimationFrame(step);
  }), [skip * 1000, seconds * 1000]);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await context.close();
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const at_ = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
  return {
    started, canvas, ratios,
    fps: (1000 * gaps.length) / (frames[frames.length - 1] - frames[0]),
    p50: at_(0.5), p90: at_(0.9), p99: at_(0.99), worst: gaps[gaps.length - 1],
    late: gaps.filter((g) => g > kDeadlineMs).length / gaps.length,
  };
}

const server = await serve(dir);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: option('--chromium', '/usr/bin/chromium'), headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking'],
});
try {
  console.log(`race frame times of ${dir} (level 3, finger held, ${seconds} s after the first ${skip} s of the race, ` +
              'phone page 360x740, software WebGL):');
  for (const scale of scales) {
    const r = await raceFrames(browser, origin, scale);
    const ratio = r.ratios.length ? `scene pixel ratio ${r.ratios.join(' -> ')}` : 'scene at the canvas density throughout';
    console.log(`  device scale ${scale} (canvas ${r.canvas.join('x')}): ${r.fps.toFixed(1)} fps; frame ms median ` +
                `${r.p50.toFixed(1)}, 90% ${r.p90.toFixed(1)}, 99% ${r.p99.toFixed(1)}, worst ${r.worst.toFixed(1)}; ` +
                `${(100 * r.late).toFixed(1)}% over ${kDeadlineMs.toFixed(1)} ms; ${ratio}` +
                `${r.started ? '' : ' (the race never started)'}`);
  }
} finally {
  await browser.close();
  server.close();
}
