// The daily race in the browser: the page started with ?daily=DATE races that day's track
// (announced as level 0), and for a table of dates the level the page's build makes
// (Module.racerDailyLevelMatches) is the one the native build's `racer track new --daily DATE`
// file holds, every value bit for bit: the page reads the native file and compares the levels.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { GamePage, check } from './browser.mjs';

// Today's neighbours, a leap day, the year's turn, the first and the last day there is one for,
// and a few more.
export const kDailyDates = ['2027-01-02', '2027-01-03', '2028-02-29', '2030-12-31', '2031-01-01', '2000-01-01',
                            '2999-12-31', '2027-03-14', '2027-07-04', '2027-10-31'];
const kConsecutiveDays = 120;
// What the daily finish screen says when the browser refuses to copy the line (kCopyFailedLine).
const kCopyFailedLine = 'COULD NOT COPY TO THE CLIPBOARD';
// Where the page keeps its records (kLocalStorageRecordsPrefix).
const kRecordsPrefix = 'tessarin-racer/records/';

// Whether the page's build makes the level `nativeBytes` holds for `date` (null for no such date).
const pageMatches = (game, date, nativeBytes) =>
  game.page.evaluate(([d, text]) => Module.racerDailyLevelMatches(d, text), [date, nativeBytes.toString('utf8')]);

