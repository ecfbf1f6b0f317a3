// The page on a phone, checked the way a phone behaves: touches go through the DevTools
// protocol's touch events (a touchstart grants no permission to play sound, a touchend
// does), and the page's state is read with evaluations that do not count as a user's
// gesture, so nothing the test does unlocks the sound by itself.
//   - touch-audio: the audio context stays suspended through a held finger and runs from the
//     first lift, on a first visit and on a return visit straight into a race, with the
//     engine loops playing from then on; the first failure after a tap vibrates the phone;
//   - context: a lost and restored WebGL context, with a notice meanwhile, and the race after;
//   - scale: the 3D scene of a 3x phone drawn at a pixel ratio of 1 to 2, the UI at the full 3.
import { GamePage, check, countPixels } from './browser.mjs';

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
  // And the first lift asks for the whole screen, as Android's browsers allow from a tap.
  let fullScreen = false;
  for (let i = 0; i < 20 && !fullScreen; ++i, await game.page.waitForTimeout(100))
    fullScreen = await phone.read('document.fullscreenElement === document.documentElement');
  check(fullScreen, `${name} touch audio: the first lift puts the page in full screen`);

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

// A lost WebGL context (WEBGL_lose_context, as a phone under memory pressure does it): a
// readable notice while it is gone; once it is back the race is drawn again, ground and all,
// and goes on from where it stood (the same level, no new start).
export async function checkContextLoss(browser, { device, url, outDir, loadTimeoutMs }) {
  const game = await GamePage.open(browser, device, outDir);
  const phone = await PhoneSession.open(game);
  const { name } = device;
  await game.page.goto(`${url}?level=3&trace=-`);
  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, loadTimeoutMs),
        `${name} context loss: the race starts`);
  await game.page.waitForTimeout(1000);
  // Sky-coloured pixels in the lower half of the canvas: few while the road and grass are drawn.
  const skyBelow = (shot) => countPixels(shot.image, [0, 0.55, 1, 1], (p) => p[2] >= 200 && p[2] - p[0] >= 60) /
                             (shot.image.width * shot.image.height * 0.45);
  const before = await game.shoot('context-before');
  const loadsBefore = game.signals('LevelLoadedSignal').length;
  await phone.read(`(() => {
    window.racerLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.racerLoseContext.loseContext();
    return true;
  })()`);
  await game.page.waitForTimeout(1000);
  const notice = await phone.read(`(() => { const s = document.getElementById('status'); const c = getComputedStyle(s);
    return { text: s.textContent, color: c.color, background: c.backgroundColor, shown: c.display !== 'none' }; })()`);
  // Readable: white on a dark plate, whatever the game last drew under it.
  const channels = (css) => (css.match(/[\d.]+/g) ?? []).map(Number);
  const [r, g, b] = channels(notice.color), [br, bg, bb, ba = 1] = channels(notice.background);
  const readable = r + g + b >= 600 && br + bg + bb <= 150 && ba >= 0.8;
  check(notice.shown && /Graphics paused/.test(notice.text) && readable,
        `${name} context loss: a readable notice while the graphics are gone (${JSON.stringify(notice)})`);
  await game.shoot('context-lost');
  await phone.read('(window.racerLoseContext.restoreContext(), true)');
  await game.page.waitForTimeout(2000);
  const after = await game.shoot('context-restored');
  const cleared = await phone.read(`document.getElementById('status').textContent`);
  console.log(`  ${name} context loss: sky share of the lower half ${skyBelow(before).toFixed(2)} before, ` +
              `${skyBelow(after).toFixed(2)} after the restore; ${after.distinct} colours`);
  check(cleared === '', `${name} context loss: the notice goes once the graphics are back ('${cleared}')`);
  check(after.distinct >= 16 && skyBelow(after) < 0.2, `${name} context loss: after the restore the race is drawn again, ground and all`);
  check(game.signals('LevelLoadedSignal').length === loadsBefore,
        `${name} context loss: the game goes on from where it stood (no level loaded again)`);
  await phone.touchStart(0.5, 0.7);
  const failed = await game.waitFor(() => game.signals('CarFailSignal').length > 0, 30000);
  await phone.touchEnd();
  check(failed, `${name} context loss: the finger still drives the car after the restore`);
  check(game.problems.length === 0, `${name} context loss: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}

// Render scale on a dense phone (3x): the 3D scene drawn at a pixel ratio of at most 2, and
// when lowered (software WebGL misses its frames at this size) never below 1, while the canvas,
// and with it the UI, keeps the phone's full density; the race is drawn, ground and all.
export async function checkRenderScale(browser, { url, outDir, loadTimeoutMs }) {
  const device = { name: 'phone-3x', touch: true,
                   context: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true } };
  const game = await GamePage.open(browser, device, outDir);
  const ratios = [];
  game.page.on('console', (message) => {
    const ratio = /scene is drawn at ([\d.]+) pixels per point/.exec(message.text());
    if (ratio) ratios.push(Number(ratio[1]));
  });
  const phone = await PhoneSession.open(game);
  await game.page.goto(`${url}?level=3&trace=-`);
  check(await game.waitFor(() => game.signals('RaceStartSignal').length > 0, loadTimeoutMs),
        `${device.name} render scale: the race starts`);
  await phone.touchStart(0.5, 0.7);
  await game.page.waitForTimeout(4000);
  const canvas = await phone.read(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
  const shot = await game.shoot('render-scale');
  await phone.touchEnd();
  console.log(`  ${device.name} render scale: canvas ${canvas.join('x')}, scene pixel ratio ${ratios.join(' -> ')}`);
  check(ratios[0] === 2, `${device.name} render scale: the scene starts at a pixel ratio of 2, not the phone's 3 (${ratios[0]})`);
  check(ratios.every((r) => r >= 1 && r <= 2), `${device.name} render scale: it stays between 1 and 2 (${ratios.join(', ')})`);
  check(canvas[0] === 1080 && canvas[1] === 2220, `${device.name} render scale: the canvas keeps every pixel of the screen for the UI (${canvas.join('x')})`);
  const skyBelow = countPixels(shot.image, [0, 0.55, 1, 1], (p) => p[2] >= 200 && p[2] - p[0] >= 60) /
                   (shot.image.width * shot.image.height * 0.45);
  check(shot.distinct >= 16 && skyBelow < 0.2, `${device.name} render scale: the stretched scene is drawn, ground and all (${shot.distinct} colours)`);
  check(game.problems.length === 0, `${device.name} render scale: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  await game.context.close();
}
