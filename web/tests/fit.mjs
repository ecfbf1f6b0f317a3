// Every screen of the game laid out on the phones it is made for, in the page: the smallest to
// the largest phone, each upright and turned, each with and without a camera cut-out (DevTools'
// safe-area override). The game is played to each screen once; there its time is held still (the
// page reported hidden, which the game pauses for) and the page is resized through the sizes, so
// one visit pictures every size of every screen it passes. At each size Module.racerLayout (the
// laid-out boxes and the problems the engine finds in them: a text too big for its box, a box
// outside the safe area, two boxes overlapping) must report no problem, the game must lay out in
// the page's safe area and the canvas (the 3D scene) must fill the screen. A screenshot of each
// screen at each size goes to the folder `fit/` under the screenshot folder, for review; with
// `shots: 'failed'` (CI's default: the 360 pictures are some 40 % of the check's time) only the
// sizes where a check failed are pictured.
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { GamePage, check } from './browser.mjs';
import { PhoneSession } from './phone.mjs';

// Game time per frame of the played visits: the check looks at screens, not at the driving, and
// the physics keeps its own fixed steps however long a frame is.
const kFrameSeconds = 0.25;
// Frames a screen plays after it shows before it is checked: its entrance (a title scaling in, a
// hint fading in) is over by then.
const kSettleFrames = 3;

// The phones, upright, with their device pixel ratios.
const kPhones = [
  { width: 320, height: 568, dpr: 2 },
  { width: 360, height: 640, dpr: 3 },
  { width: 375, height: 667, dpr: 2 },
  { width: 390, height: 844, dpr: 3 },
  { width: 412, height: 915, dpr: 2.625 },
  { width: 430, height: 932, dpr: 3 },
];
// A notched phone's insets in CSS pixels: the camera cut-out and the home bar, upright and turned.
const kCutOut = {
  upright: { top: 59, right: 0, bottom: 34, left: 0 },
  turned: { top: 0, right: 59, bottom: 21, left: 59 },
};
const kNoInsets = { top: 0, right: 0, bottom: 0, left: 0 };

// Every size a screen is checked at: each phone upright and turned, plain and with a cut-out.
const kFitSizes = kPhones.flatMap(({ width, height, dpr }) => [
  { width, height, dpr, insets: kNoInsets },
  { width, height, dpr, insets: kCutOut.upright },
  { width: height, height: width, dpr, insets: kNoInsets },
  { width: height, height: width, dpr, insets: kCutOut.turned },
]).map((size) => ({ ...size, name: `${size.width}x${size.height}${size.insets === kNoInsets ? '' : '-cutout'}` }));

// What shows that a screen is up: uncovered texts, each matched by a part of its text and the end
// of its path in the UI tree (either may be left out).
const kGarageButton = { text: 'GARAGE', path: 'GarageLabel' };
const kDailyRaceButton = { text: 'DAILY RACE', path: 'DailyRaceButton/Label' };
const kScreens = {
  firstCar: [{ text: 'YOUR FIRST CAR' }],
  settings: [{ text: 'SETTINGS' }, { text: 'MUSIC' }, { text: 'GHOSTS' }],
  firstTrack: [{ text: 'YOUR FIRST TRACK' }],
  countdown: [{ text: '2', path: 'CountdownText' }],
  go: [{ text: 'GO!', path: 'CountdownText' }],
  race: [{ text: 'LAP', path: 'LapsCaption' }],
  paused: [{ text: 'PAUSED' }, { text: 'MUSIC' }, { text: 'GHOSTS' }],
  finish: [{ text: 'FINISH!' }, { text: 'TAP TO CONTINUE' }, kGarageButton, kDailyRaceButton],
  garage: [{ text: 'RACES TO GO' }, { text: 'CLOSE', path: 'GarageCloseText' }],
  rewardProgress: [{ text: 'NEXT REWARD' }, { text: '100%' }, kGarageButton, kDailyRaceButton],
  rewardReveal: [{ text: 'NEW REWARD!' }, { text: 'YOUR CAR IN THE NEXT RACE' }, { text: 'TAP TO CONTINUE' }, kDailyRaceButton],
  dailyBanner: [{ text: 'DAILY RACE', path: 'LevelText' }],
  dailyRace: [{ text: 'LAP', path: 'LapsCaption' }],
  dailyFinish: [{ text: 'Tessarin daily' }, { text: 'SHARE' }, { text: 'CONTINUE' }],
  workshop: [{ text: 'BUILD A NEW CAR' }],
};

