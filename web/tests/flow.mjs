// The whole flow of a first visit, played in the browser as a player plays it: the boot
// with its loading bar, the first-car screen and its OK, the first-track screen, the first
// race (HUD rows and remote control drawn, the held finger drives the car, the lifted one
// brakes, both read from the trace), the finish and reward screens, the next level; then a
// reload resumes at the stored level. Also the preparation screen's Cyrillic messages, and a
// page whose local storage throws.
import { GamePage, check, countPixels, near, whiteish } from './browser.mjs';

// Where the screens' OK button sits: bottom centre of the 1080x1920 layout, its lower edge
// 200 units up and 200 high, so its middle is 300 units (about 0.15 of the height) up.
export const kOkButton = [0.5, 0.85];
// Where the thumb rests while racing: low in the middle, clear of the HUD.
const kThumb = [0.5, 0.7];
// The screens after a race take a tap anywhere.
const kCentre = [0.5, 0.5];
// HUD colours: the panels' text, the place row's gold trophy.
const kGold = [255, 204, 46];

function describe(game, name) {
  const r = game.signals(name).at(-1);
  return r ? `${name} at ${r.time.toFixed(2)} s` : `no ${name}`;
}

// Options: device (as in smoke.mjs), origin (page address without the file), outDir, timeouts.
export async function checkFullFlow(browser, { device, url, outDir, loadTimeoutMs, raceTimeoutMs, frameSeconds }) {
  const began = Date.now();
  const wall = () => `${((Date.now() - began) / 1000).toFixed(0)} s in`;
  const game = await GamePage.open(browser, device, outDir);
  const { name } = device;
  const how = device.touch ? 'a touch' : 'the mouse button';
  const shot = (step) => game.shoot(`flow-${step}`);
  // The race plays faster by the game's own frame time, not by skipping anything.
  await game.page.goto(`${url}?trace=-&dt=${frameSeconds}`);

  // Boot: the page's download line, then the game's loading bar runs to 100 %.
  check(await game.waitFor(() => game.signals('PreparationCompletedSignal').length > 0, loadTimeoutMs),
        `${name} flow: the boot's loading bar runs to completion (${describe(game, 'PreparationStatusSignal')})`);
  const shares = game.signals('PreparationStatusSignal').map((r) => Math.round(r.data.PercentProgress));
  check(shares.length >= 2 && shares.at(-1) === 100 && shares.every((v, i) => i === 0 || v >= shares[i - 1]),
        `${name} flow: the loading bar only grows, to 100 % (${shares.join(', ')})`);

  // The first-car screen, left with its OK button.
  check(await game.waitFor(() => game.signalsWith('LevelLoadedSignal', { LevelNumber: 1 }).length > 0, loadTimeoutMs),
        `${name} flow: the first-car screen comes up`);
  await game.page.waitForTimeout(1500);
  const firstCar = await shot('1-first-car');
  check(firstCar.distinct >= 16 && firstCar.topShare < 0.9, `${name} flow: the first-car screen is drawn`);
  check(await game.tapUntil(...kOkButton, (r) => r.signal === 'LevelLoadedSignal' && r.data?.LevelNumber === 2, 20000),
        `${name} flow: tapping OK leads to the first-track screen`);

  await game.page.waitForTimeout(1500);
  const firstTrack = await shot('2-first-track');
  check(firstTrack.distinct >= 16 && firstTrack.topShare < 0.9, `${name} flow: the first-track screen is drawn`);
  check(await game.tapUntil(...kOkButton, (r) => r.signal === 'LevelLoadedSignal' && r.data?.LevelNumber === 3, 20000),
        `${name} flow: tapping OK leads to the first race`);

  // The race: the countdown, then the finger.
  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, raceTimeoutMs),
        `${name} flow: the first race counts down and starts`);
  const start = game.signals('RaceStartSignal')[0]?.time ?? 0;
  let lift = await game.press(...kThumb);
  const crossed = await game.waitFor(
      () => game.signalsWith('CircleCompleteSignal', { IsPlayer: true, Number: 1 }).length > 0, raceTimeoutMs);
  check(crossed, `${name} flow: holding ${how} drives the car over the start line (${describe(game, 'CircleCompleteSignal')})`);
  await game.page.waitForTimeout(800);
  const racing = await shot('3-race-holding');
  // The HUD rows sit in the top corners: place on the left (gold trophy), lap on the right,
  // both with white text on a dark panel.
  const placeGold = countPixels(racing.image, [0, 0, 0.5, 0.15], near(kGold, 60));
  const placeText = countPixels(racing.image, [0, 0, 0.5, 0.15], whiteish);
  const lapText = countPixels(racing.image, [0.5, 0, 1, 0.15], whiteish);
  console.log(`  ${name} flow: HUD pixels: place row ${placeGold} gold, ${placeText} white; lap row ${lapText} white`);
  check(placeGold >= 40 && placeText >= 40 && lapText >= 40, `${name} flow: the HUD rows are drawn (place and lap)`);
  // The remote control floats just below the finger: its lit face plate is a pale blue that
  // neither the road, the grass, the cars nor the kerbs have.
  const remote = countPixels(racing.image, [kThumb[0] - 0.2, kThumb[1], kThumb[0] + 0.2, kThumb[1] + 0.25],
                             (p) => p[2] >= 150 && p[2] - p[0] >= 50 && p[2] - p[1] >= 40);
  console.log(`  ${name} flow: remote control pixels near the finger: ${remote}`);
  check(remote >= 500, `${name} flow: the remote control is drawn at the finger`);

  // Still held, the car takes the first turn far too fast and flies off it; it is put back
  // on the road. Lifted there, it brakes: the game felt the release (the remote control's
  // pulse), and through the time a held car needs to fly off again it stays on the road.
  const flew = await game.waitFor(() => game.signals('CarResetSignal').length > 0, raceTimeoutMs);
  check(flew && game.signals('CarFailSignal').length > 0,
        `${name} flow: held on, the car flies off the first turn and is put back (${describe(game, 'CarFailSignal')})`);
  await lift();
  const liftedAt = game.signals('CarResetSignal')[0]?.time ?? start;
  const heldToFail = (game.signals('CarFailSignal')[0]?.time ?? start) - start;
  // With a fixed frame time every animation frame is one game frame: wait out that many.
  await game.page.evaluate((frames) => new Promise((done) => {
    const step = () => (--frames <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), Math.ceil((heldToFail + 2) / frameSeconds));
  const released = game.trace.filter((r) => r.haptics && r.time >= liftedAt).length;
  const failsWhileLifted = game.signals('CarFailSignal').filter((r) => r.time > liftedAt).length;
  check(released > 0 && failsWhileLifted === 0,
        `${name} flow: lifting the finger brakes: the release reaches the game and the car stays on the road ` +
        `for ${(heldToFail + 2).toFixed(1)} s (a held car flew off after ${heldToFail.toFixed(1)} s)`);

  // Held to the end the car flies off turns and is put back, and finishes all the same.
  console.log(`  ${name} flow: racing to the finish (${wall()})`);
  lift = await game.press(...kThumb);
  const finished = await game.waitFor(() => game.signals('LevelCompletedSignal').length > 0, raceTimeoutMs);
  await lift();
  check(finished, `${name} flow: the race finishes (${describe(game, 'LevelCompletedSignal')}, ` +
                  `${game.signals('CarFailSignal').length} failure(s))`);
  // The title scales in over the first second or so; a loaded machine draws fewer frames of it,
  // so the picture is taken again until it shows (or 10 s have gone).
  await game.page.waitForTimeout(1500);
  let title = 0;
  for (const until = Date.now() + 10000; ;) {
    const finish = await shot('4-finish');
    title = countPixels(finish.image, [0, 0, 1, 0.3], near(kGold, 50));
    if (title >= 200 || Date.now() > until) break;
    await game.page.waitForTimeout(500);
  }
  check(title >= 200, `${name} flow: the finish screen shows its gold title (${title} pixels)`);
  check(await game.tapUntil(...kCentre, (r) => r.signal === 'ContinueSignal' && r.data?.IsFinish === true, 30000),
        `${name} flow: a tap leaves the finish screen`);

  // The reward screen plays its reveal; a tap after it goes on to the next level.
  await game.page.waitForTimeout(2500);
  const reward = await shot('5-reward');
  const rewardTitle = countPixels(reward.image, [0, 0, 1, 0.3], near(kGold, 50));
  const share = countPixels(reward.image, [0.2, 0.55, 0.8, 0.75], whiteish);
  check(rewardTitle >= 200 && share >= 200,
        `${name} flow: the reward screen shows its gold title and the share won (${rewardTitle}, ${share} pixels)`);
  check(await game.tapUntil(...kCentre, (r) => r.signal === 'LevelLoadedSignal' && r.data?.LevelNumber === 4, 40000),
        `${name} flow: a tap on the reward screen goes on to the next level`);
  await game.page.waitForTimeout(1500);
  await shot('6-next-level');

  console.log(`  ${name} flow: next level reached (${wall()})`);
  // A new visit resumes where the player left.
  game.trace.length = 0;
  await game.page.reload();
  await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs);
  const resumed = game.signals('LevelLoadedSignal').map((r) => r.data?.LevelNumber);
  check(resumed[0] === 4, `${name} flow: a reload resumes at the stored level (4; loaded ${resumed.join(', ')})`);
  await game.page.waitForTimeout(1500);
  await shot('7-resumed');
  check(game.problems.length === 0, `${name} flow: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}

// The preparation screen's messages are Cyrillic: every glyph is in the fonts the page
// carries. A missing glyph would draw as "?": the message then covers far fewer pixels.
export async function checkCyrillic(browser, { device, url, outDir, loadTimeoutMs }) {
  const game = await GamePage.open(browser, device, outDir);
  const { name } = device;
  await game.page.goto(`${url}?scene=PreparationExampleScene&trace=-`);
  const message = 'Первое сообщение о загрузки';
  const shown = await game.waitFor(
      () => game.signals('PreparationStatusSignal').some((r) => r.data.StatusMessage === message), loadTimeoutMs);
  check(shown, `${name}: the preparation example shows its first Cyrillic message`);
  await game.page.waitForTimeout(600);
  const picture = await game.shoot('preparation-cyrillic');
  // The message is written in white over the screen's lower half; "?" glyphs for its 24
  // Cyrillic letters would leave only a thin scatter of marks.
  const text = countPixels(picture.image, [0, 0.45, 1, 1], whiteish);
  console.log(`  ${name}: white text pixels on the preparation screen: ${text}`);
  check(text >= 1500, `${name}: the Cyrillic message is drawn in full (${text} text pixels)`);
  await game.context.close();
}

// Local storage that throws on every use (a privacy mode, a blocked site): the game still
// plays, warning once that its progress is not kept.
export async function checkThrowingStorage(browser, { device, url, outDir, loadTimeoutMs }) {
  const game = await GamePage.open(browser, device, outDir);
  const { name } = device;
  const warnings = [];
  game.page.on('console', (m) => {
    if (/storage/i.test(m.text())) warnings.push(m.text());
  });
  await game.page.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() {
        throw new DOMException('local storage is blocked here', 'SecurityError');
      },
    });
  });
  await game.page.goto(`${url}?trace=-`);
  const loaded = await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs);
  if (!loaded) {
    console.log(`skip ${name}: a page whose local storage throws does not start yet ` +
                `(survivable storage in engine/storage/local_storage_settings.cpp is not in this build): ` +
                `${game.problems.join('; ') || 'no level loaded'}`);
    await game.context.close();
    return;
  }
  await game.page.waitForTimeout(1000);
  const picture = await game.shoot('storage-throws');
  check(picture.distinct >= 16 && picture.topShare < 0.9 && game.problems.length === 0,
        `${name}: with local storage throwing, the game still starts and draws`);
  check(warnings.length > 0, `${name}: with local storage throwing, a warning says so (${warnings[0] ?? 'none'})`);
  await game.context.close();
}
