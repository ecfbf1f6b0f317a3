// The browser test of the web build: serves build/web on 127.0.0.1, opens the game in
// Debian's chromium (headless, through playwright-core), and checks on a desktop-sized page
// and on a phone-sized touch page that
//   - the runtime starts and the game loads its first level (read from its trace lines),
//   - the canvas keeps a 9:16 portrait box on the desktop and fills the phone's screen, with
//     as many pixels as the device pixel ratio asks for,
//   - a hold on the canvas (mouse on the desktop, a touch on the phone) drives the car of a
//     race, and a hold in the top-left corner opens the debug console (positions map right),
//   - the frame is really drawn (the screenshot's canvas area is not one flat colour),
//   - the stored settings land in local storage under the game's key, and a stored level
//     number is where the game starts after a reload,
//   - a start the game refuses (an unknown option in the address) is shown on the page;
// and beside those (flow.mjs, install.mjs, single_file.mjs):
//   - flow: a first visit played through on the phone and on the desktop, boot to next level,
//   - fonts: the cut-down fonts have a glyph for every character the game's code and content write,
//   - cyrillic: the preparation screen's Cyrillic messages drawn from the cut-down fonts,
//   - storage: a page whose local storage throws still plays,
//   - pause: no game time passes while the page is hidden,
//   - install: manifest and icons, the second visit with the server stopped, a new build,
//   - single: build/web/racer-single.html opened from file:// plays a race,
//   - touch: sound and vibration start from a phone's first lift (phone.mjs),
//   - fit: every screen at every phone size, upright and turned, with and without a camera
//     cut-out, fits the safe area with nothing clipped or overlapping (fit.mjs; pictures in fit/),
//   - context: a lost WebGL context shows a notice and, restored, the race goes on drawn,
//   - scale: on a 3x phone the 3D scene is drawn at a pixel ratio between 1 and 2, the UI at 3,
//   - daily: ?daily=DATE races the day's track, the page's daily levels are the native
//     build's, every value bit for bit (the native racer from --native-racer), and SHARE on the daily
//     finish screen puts the line on the clipboard (daily.mjs).
// Screenshots go to the folder given by --out (default: build/web-smoke/).
//
// Usage: node smoke.mjs [--web DIR] [--out DIR] [--chromium PATH] [--seconds S] [--race-scene NAME]
//                       [--only fonts,boot,race,flow,cyrillic,storage,pause,install,single,touch,fit,context,scale,daily] [--dt S] [--race-seconds S]
//                       [--fit-shots all|failed]
//                       [--native-racer PATH]
// Exit code 0 when every check passed, 1 otherwise.
import { mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';
import { GamePage, check, failures } from './browser.mjs';
import { checkCyrillic, checkFullFlow, checkThrowingStorage } from './flow.mjs';
import { checkOfflineAndInstall, checkPauseWhileHidden } from './install.mjs';
import { checkFontGlyphs } from './fonts.mjs';
import { checkSingleFile } from './single_file.mjs';
import { checkContextLoss, checkRenderScale, checkTouchAudio } from './phone.mjs';
import { checkScreensFit } from './fit.mjs';
import { checkDailyLevels, checkDailyShare } from './daily.mjs';
import { keepOnOurCores } from './cores.mjs';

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

// The boot: the game starts as a player meets it, with its stored settings in local storage.
async function checkBoot(browser, origin, device) {
  const game = await GamePage.open(browser, device, outDir);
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

  // A start that fails says so on the page: refused at once (an option the game does not
  // know), or by one of the start's later steps, which run in tasks of their own (a scene
  // the build list does not have, found once the game is installed).
  const failedStart = () => game.page.evaluate(() => document.getElementById('status').textContent);
  for (const [query, when] of [['no-such-option', 'at once'], ['scene=NoSuchScene', 'in a later step']]) {
    await game.page.goto(`${origin}/index.html?${query}`);
    let status = '';
    for (const end = Date.now() + loadTimeoutMs; Date.now() < end && !/exit code/.test(status);) {
      await game.page.waitForTimeout(200);
      status = await failedStart();
    }
    check(/could not start \(exit code 2;/.test(status),
          `${name}: a start refused by the game ${when} is shown on the page (?${query}: '${status}')`);
  }
  await game.context.close();
}

// A race, loaded straight away: the finger drives the car, and the pointer lands where it
// was put on the canvas.
async function checkRace(browser, origin, device) {
  const game = await GamePage.open(browser, device, outDir);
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
  await checkAudioContext(game, name, how);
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

// Sound in the page: the audio context runs once the page has been touched or clicked (the
// browsers' autoplay rule), is suspended while the tab is hidden and runs again when it shows.
async function checkAudioContext(game, name, how) {
  const state = () => game.page.evaluate(() => (typeof Module !== 'undefined' && Module.racerAudioState)
    ? Module.racerAudioState() : 'no audio');
  const waitState = async (want) => {
    for (const end = Date.now() + 5000; Date.now() < end;) {
      if ((await state()) === want) return want;
      await game.page.waitForTimeout(100);
    }
    return state();
  };
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const afterTap = await waitState('running');
  check(afterTap === 'running', `${name}: after ${how} the page's audio context is running (${afterTap})`);
  await setHidden(true);
  const hidden = await waitState('suspended');
  check(hidden === 'suspended', `${name}: hiding the tab suspends the audio context (${hidden})`);
  await setHidden(false);
  const shown = await waitState('running');
  check(shown === 'running', `${name}: showing the tab again resumes the audio context (${shown})`);
}

// The checks by name; --only NAME[,NAME] runs some of them.
const kChecks = ['fonts', 'boot', 'race', 'flow', 'cyrillic', 'storage', 'pause', 'install', 'single', 'touch', 'fit', 'context', 'scale', 'daily'];
// The native build the daily levels are compared with.
const nativeRacer = resolve(option('--native-racer', join(repo, 'build', 'default', 'racer')));
const only = option('--only', kChecks.join(',')).split(',');
// Game time per frame for the played-through races (the game's own ?dt= option).
const frameSeconds = Number(option('--dt', '0.1'));
const raceTimeoutMs = Number(option('--race-seconds', '300')) * 1000;
// The layout check's pictures: every screen at every size for review, or in CI only the sizes
// where a check failed.
const fitShots = option('--fit-shots', process.env.CI === 'true' ? 'failed' : 'all');
if (!['all', 'failed'].includes(fitShots)) throw new Error(`--fit-shots takes all or failed, not ${fitShots}`);

async function main() {
  for (const file of ['index.html', 'racer.js', 'racer.wasm', 'racer.data'])
    if (!existsSync(join(webDir, file))) throw new Error(`${join(webDir, file)} is missing: build the web preset first`);
  await mkdir(outDir, { recursive: true });
  const server = await serve(webDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    // No GPU here: WebGL 2 runs on chromium's software rasteriser. No outside network either.
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-quic'],
  });
  const stopKeepingCores = keepOnOurCores();
  const run = async (name, what) => {
    if (!only.includes(name)) return;
    const began = Date.now();
    await what();
    console.log(`  (${name}: ${((Date.now() - began) / 1000).toFixed(0)} s)`);
  };
  try {
    const devices = [
      { name: 'desktop', context: { viewport: { width: 1000, height: 720 }, deviceScaleFactor: 1 },
        fullScreen: false, touch: false, reload: true },
      { name: 'phone', context: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        fullScreen: true, touch: true, reload: false },
    ];
    const [desktop, phone] = devices;
    await run('fonts', async () => checkFontGlyphs({ repo, fontDir: join(webDir, 'web-fonts') }));
    for (const device of devices) {
      await run('boot', () => checkBoot(browser, origin, device));
      await run('race', () => checkRace(browser, origin, device));
    }
    const page = { url: `${origin}/index.html`, outDir, loadTimeoutMs, raceTimeoutMs, frameSeconds };
    await run('flow', () => checkFullFlow(browser, { ...page, device: phone }));
    await run('flow', () => checkFullFlow(browser, { ...page, device: desktop }));
    await run('touch', () => checkTouchAudio(browser, { ...page, device: phone }));
    await run('fit', () => checkScreensFit(browser, { ...page, shots: fitShots }));
    await run('context', () => checkContextLoss(browser, { ...page, device: phone }));
    await run('scale', () => checkRenderScale(browser, page));
    await run('daily', () => checkDailyLevels(browser, { ...page, device: phone, nativeRacer }));
    await run('daily', () => checkDailyShare(browser, { ...page, device: desktop }));
    await run('cyrillic', () => checkCyrillic(browser, { ...page, device: phone }));
    await run('storage', () => checkThrowingStorage(browser, { ...page, device: desktop }));
    await run('pause', () => checkPauseWhileHidden(browser, { ...page, device: desktop }));
    await run('install', () => checkOfflineAndInstall(browser, { ...page, device: desktop, webDir }));
    const single = join(webDir, 'racer-single.html');
    await run('single', async () => {
      if (existsSync(single)) await checkSingleFile(browser, { ...page, device: phone, file: single });
      else check(false, `single file: ${single} is missing; build it with: cmake --build build/web --target racer_single`);
    });
  } finally {
    stopKeepingCores();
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