// The uncovered text box a needle matches in a layout (also run in the page: self-contained).
function findBox(layout, needle) {
  return (layout?.boxes ?? []).find((b) => b.kind === 'text' && !b.covered &&
    (needle.text === undefined || b.text.includes(needle.text)) && (needle.path === undefined || b.path.endsWith(needle.path)));
}

// The page side: holds the game's time still or lets it run again, the way a hidden page does.
const kHold = (still) => `(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${still} });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${still ? 'hidden' : 'visible'}' });
  document.dispatchEvent(new Event('visibilitychange'));
  return true;
})()`;

// A visit of the page, played from screen to screen by touches, that checks each screen at every size.
class FitVisit {
  constructor(game, phone, { dir, base, shots }) {
    this.game = game;
    this.phone = phone;
    this.dir = dir;
    this.base = base;
    this.everyShot = shots !== 'failed';  // a picture at every size, or only where a check failed
    this.screens = 0;  // screens checked
    this.sweepMs = 0;  // time spent checking them at the sizes (the rest is playing)
    this.lateFrames = 0;  // frames waited for a resize laid out late
  }

  static async open(browser, { device, dir, shots }) {
    const game = await GamePage.open(browser, device, dir);
    const phone = await PhoneSession.open(game);
    const { viewport, deviceScaleFactor } = device.context;
    return new FitVisit(game, phone, { dir, shots, base: { ...viewport, dpr: deviceScaleFactor, insets: kNoInsets } });
  }

  layout() {
    return this.phone.read(`typeof Module !== 'undefined' && Module.racerLayout ? Module.racerLayout() : null`);
  }

  // Waits, frame by frame in the page, until the layout is as wanted ({ shows: [needles] } or
  // { gone: needle }), lets `settle` more frames play (a screen's entrance), and then, with `hold`,
  // holds the game still at once (a countdown's number is up for a few frames only). True when
  // the layout came as wanted within ms.
  waitInPage(wanted, ms, { settle = 0, hold = false } = {}) {
    return this.phone.read(`new Promise((done) => {
      const find = ${findBox.toString()};
      const wanted = ${JSON.stringify(wanted)};
      const end = performance.now() + ${ms};
      const met = (layout) => wanted.shows ? wanted.shows.every((n) => find(layout, n))
                                           : layout !== null && !find(layout, wanted.gone);
      let settling = -1;
      const look = () => {
        const layout = typeof Module !== 'undefined' && Module.racerLayout ? Module.racerLayout() : null;
        if (settling < 0 && met(layout)) settling = ${settle};
        if (settling === 0) done(${hold} ? ${kHold(true)} : true);
        else if (settling < 0 && performance.now() > end) done(false);
        else {
          if (settling > 0) --settling;
          requestAnimationFrame(look);
        }
      };
      look();
    })`);
  }

  hold(still) {
    return this.phone.read(kHold(still));
  }

  // Lets the page draw some frames.
  frames(count) {
    return this.phone.read(`new Promise((done) => {
      let left = ${count};
      const step = () => (--left <= 0 ? done(true) : requestAnimationFrame(step));
      requestAnimationFrame(step);
    })`);
  }

