// The page on a phone, checked the way a phone behaves: touches go through the DevTools
// protocol's touch events (a touchstart grants no permission to play sound, a touchend
// does), and the page's state is read with evaluations that do not count as a user's
// gesture, so nothing the test does unlocks the sound by itself.
//   - touch-audio: the audio context stays suspended through a held finger and runs from the
//     first lift, on a first visit and on a return visit straight into a race, with the
//     engine loops playing from then on; the first failure after a tap vibrates the phone.
import { GamePage, check } from './browser.mjs';

// A DevTools session on the game's page: touches and gesture-free evaluations.
export class PhoneSession {
  static async open(game) {
    const session = new PhoneSession();
    session.game = game;
    session.cdp = await game.context.newCDPSession(game.page);
    return session;
  }

  // Evaluates an expression in the page without the user activation page.evaluate brings.
  async read(expression) {
    const { result, exceptionDetails } = await this.cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, userGesture: false, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  async point(fx, fy) {
    const box = await this.read(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; })()`);
    return { x: box.x + box.width * fx, y: box.y + box.height * fy };
  }

  async touchStart(fx, fy) {
    const { x, y } = await this.point(fx, fy);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  }

  async touchEnd() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tap(fx, fy) {
    await this.touchStart(fx, fy);
    await this.game.page.waitForTimeout(100);
    await this.touchEnd();
  }

  audioState() {
    return this.read(`typeof Module !== 'undefined' && Module.racerAudioState ? Module.racerAudioState() : 'no audio'`);
  }

  // Polls the audio state for up to ms; the last state read.
  async waitAudio(want, ms = 3000) {
    let state = await this.audioState();
    for (const end = Date.now() + ms; state !== want && Date.now() < end; state = await this.audioState())
      await this.game.page.waitForTimeout(100);
    return state;
  }
}

// Records what navigator.vibrate answered (true: the pulse was delivered, false: refused).
const kRecordVibrations = `(() => {
  window.racerVibrations = [];
  if (typeof navigator.vibrate !== 'function') return;
  const vibrate = navigator.vibrate.bind(navigator);
  navigator.vibrate = (pattern) => { const delivered = vibrate(pattern); window.racerVibrations.push(delivered); return delivered; };
})()`;

// The voices the page's OpenAL is playing now, looping and not.
const kPlayingVoices = `typeof Module !== 'undefined' && Module.racerAudioVoices ? Module.racerAudioVoices() : {}`;

export async function checkTouchAudio(browser, { device, url, outDir, loadTimeoutMs }) {
  const game = await GamePage.open(browser, device, outDir);
  const { name } = device;
  await game.page.addInitScript(kRecordVibrations);
  const phone = await PhoneSession.open(game);

  // First visit: the first-car screen, a finger held and lifted.
  await game.page.goto(`${url}?trace=-`);
  check(await game.waitFor(() => game.signalsWith('LevelLoadedSignal', { LevelNumber: 1 }).length > 0, loadTimeoutMs),
        `${name} touch audio: the first-car screen comes up`);
  await game.page.waitForTimeout(500);
  const untouched = await phone.audioState();
  check(untouched === 'suspended', `${name} touch audio: before any touch the audio context waits (${untouched})`);
  await phone.touchStart(0.5, 0.4);
  await game.page.waitForTimeout(600);
  const held = await phone.audioState();
  check(held === 'suspended', `${name} touch audio: a finger put down grants no sound yet (${held})`);
  await phone.touchEnd();
  const lifted = await phone.waitAudio('running');
  check(lifted === 'running', `${name} touch audio: the first lift starts the sound on a first visit (${lifted})`);

  // Return visit, straight into a race: a tap in the countdown starts the sound, the engines'
  // loops play from then on, and the car thrown off the first turn vibrates the phone.
  game.trace.length = 0;
  await game.page.goto(`${url}?level=3&trace=-`);
  check(await game.waitFor(() => game.signals('RaceCountdownSignal').length > 0, loadTimeoutMs),
        `${name} touch audio: the return visit's race counts down`);
  const beforeTap = await phone.audioState();
  check(beforeTap === 'suspended', `${name} touch audio: a new visit's audio context waits for a tap (${beforeTap})`);
  const silentVoices = await phone.read(kPlayingVoices);
  check(silentVoices.oneShots === 0,
        `${name} touch audio: no one-shot is saved up while the sound is locked (${JSON.stringify(silentVoices)})`);
  await phone.tap(0.5, 0.7);
  const tapped = await phone.waitAudio('running');
  check(tapped === 'running', `${name} touch audio: a tap in the countdown starts the sound on a return visit (${tapped})`);
  await game.page.waitForTimeout(300);
  const voices = await phone.read(kPlayingVoices);
  check(voices.loops >= 1 && voices.oneShots <= 2,
        `${name} touch audio: the engine loops play from the tap, with no burst of saved one-shots (${JSON.stringify(voices)})`);

  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, loadTimeoutMs),
        `${name} touch audio: the race starts`);
  const pulsesBeforeRace = (await phone.read('window.racerVibrations')).length;
  await phone.touchStart(0.5, 0.7);
  const failed = await game.waitFor(() => game.signals('CarFailSignal').length > 0, 30000);
  await phone.touchEnd();
  check(failed, `${name} touch audio: the held finger throws the car off the first turn`);
  await game.page.waitForTimeout(300);
  const vibrations = await phone.read('window.racerVibrations');
  check(pulsesBeforeRace >= 1 && vibrations.length > pulsesBeforeRace && vibrations.every((delivered) => delivered === true),
        `${name} touch audio: the first tap's pulse and the failure's are delivered, none refused ` +
        `(navigator.vibrate answered ${JSON.stringify(vibrations)}, ${pulsesBeforeRace} before the race)`);
  await game.shoot('touch-audio');
  check(game.problems.length === 0, `${name} touch audio: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}