export async function checkDailyLevels(browser, { url, device, outDir, loadTimeoutMs, nativeRacer }) {
  const name = device.name;
  if (!existsSync(nativeRacer)) {
    check(false, `daily: no native racer at ${nativeRacer} to compare with (give --native-racer PATH)`);
    return;
  }
  const game = await GamePage.open(browser, device, outDir);
  try {
    await game.page.goto(`${url}?daily=2027-01-02&trace=-`);
    const started = await game.waitFor(() => game.signalsWith('LevelLoadedSignal', { LevelNumber: 0 }).length > 0,
                                       loadTimeoutMs);
    check(started, `${name}: ?daily=2027-01-02 starts the daily race (level 0)`);
    const sameBytes = [];
    for (const date of kDailyDates) {
      const native = execFileSync(nativeRacer, ['track', 'new', '--daily', date]);
      const same = (await pageMatches(game, date, native)) === true;
      if (same) sameBytes.push(date);
      check(same, `${name}: the daily level of ${date} is the native build's, every value bit for bit`);
    }
    console.log(`  ${name}: ${sameBytes.length} of ${kDailyDates.length} daily levels the same as natively`);
    // And a run of consecutive days, each day's level whole.
    const differing = [];
    const first = Date.UTC(2027, 0, 1);
    for (let i = 0; i < kConsecutiveDays; ++i) {
      const date = new Date(first + i * 86400000).toISOString().slice(0, 10);
      const native = execFileSync(nativeRacer, ['track', 'new', '--daily', date]);
      if ((await pageMatches(game, date, native)) !== true) differing.push(date);
    }
    check(differing.length === 0, `${name}: the daily levels of ${kConsecutiveDays} days in a row from 2027-01-01 are ` +
                                  `the native build's${differing.length ? '; not: ' + differing.join(', ') : ''}`);
    const someDay = execFileSync(nativeRacer, ['track', 'new', '--daily', '2027-01-02']);
    check((await pageMatches(game, '2027-01-03', someDay)) === false, `${name}: another day's level is not the day's`);
    check((await pageMatches(game, '2027-02-30', someDay)) === null,
          `${name}: no daily level for a date that is none`);
    check(game.problems.length === 0, `${name}: no uncaught error in the page${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
    await game.shoot('daily-race');
  } finally {
    await game.context.close();
  }
}

// The daily race played in the page to its finish screen, and SHARE tapped: the line goes to
// the clipboard (the test's page is allowed to write it) and is the one the screen shows; once
// the browser refuses the copy, SHARE tells so and the line stays on the screen.
export async function checkDailyShare(browser, { url, device, outDir, loadTimeoutMs, raceTimeoutMs, frameSeconds }) {
  const name = device.name;
  const game = await GamePage.open(browser, device, outDir);
  try {
    await game.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(url).origin });
    // Records of other days and tracks before the visit: the finish removes the ghost of a week
    // before the day raced, and only that one.
    const seeded = { 'Daily-2026-12-26': 'old', 'Daily-2026-12-27': 'recent', 'Level3Scene': 'a level' };
    await game.page.addInitScript(([prefix, records]) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [name, text] of Object.entries(records)) localStorage.setItem(prefix + name, text);
    }, [kRecordsPrefix, seeded]);
    await game.page.goto(`${url}?daily=2027-01-02&trace=-&dt=${frameSeconds}`);
    const started = await game.waitFor(() => game.signalsWith('LevelLoadedSignal', { LevelNumber: 0 }).length > 0,
                                       loadTimeoutMs);
    check(started, `${name} share: the daily race loads`);
    if (!started) return;
    // Held all the way: full speed, failed turns and all, to the finish.
    const lift = await game.press(0.5, 0.5);
    const finished = await game.waitFor(() => game.signalsWith('LevelCompletedSignal', { LevelNumber: 0 }).length > 0,
                                        raceTimeoutMs);
    await lift();
    check(finished, `${name} share: the daily race is finished`);
    if (!finished) return;
    const kept = await game.page.evaluate((prefix) => Object.keys(localStorage).filter((k) => k.startsWith(prefix))
      .map((k) => k.slice(prefix.length)).sort(), kRecordsPrefix);
    const others = kept.filter((k) => k !== 'Daily-2027-01-02');  // the day's own ghost, stored at the finish
    check(JSON.stringify(others) === JSON.stringify(['Daily-2026-12-27', 'Level3Scene']),
          `${name} share: the ghost of a week before is removed at the finish, the others stay (${kept.join(', ')})`);
    // SHARE where the game laid it out (boxes in canvas pixels, origin bottom left).
    let share = null;
    for (const end = Date.now() + 30000; Date.now() < end && !share;) {
      const layout = await game.page.evaluate(() => (Module.racerLayout ? Module.racerLayout() : null));
      share = layout?.boxes?.find((b) => b.kind === 'text' && !b.covered && b.text === 'SHARE') ?? null;
      if (!share) await game.page.waitForTimeout(250);
    }
    check(share !== null, `${name} share: the daily finish screen shows SHARE`);
    if (!share) return;
    const box = await game.canvasBox();
    const [x, y, w, h] = share.rect;
    const fx = (x + w / 2) / box.pixelWidth, fy = 1 - (y + h / 2) / box.pixelHeight;
    let line = null;
    for (let i = 0; i < 5 && line === null; ++i) {
      await game.tap(fx, fy);
      await game.page.waitForTimeout(500);
      line = await game.page.evaluate(() => Module.racerLastShare ?? null);
    }
    check(/^Tessarin daily 2027-01-02: \d+\.\d\d s$/.test(line ?? ''), `${name} share: SHARE gives the line (${line})`);
    const clipboard = await game.page.evaluate(() => navigator.clipboard.readText().catch((e) => 'refused: ' + e));
    check(clipboard === line, `${name} share: the line is on the clipboard (${clipboard})`);
    check(game.signals('ContinueSignal').length === 0, `${name} share: the level screens saw no tap`);
    await game.shoot('daily-finish');
    const shownTexts = async () => {
      const layout = await game.page.evaluate(() => (Module.racerLayout ? Module.racerLayout() : null));
      return (layout?.boxes ?? []).filter((b) => b.kind === 'text' && !b.covered).map((b) => b.text);
    };
    check(!(await shownTexts()).includes(kCopyFailedLine), `${name} share: a copy that worked tells of no refusal`);

    // A browser that refuses the copy: the screen says so and keeps the line to read.
    await game.page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('Write permission denied.', 'NotAllowedError'));
    });
    let texts = [];
    for (let i = 0; i < 5 && !texts.includes(kCopyFailedLine); ++i) {
      await game.tap(fx, fy);
      await game.page.waitForTimeout(500);
      texts = await shownTexts();
    }
    check(texts.includes(kCopyFailedLine), `${name} share: a refused copy is told (${texts.join(' | ')})`);
    check(texts.includes(line), `${name} share: the line stays on the screen after a refused copy`);
    check(await game.page.evaluate(() => Module.racerShareState) === 'refused',
          `${name} share: Module.racerShareState reads refused`);
    await game.shoot('daily-copy-refused');
    check(game.problems.length === 0, `${name} share: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  } finally {
    await game.context.close();
  }
}