  async resize({ width, height, dpr, insets }) {
    const { cdp } = this.phone;
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: dpr, mobile: true, screenWidth: width, screenHeight: height,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
    });
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { ...insets,
      topMax: insets.top, rightMax: insets.right, bottomMax: insets.bottom, leftMax: insets.left } });
    await this.frames(1);
  }

  // The page resized to a size and the layout the game made for it, with the canvas it was read
  // with: the game lays out a resize on its next frame, and is given a few more if it has not.
  async layoutAt(size) {
    await this.resize(size);
    const read = async () => ({ layout: await this.layout(), box: await this.game.canvasBox() });
    let laidOut = await read();
    for (let more = 3; more > 0 && this.staleness(size, laidOut).length > 0; --more) {
      ++this.lateFrames;
      await this.frames(1);
      laidOut = await read();
    }
    return laidOut;
  }

  // What shows a layout was not made for this size: another screen size, a safe area that is not
  // the page's.
  staleness(size, { layout, box }) {
    if (!layout) return ['no layout'];
    const faults = [];
    if (layout.screen[0] !== box.pixelWidth || layout.screen[1] !== box.pixelHeight)
      faults.push(`the layout is for ${layout.screen.join('x')} pixels, not the canvas's ${box.pixelWidth}x${box.pixelHeight}`);
    const px = box.pixelWidth / box.width;
    const [x, y, w, h] = layout.safeArea;
    const got = { left: x, right: box.pixelWidth - x - w, bottom: y, top: box.pixelHeight - y - h };
    const off = Object.keys(got).filter((side) => Math.abs(got[side] - size.insets[side] * px) > 1.5);
    const sides = off.map((side) => `${side} ${got[side].toFixed(1)} px, not ${(size.insets[side] * px).toFixed(1)}`);
    if (off.length) faults.push(`the safe area is not the page's: ${sides.join(', ')}`);
    return faults;
  }

  // What is wrong at this size: the layout's problems, a layout not made for it, a canvas that
  // does not fill the screen.
  faultsAt(size, laidOut) {
    const { layout, box } = laidOut;
    const faults = [...(layout?.problems ?? []), ...this.staleness(size, laidOut)];
    if (Math.abs(box.width - size.width) > 1 || Math.abs(box.height - size.height) > 1)
      faults.push(`the canvas is ${box.width}x${box.height}, not the whole screen`);
    return faults;
  }

  // A screenshot of the page, a pixel for each CSS pixel (quicker than the device's pixels).
  async shoot(file, size) {
    const clip = { x: 0, y: 0, width: size.width, height: size.height, scale: 1 / size.dpr };
    const { data } = await this.phone.cdp.send('Page.captureScreenshot', { format: 'png', clip });
    await writeFile(join(this.dir, file), Buffer.from(data, 'base64'));
  }

  // Plays on until the screen shows and has settled for some frames, then checks it at every
  // size with the game held still.
  async screen(name, needles, ms, settle = kSettleFrames) {
    const where = `fit ${name}`;
    const up = await this.waitInPage({ shows: needles }, ms, { settle, hold: true });
    const texts = up === true ? [] : ((await this.layout())?.boxes ?? []).filter((b) => b.kind === 'text' && !b.covered);
    check(up === true, `${where}: the screen comes up (${needles.map((n) => `"${n.text}"`).join(', ')})` +
          (up === true ? '' : `; it shows ${texts.map((b) => `"${b.text}"`).join(', ') || 'no text'}`));
    if (up !== true) return false;
    const faults = [];
    const began = Date.now();
    for (const size of kFitSizes) {
      const laidOut = await this.layoutAt(size);
      const faultsBefore = faults.length;
      for (const needle of needles)
        if (!findBox(laidOut.layout, needle)) faults.push(`${size.name}: "${needle.text}" is not shown`);
      for (const fault of this.faultsAt(size, laidOut)) faults.push(`${size.name}: ${fault}`);
      if (this.everyShot || faults.length > faultsBefore) await this.shoot(`${name}-${size.name}.png`, size);
    }
    ++this.screens;
    this.sweepMs += Date.now() - began;
    check(faults.length === 0, `${where}: every text and button fits, inside the safe area, none overlapping, at ` +
          `${kFitSizes.length} sizes${faults.length ? ':\n      ' + faults.join('\n      ') : ''}`);
    await this.resize(this.base);
    await this.hold(false);
    return true;
  }

  // Taps the middle of the uncovered text a needle matches, at the page's own size.
  async tapOn(needle) {
    const layout = await this.layout();
    const target = findBox(layout, needle);
    if (!target) return false;
    const box = await this.game.canvasBox();
    const [x, y, w, h] = target.rect;
    await this.phone.tap((x + w / 2) / box.pixelWidth, 1 - (y + h / 2) / box.pixelHeight);
    return true;
  }

  // Taps a text until the layout is as wanted, waiting for it a while after each tap (a screen
  // takes taps once it is ready, and a second tap could skip the next screen).
  async tapUntil(needle, wanted, ms) {
    for (const end = Date.now() + ms; Date.now() < end;) {
      if (await this.waitInPage(wanted, 0)) return true;
      await this.tapOn(needle);
      if (await this.waitInPage(wanted, 1500)) return true;
    }
    return false;
  }
}

