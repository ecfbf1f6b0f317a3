// Browser smoke test of the web build: serves build/web on 127.0.0.1, opens the game in
// Debian's chromium (headless, through playwright-core), and checks on a desktop-sized page
// and on a phone-sized touch page that
//   - the runtime starts and the game loads its first level (read from its trace lines),
//   - the canvas keeps a 9:16 portrait box on the desktop and fills the phone's screen, with
//     as many pixels as the device pixel ratio asks for,
//   - a hold on the canvas (mouse, then touch) reaches the game as the finger,
//   - the frame is really drawn (the screenshot's canvas area is not one flat colour),
//   - the stored settings land in local storage under the game's key, and a stored level
//     number is where the game starts after a reload.
// Screenshots go to the folder given by --out (default: build/web-smoke/).
//
// Usage: node smoke.mjs [--web DIR] [--out DIR] [--chromium PATH] [--seconds S]
// Exit code 0 when every check passed, 1 otherwise.
import { mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const webDir = resolve(option('--web', join(repo, 'build', 'web')));
const outDir = resolve(option('--out', join(repo, 'build', 'web-smoke')));
const chromiumPath = option('--chromium', '/usr/bin/chromium');
// How long the page may take to load its first level; the software WebGL here is slow.
const loadTimeoutMs = Number(option('--seconds', '90')) * 1000;

// The stored-settings key of the web build (engine/storage/data_dir.h) and the level key.
const kStorageKey = 'tessarin-racer/prefs';
const kLevelKey = 'CurrentLevelNumber';

// Decodes the 8-bit, non-interlaced RGB/RGBA PNGs that chromium's screenshots are.
function decodePng(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let offset = 8, width = 0, height = 0, channels = 0;
  const chunks = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      chunks.push(data);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = (line[x] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      pixels[(y * width + x) * 4 + 0] = line[x * channels + 0];
      pixels[(y * width + x) * 4 + 1] = line[x * channels + 1];
      pixels[(y * width + x) * 4 + 2] = line[x * channels + 2];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// How varied the picture is: distinct colours (4 bits a channel) and the share of the
// most common one. A blank or cleared canvas has one colour covering nearly everything.
function colourStats({ width, height, pixels }) {
  const counts = new Map();
  for (let i = 0; i < width * height; ++i) {
    const key = ((pixels[i * 4] >> 4) << 8) | ((pixels[i * 4 + 1] >> 4) << 4) | (pixels[i * 4 + 2] >> 4);
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  let top = 0;
  for (const n of counts.values()) top = Math.max(top, n);
  return { distinct: counts.size, topShare: top / (width * height) };
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// Opens the game on one kind of device and runs the checks; returns when done.
async function runOn(browser, origin, device) {
  const context = await browser.newContext(device.context);
  const page = await context.newPage();
  const traceLines = [];
  const problems = [];
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('{')) traceLines.push(text);
    else console.log(`  [${device.name} page] ${text}`);
  });
  page.on('pageerror', (error) => problems.push(String(error)));

  const traced = (predicate) => traceLines.some((line) => {
    try {
      return predicate(JSON.parse(line));
    } catch {
      return false;
    }
  });

  const waitFor = async (predicate, ms) => {
    for (const end = Date.now() + ms; Date.now() < end && problems.length === 0 && !predicate();)
      await page.waitForTimeout(100);
  };
  await page.goto(`${origin}/index.html?trace=-`);
  await waitFor(() => traced((r) => r.signal === 'LevelLoadedSignal'), loadTimeoutMs);
  check(problems.length === 0, `${device.name}: no uncaught error in the page${problems.length ? ': ' + problems.join('; ') : ''}`);
  check(traced((r) => r.signal === 'LevelLoadedSignal'), `${device.name}: the first level loads (LevelLoadedSignal traced)`);

  // The layout: a 9:16 box centred on the desktop, the whole screen on the phone, and the
  // drawing buffer at the device's pixel density.
  const box = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixelWidth: c.width, pixelHeight: c.height,
             dpr: window.devicePixelRatio, innerWidth: window.innerWidth, innerHeight: window.innerHeight };
  });
  console.log(`  ${device.name}: canvas ${box.width}x${box.height} CSS px at (${box.x}, ${box.y}), ` +
              `${box.pixelWidth}x${box.pixelHeight} pixels, page ${box.innerWidth}x${box.innerHeight}, dpr ${box.dpr}`);
  if (device.fullScreen) {
    check(Math.abs(box.width - box.innerWidth) <= 1 && Math.abs(box.height - box.innerHeight) <= 1,
          `${device.name}: the canvas fills the screen`);
  } else {
    check(Math.abs(box.width / box.height - 9 / 16) < 0.01, `${device.name}: the canvas is a 9:16 portrait box`);
    check(Math.abs(box.height - box.innerHeight) <= 1, `${device.name}: the canvas is as tall as the page`);
    check(Math.abs(box.x + box.width / 2 - box.innerWidth / 2) <= 1, `${device.name}: the canvas is centred`);
  }
  check(Math.abs(box.pixelWidth - Math.round(box.width * box.dpr)) <= 1 &&
        Math.abs(box.pixelHeight - Math.round(box.height * box.dpr)) <= 1,
        `${device.name}: the drawing buffer has the device's pixel density`);

  await page.screenshot({ path: join(outDir, `${device.name}-loaded.png`) });

  // The finger: once the race has started, hold the middle of the canvas. Nobody steers, so
  // a car held at full throttle flies off the first turn: a CarFailSignal proves the hold
  // reached the game (an untouched car stands still on the start line).
  const count = (name) => traceLines.filter((line) => line.includes(`"signal":"${name}"`)).length;
  await waitFor(() => count('RaceStartSignal') > 0, 20000);
  check(count('RaceStartSignal') > 0, `${device.name}: the race starts after its countdown`);
  const failsBefore = count('CarFailSignal');
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  let release;
  if (device.touch) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: cx, y: cy, id: 1 }] });
    release = () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } else {
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    release = () => page.mouse.up();
  }
  await page.waitForTimeout(2000);
  await page.screenshot({ path: join(outDir, `${device.name}-holding.png`) });
  await waitFor(() => count('CarFailSignal') > failsBefore, 30000);
  await release();
  check(count('CarFailSignal') > failsBefore,
        `${device.name}: holding the ${device.touch ? 'touch' : 'mouse button'} drives the car off the first turn`);
  await page.waitForTimeout(1500);

  // The frame is drawn: the canvas area of the screenshot is varied, not a flat fill.
  const shot = await page.screenshot({ path: join(outDir, `${device.name}.png`) });
  const image = decodePng(shot);
  const scale = image.width / box.innerWidth;
  const crop = { width: Math.floor(box.width * scale), height: Math.floor(box.height * scale), pixels: null };
  crop.pixels = Buffer.alloc(crop.width * crop.height * 4);
  const left = Math.floor(box.x * scale), top = Math.floor(box.y * scale);
  for (let y = 0; y < crop.height; ++y)
    image.pixels.copy(crop.pixels, y * crop.width * 4, ((top + y) * image.width + left) * 4,
                      ((top + y) * image.width + left + crop.width) * 4);
  const stats = colourStats(crop);
  console.log(`  ${device.name}: ${stats.distinct} distinct colours, the most common covers ${(stats.topShare * 100).toFixed(1)}%`);
  check(stats.distinct >= 16 && stats.topShare < 0.9, `${device.name}: the canvas shows a drawn frame`);

  // Stored settings: the game's key holds JSON with the level number once a level loaded.
  const stored = await page.evaluate((key) => window.localStorage.getItem(key), kStorageKey);
  let values = null;
  try {
    values = JSON.parse(stored);
  } catch {
    values = null;
  }
  check(values !== null && JSON.stringify(values).includes(kLevelKey),
        `${device.name}: local storage holds the stored settings under '${kStorageKey}' (${stored})`);

  check(problems.length === 0, `${device.name}: still no uncaught error after the hold`);

  // And the game reads them back: a stored level number is where the next visit starts.
  if (device.reload) {
    await page.evaluate(([key, level]) => window.localStorage.setItem(key, JSON.stringify({ ints: { [level]: 2 } })),
                        [kStorageKey, kLevelKey]);
    traceLines.length = 0;
    await page.reload();
    await waitFor(() => traced((r) => r.signal === 'LevelLoadedSignal'), loadTimeoutMs);
    check(traced((r) => r.signal === 'LevelLoadedSignal' && r.data?.LevelNumber === 2),
          `${device.name}: after a reload the game starts from the level stored in local storage (level 2)`);
    await page.screenshot({ path: join(outDir, `${device.name}-level2.png`) });
  }
  await context.close();
}

async function main() {
  for (const file of ['index.html', 'racer.js', 'racer.wasm', 'racer.data'])
    if (!existsSync(join(webDir, file))) throw new Error(`${join(webDir, file)} is missing: build the web preset first`);
  await mkdir(outDir, { recursive: true });
  const server = await serve(webDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // No GPU here: WebGL 2 runs on chromium's software rasteriser.
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
  });
  try {
    await runOn(browser, origin, {
      name: 'desktop',
      context: { viewport: { width: 1000, height: 720 }, deviceScaleFactor: 1 },
      fullScreen: false,
      touch: false,
      reload: true,
    });
    await runOn(browser, origin, {
      name: 'phone',
      context: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      fullScreen: true,
      touch: true,
      reload: false,
    });
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`web smoke: ${failures.length === 0 ? 'passed' : failures.length + ' check(s) failed'}; screenshots in ${outDir}`);
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => process.exit(code), (error) => {
  console.error(`web smoke: ${error.stack ?? error}`);
  process.exit(1);
});
