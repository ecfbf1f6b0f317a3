// The single-file page (build/web/racer-single.html) opened from disk, as a playable-ad
// network or a player with the file would: no server, nothing else fetched. It boots, goes
// into a race and plays it with the finger.
import { stat } from 'node:fs/promises';
import { pathToFileURL } from 'node:url';
import { GamePage, check } from './browser.mjs';

export const kSingleFileGoalBytes = 3e6;

export async function checkSingleFile(browser, { device, file, outDir, loadTimeoutMs, raceTimeoutMs, frameSeconds }) {
  const { name } = device;
  const bytes = (await stat(file)).size;
  check(bytes <= kSingleFileGoalBytes, `single file: ${(bytes / 1e6).toFixed(2)} MB, at most 3 MB`);
  const game = await GamePage.open(browser, device, outDir);
  const requests = [];
  game.page.on('request', (r) => requests.push(r.url()));
  await game.page.goto(`${pathToFileURL(file).href}?trace=-&level=3&dt=${frameSeconds}`);
  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, loadTimeoutMs),
        `${name} single file: opened from file://, it boots into the race and starts it`);
  const lift = await game.press(0.5, 0.7);
  const drove = await game.waitFor(() => game.signals('CarFailSignal').length > 0, raceTimeoutMs);
  await game.page.waitForTimeout(500);
  const picture = await game.shoot('single-file-race');
  const finished = await game.waitFor(() => game.signals('LevelCompletedSignal').length > 0, raceTimeoutMs);
  await lift();
  check(drove && picture.distinct >= 16 && picture.topShare < 0.9,
        `${name} single file: the held finger drives the car (it flies off a turn) and the race is drawn`);
  check(finished, `${name} single file: the race is played to its finish`);
  const fetched = requests.filter((u) => !u.startsWith('data:') && u.split('?')[0] !== pathToFileURL(file).href);
  check(fetched.length === 0, `${name} single file: nothing else is fetched (${fetched.join(', ') || 'none'})`);
  check(game.problems.length === 0, `${name} single file: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}
