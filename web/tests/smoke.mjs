// Browser smoke test of the web build: serves build/web on 127.0.0.1, opens the game in
// Debian's chromium (headless, through playwright-core), and checks on a desktop-sized page
// and on a phone-sized touch page that
//   - the runtime starts and the game loads its first level (read from its trace lines),
//   - the canvas keeps a 9:16 portrait box on the desktop and fills the phone's screen, with
//     as many pixels as the device pixel ratio asks for,
//   - a hold on the canvas (mouse on the desktop, a touch on the phone) drives the car of a
//     race, and a hold in the top-left corner opens the debug console (positions map right),
//   - the frame is really drawn (the screenshot's canvas area is not one flat colour),
//   - the stored settings land in local storage under the game's key, and a stored level
//     number is where the game starts after a reload.
// Screenshots go to the folder given by --out (default: build/web-smoke/).
//
// Usage: node smoke.mjs [--web DIR] [--out DIR] [--chromium PATH] [--seconds S] [--race-scene NAME]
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
// A race scene of the build list, loaded directly for the finger checks.
const raceScene = option('--race-scene', 'Level1Scene');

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

// How varied the picture is: distinct colours (4 bits a channel), the share of the most
// common one, and the mean brightness (0..255). A blank or cleared canvas has one colour
// covering nearly everything.
function colourStats({ width, height, pixels }) {
  const counts = new Map();
  let brightness = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[i * 4], g = pixels[i * 4 + 1], b = pixels[i * 4 + 2];
    const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    counts.set(key, (counts.get(key) ?? 0) + 1);
    brightness += 0.299 * r + 0.587 * g + 0.114 * b;
  }
  let top = 0;
  for (const n of counts.values()) top = Math.max(top, n);
  return { distinct: counts.size, topShare: top / (width * height), brightness: brightness / (width * height) };
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// One page of the game on one kind of device: its trace lines, errors and pointer.
class GamePage {
  constructor(context, page, device) {
    this.context = context;
    this.page = page;
    this.device = device;
    this.trace = [];
    this.lines = [];  // the page's console lines that are not trace records
    this.problems = [];
    page.on('console', (message) => {
      const text = message.text();
      if (text.startsWith('{')) {
        try {
          this.trace.push(JSON.parse(text));
        } catch {
          // not a trace line after all
        }
      } else {
        this.lines.push(text);
        console.log(`  [${device.name} page] ${text}`);
      }
    });
    page.on('pageerror', (error) => this.problems.push(String(error)));
  }

  static async open(browser, device) {
    const context = await browser.newContext(device.context);
    return new GamePage(context, await context.newPage(), device);
  }

  signals(name) {
    return this.trace.filter((r) => r.signal === name);
  }

  async waitFor(predicate, ms) {
    for (const end = Date.now() + ms; Date.now() < end && this.problems.length === 0 && !predicate();)
      await this.page.waitForTimeout(100);
    return predicate();
  }