// Options as for the other checks; raceTimeoutMs bounds each race held to its finish.
export async function checkScreensFit(browser, { url, outDir, loadTimeoutMs, raceTimeoutMs, shots }) {
  const dir = join(outDir, 'fit');
  await mkdir(dir, { recursive: true });
  const device = { name: 'phone-fit', touch: true,
                   context: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true } };
  const began = Date.now();

  // A first visit played through, with a reward nearly won (so the first race's reward is
  // revealed), then the workshop.
  const visit = await FitVisit.open(browser, { device, dir, shots });
  try {
    await visit.game.page.addInitScript(() => {
      if (!localStorage.getItem('tessarin-racer/prefs'))
        localStorage.setItem('tessarin-racer/prefs', JSON.stringify({ floats: { CollectProgress: 0.9 }, ints: {} }));
    });
    await visit.game.page.goto(`${url}?dt=${kFrameSeconds}`);
    const settingsButton = { path: 'SettingsButton/SettingsIcon' };
    const shows = (needles) => ({ shows: needles });
    const gone = (needle) => ({ gone: needle });
    // A step from one screen to the next; false (and a failed check) when it did not go.
    const step = async (what, done) => {
      const ok = await done;
      check(ok, `fit: ${what}`);
      return ok;
    };
    const race = async (name, needles) => {
      // Held all the way: the car flies off turns and is put back, and finishes all the same.
      await visit.phone.touchStart(0.5, 0.7);
      const finished = await visit.screen(name, needles, raceTimeoutMs);
      await visit.phone.touchEnd();
      return finished;
    };
    const steps = [
      () => visit.screen('first-car', kScreens.firstCar, loadTimeoutMs),
      () => step('the settings button opens the settings panel', visit.tapUntil(settingsButton, shows(kScreens.settings), 10000)),
      () => visit.screen('settings', kScreens.settings, 5000),
      () => step('CLOSE closes the settings panel', visit.tapUntil({ path: 'SettingsCloseText' }, gone({ text: 'SETTINGS' }), 10000)),
      () => step('OK leads to the first-track screen', visit.tapUntil({ text: 'OK' }, shows(kScreens.firstTrack), 20000)),
      () => visit.screen('first-track', kScreens.firstTrack, 5000),
      () => step('OK leads to the first race', visit.tapUntil({ text: 'OK' }, gone({ text: 'YOUR FIRST TRACK' }), 20000)),
      () => visit.screen('countdown', kScreens.countdown, loadTimeoutMs, 1),
      () => visit.screen('go', kScreens.go, 10000, 1),
      () => step('"GO!" goes', visit.waitInPage({ gone: kScreens.go[0] }, 10000)),
      () => visit.screen('race', kScreens.race, 10000),
      () => step('the settings button pauses the race', visit.tapUntil(settingsButton, shows(kScreens.paused), 10000)),
      () => visit.screen('paused', kScreens.paused, 5000),
      () => step('CLOSE goes on with the race', visit.tapUntil({ path: 'SettingsCloseText' }, gone({ text: 'PAUSED' }), 10000)),
      () => race('finish', kScreens.finish),
      () => step('GARAGE opens the garage', visit.tapUntil({ path: 'GarageLabel' }, shows(kScreens.garage), 10000)),
      () => visit.screen('garage', kScreens.garage, 5000),
      () => step('CLOSE closes the garage', visit.tapUntil({ path: 'GarageCloseText' }, gone({ text: 'RACES TO GO' }), 10000)),
      () => step('a tap leaves the finish screen', visit.tapUntil({ text: 'FINISH!' }, gone({ text: 'FINISH!' }), 20000)),
      // Full ("100%") a short while before the reveal takes over: held at once.
      () => visit.screen('reward-progress', kScreens.rewardProgress, 5000, 0),
      () => visit.screen('reward-reveal', kScreens.rewardReveal, 20000),
      () => step('DAILY RACE starts the daily race',
           visit.tapUntil({ path: 'DailyRaceButton/Label' }, shows(kScreens.dailyBanner), 20000)),
      () => visit.screen('daily-banner', kScreens.dailyBanner, 5000),
      () => step('the daily race counts down to "GO!"', visit.waitInPage({ shows: kScreens.go }, 30000)),
      () => step('"GO!" goes', visit.waitInPage({ gone: kScreens.go[0] }, 10000)),
      () => visit.screen('daily-race', kScreens.dailyRace, 10000),
      () => race('daily-finish', kScreens.dailyFinish),
    ];
    // Each step needs the one before it.
    for (const next of steps) if (!(await next())) break;
    // And the workshop, which a player first meets at level 5, in the same page.
    await visit.game.page.goto(`${url}?level=5&dt=${kFrameSeconds}`);
    await visit.screen('workshop', kScreens.workshop, loadTimeoutMs);
    const { problems } = visit.game;
    check(problems.length === 0, `fit: no uncaught error${problems.length ? ': ' + problems.join('; ') : ''}`);
  } finally {
    await visit.game.context.close();
  }
  const seconds = (ms) => (ms / 1000).toFixed(0);
  console.log(`  fit: ${visit.screens} screens x ${kFitSizes.length} sizes checked in ${seconds(Date.now() - began)} s ` +
              `(${seconds(visit.sweepMs)} s of it at the sizes, the rest playing; ${visit.lateFrames} frame(s) waited for a ` +
              `resize laid out late); ${visit.everyShot ? 'screenshots' : 'screenshots of the failed sizes'} in ${dir}`);
}