  async canvasBox() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, pixelWidth: c.width, pixelHeight: c.height,
               dpr: window.devicePixelRatio, innerWidth: window.innerWidth, innerHeight: window.innerHeight };
    });
  }

  // A screenshot of the page saved as NAME.png, and the colour statistics of its canvas.
  async shoot(name) {
    const box = await this.canvasBox();
    const image = decodePng(await this.page.screenshot({ path: join(outDir, `${this.device.name}-${name}.png`) }));
    const scale = image.width / box.innerWidth;
    const left = Math.floor(box.x * scale), top = Math.floor(box.y * scale);
    const width = Math.min(Math.floor(box.width * scale), image.width - left);
    const height = Math.min(Math.floor(box.height * scale), image.height - top);
    const pixels = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y)
      image.pixels.copy(pixels, y * width * 4, ((top + y) * image.width + left) * 4, ((top + y) * image.width + left + width) * 4);
    return colourStats({ width, height, pixels });
  }

  // Puts the finger down at a point of the canvas given as fractions of its box (0,0 top left);
  // resolves to a function that lifts it.
  async press(fx, fy) {
    const box = await this.canvasBox();
    const x = box.x + box.width * fx, y = box.y + box.height * fy;
    if (this.device.touch) {
      const cdp = await this.context.newCDPSession(this.page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      return () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    return () => this.page.mouse.up();
  }
}

// The boot: the game starts as a player meets it, with its stored settings in local storage.
async function checkBoot(browser, origin, device) {
  const game = await GamePage.open(browser, device);
  const { name } = device;
  await game.page.goto(`${origin}/index.html?trace=-`);
  await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs);
  check(game.problems.length === 0, `${name}: no uncaught error in the page${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  const loaded = game.trace.filter((r) => r.scene === 'loaded').map((r) => r.name);
  check(game.signals('LevelLoadedSignal').length > 0, `${name}: the boot loads the first level (scenes: ${loaded.join(', ')})`);
  await game.page.waitForTimeout(1500);

  // The layout: a 9:16 box centred on the desktop, the whole screen on the phone, and the
  // drawing buffer at the device's pixel density.
  const box = await game.canvasBox();
  console.log(`  ${name}: canvas ${box.width}x${box.height} CSS px at (${box.x}, ${box.y}), ` +
              `${box.pixelWidth}x${box.pixelHeight} pixels, page ${box.innerWidth}x${box.innerHeight}, dpr ${box.dpr}`);
  if (device.fullScreen) {
    check(Math.abs(box.width - box.innerWidth) <= 1 && Math.abs(box.height - box.innerHeight) <= 1,
          `${name}: the canvas fills the screen`);
  } else {
    check(Math.abs(box.width / box.height - 9 / 16) < 0.01, `${name}: the canvas is a 9:16 portrait box`);
    check(Math.abs(box.height - box.innerHeight) <= 1, `${name}: the canvas is as tall as the page`);
    check(Math.abs(box.x + box.width / 2 - box.innerWidth / 2) <= 1, `${name}: the canvas is centred`);
  }
  check(Math.abs(box.pixelWidth - Math.round(box.width * box.dpr)) <= 1 &&
        Math.abs(box.pixelHeight - Math.round(box.height * box.dpr)) <= 1,
        `${name}: the drawing buffer has the device's pixel density`);

  // The page resized (a window dragged, a phone turned): the box and its pixels follow.
  const { width: w0, height: h0 } = device.context.viewport;
  await game.page.setViewportSize({ width: Math.round(h0 * 0.8), height: Math.round(w0 * 1.1) });
  await game.page.waitForTimeout(700);
  const resized = await game.canvasBox();
  check(Math.abs(resized.pixelWidth - Math.round(resized.width * resized.dpr)) <= 1 &&
        Math.abs(resized.pixelHeight - Math.round(resized.height * resized.dpr)) <= 1 &&
        resized.pixelHeight !== box.pixelHeight,
        `${name}: after a resize of the page the drawing buffer follows the canvas ` +
        `(${resized.width}x${resized.height} CSS px, ${resized.pixelWidth}x${resized.pixelHeight} pixels)`);
  await game.page.setViewportSize({ width: w0, height: h0 });
  await game.page.waitForTimeout(700);

  const stats = await game.shoot('boot');
  console.log(`  ${name}: ${stats.distinct} distinct colours, the most common covers ${(stats.topShare * 100).toFixed(1)}%`);
  check(stats.distinct >= 16 && stats.topShare < 0.9, `${name}: the canvas shows a drawn frame after the boot`);

  // Stored settings: the game's key holds its JSON, the level number among the values.
  const stored = await game.page.evaluate((key) => window.localStorage.getItem(key), kStorageKey);
  let values = null;
  try {
    values = JSON.parse(stored);
  } catch {
    values = null;
  }
  check(Number.isInteger(values?.ints?.[kLevelKey]),
        `${name}: local storage holds the stored settings under '${kStorageKey}' (${stored})`);

  // And the game reads them back: a stored level number is where the next visit starts.
  if (device.reload) {
    await game.page.evaluate(([key, level]) => window.localStorage.setItem(key, JSON.stringify({ ints: { [level]: 2 } })),
                             [kStorageKey, kLevelKey]);
    game.trace.length = 0;
    await game.page.reload();
    await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs);
    const levels = game.signals('LevelLoadedSignal').map((r) => r.data?.LevelNumber);
    check(levels[0] === 2, `${name}: after a reload the game starts from the level stored in local storage (2; loaded ${levels})`);
    await game.page.waitForTimeout(1500);
    await game.shoot('stored-level');
  }
  check(game.problems.length === 0, `${name}: no uncaught error during the boot${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}

// A race, loaded straight away: the finger drives the car, and the pointer lands where it
// was put on the canvas.
async function checkRace(browser, origin, device) {
  const game = await GamePage.open(browser, device);
  const { name } = device;
  const how = device.touch ? 'a touch' : 'the mouse button';
  await game.page.goto(`${origin}/index.html?scene=${raceScene}&dev&trace=-`);
  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, loadTimeoutMs),
        `${name}: ${raceScene} counts down and starts the race`);

  // Nobody steers: a car held at full throttle flies off the first turn, so a CarFailSignal
  // proves the hold reached the game (an untouched car stands on the start line).
  const lift = await game.press(0.5, 0.6);
  await game.page.waitForTimeout(2000);
  const moving = await game.shoot('race-holding');
  check(moving.distinct >= 16 && moving.topShare < 0.9, `${name}: the canvas shows the race`);
  const failed = await game.waitFor(() => game.signals('CarFailSignal').length > 0, 30000);
  await lift();
  check(failed, `${name}: holding ${how} drives the car off the first turn`);
  await game.page.waitForTimeout(2500);

  // Positions: the debug console opens for a pointer held 2 s in the top-left corner of the
  // game's screen, which a flipped or misscaled axis would miss. It darkens the whole frame.
  const before = await game.shoot('race');
  const liftCorner = await game.press(0.04, 0.03);
  await game.page.waitForTimeout(3000);
  await liftCorner();
  await game.page.waitForTimeout(500);
  const after = await game.shoot('console');
  console.log(`  ${name}: mean brightness ${before.brightness.toFixed(0)} before the corner hold, ${after.brightness.toFixed(0)} after`);
  check(after.brightness < 0.8 * before.brightness,
        `${name}: ${how} held in the top-left corner opens the debug console`);
  check(game.problems.length === 0, `${name}: no uncaught error during the race${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}

// Local storage that throws, as in a private window (every call) or with the quota used up
// (writes only): the game boots and plays with its settings in memory, and says so once.
const kThrowingStorage = [
  { name: 'local storage unusable', shot: 'storage-unusable', methods: ['getItem', 'setItem', 'removeItem'], warning: 'local storage cannot be used' },
  { name: 'local storage full', shot: 'storage-full', methods: ['setItem'], warning: 'the browser refused the write' },
];

async function checkThrowingStorage(browser, origin, device) {
  for (const storage of kThrowingStorage) {
    const game = await GamePage.open(browser, device);
    const name = `${device.name}, ${storage.name}`;
    await game.context.addInitScript((methods) => {
      for (const method of methods) {
        Storage.prototype[method] = function () {
          throw new DOMException('stubbed by the smoke test', 'QuotaExceededError');
        };
      }
    }, storage.methods);
    await game.page.goto(`${origin}/index.html?trace=-`);
    check(await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs),
          `${name}: the game boots and loads its first level`);
    // A finish tap and a level change write settings again: still no second warning.
    const lift = await game.press(0.5, 0.6);
    await game.page.waitForTimeout(1500);
    await lift();
    const stats = await game.shoot(storage.shot);
    check(stats.distinct >= 16 && stats.topShare < 0.9, `${name}: the canvas shows a drawn frame`);
    const warnings = game.lines.filter((line) => line.includes('Storage:'));
    check(warnings.length === 1 && warnings[0].includes(storage.warning),
          `${name}: one warning about the stored settings (${warnings.join(' | ') || 'none'})`);
    check(game.problems.length === 0, `${name}: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
    await game.context.close();
  }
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
    const devices = [
      { name: 'desktop', context: { viewport: { width: 1000, height: 720 }, deviceScaleFactor: 1 },
        fullScreen: false, touch: false, reload: true },
      { name: 'phone', context: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        fullScreen: true, touch: true, reload: false },
    ];
    for (const device of devices) {
      await checkBoot(browser, origin, device);
      await checkRace(browser, origin, device);
    }
    await checkThrowingStorage(browser, origin, devices[0]);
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
