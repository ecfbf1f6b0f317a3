// The page as an installed app: its manifest and icons, the service worker that keeps the
// game for offline play and replaces it when a new build is served, and the pause while
// the page is hidden.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { GamePage, check, decodePng } from './browser.mjs';
import { kOkButton } from './flow.mjs';
import { serve } from './static_server.mjs';

async function serviceWorkerReady(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    // The page is controlled once the worker has claimed it.
    for (let i = 0; i < 50 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
    return { active: !!registration.active, controlled: !!navigator.serviceWorker.controller, caches: await caches.keys() };
  });
}

// Manifest, icons, offline second visit, update to a new build. Served from a copy of the
// build, so the test can stop the server and put a new build in place.
export async function checkOfflineAndInstall(browser, { device, webDir, outDir, loadTimeoutMs }) {
  const { name } = device;
  const root = await mkdtemp(join(tmpdir(), 'racer-web-'));
  await cp(webDir, root, { recursive: true, filter: (f) => !f.endsWith('racer-single.html') });
  const served = [];  // every answer of the server: { path, status, bytes, encoding }
  let server = await serve(root, 0, { onServed: (r) => served.push(r) });
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const game = await GamePage.open(browser, device, outDir);
  try {
    await game.page.goto(`${origin}/index.html?trace=-`);
    check(await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs),
          `${name} install: the first visit starts the game`);

    // The manifest the page names: installable, turning with the phone (landscape plays too),
    // full screen, with its icons.
    const manifest = await game.page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      return response.json();
    });
    check(manifest.name === 'Tessarin Racer' && manifest.short_name && manifest.display === 'fullscreen' &&
          manifest.orientation === 'any' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && manifest.start_url,
          `${name} install: the manifest has name, short name, full screen, any orientation, theme colour, start address`);
    for (const icon of manifest.icons ?? []) {
      const png = decodePng(await readFile(join(root, icon.src)));
      const [w, h] = icon.sizes.split('x').map(Number);
      check(png.width === w && png.height === h, `${name} install: icon ${icon.src} is ${icon.sizes}`);
      // The browser's own decoder reads the icon as drawn (web/make_install_files.mjs): the
      // dark middle of the ring and the red car at its foot.
      const seen = await game.page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const at = (fx, fy) => [...context.getImageData(Math.floor(fx * bitmap.width), Math.floor(fy * bitmap.height), 1, 1).data];
        return { middle: at(0.5, 0.5), car: at(0.43, 0.81) };
      }, icon.src);
      const near = (rgba, rgb) => rgba[3] === 255 && rgb.every((v, i) => Math.abs(rgba[i] - v) <= 2);
      check(near(seen.middle, [16, 20, 28]) && near(seen.car, [232, 64, 48]),
            `${name} install: icon ${icon.src} shows the ring and the car in the browser (${seen.middle}; ${seen.car})`);
    }
    check((manifest.icons ?? []).some((i) => i.sizes === '512x512') && manifest.icons.some((i) => i.sizes === '192x192'),
          `${name} install: icons of 192 and 512 pixels`);

    // The worker has cached every file of the game under this build's version.
    const worker = await serviceWorkerReady(game.page);
    const version = /const kVersion = '([0-9a-f]+)'/.exec(await readFile(join(root, 'sw.js'), 'utf8'))?.[1];
    check(worker.active && worker.controlled && worker.caches.includes(`tessarin-racer-${version}`),
          `${name} install: the service worker controls the page and keeps the build ${version} (${worker.caches})`);

    // One download of each file: the worker took the game's files from the browser's cache,
    // which had them from this visit, and they came compressed.
    const kilobytes = (list) => (list.reduce((n, r) => n + r.bytes, 0) / 1000).toFixed(1);
    const downloads = new Map();
    for (const r of served) if (r.status === 200) downloads.set(r.path, (downloads.get(r.path) ?? 0) + 1);
    // The page itself (2.5 kB) comes twice when the visit's address carries options (here
    // ?trace=-): the worker asks for plain index.html, which the browser's cache holds under
    // the address with its options only.
    const again = [...downloads].filter(([path, n]) => n > (path === '/index.html' ? 2 : 1))
                                .map(([path, n]) => `${path} ${n} times`);
    check(again.length === 0, `${name} install: a first visit downloads each of the game's files once` +
          `${again.length ? ' (' + again.join(', ') + ')' : ''}`);
    const game3 = served.filter((r) => r.status === 200 && /\.[0-9a-f]{10}\.(js|wasm|data)$/.test(r.path));
    check(game3.length === 3 && game3.every((r) => r.encoding === 'br'),
          `${name} install: racer's script, wasm and data come brotli-compressed under their hashed names ` +
          `(${game3.map((r) => `${r.path} ${r.encoding || 'plain'}`).join(', ')})`);
    const firstVisit = [...served];
    const wasmName = game3.find((r) => r.path.endsWith('.wasm'))?.path ?? '/racer.wasm';
    const headersOf = async (path, encoding) => {
      const response = await fetch(origin + path, { headers: { 'accept-encoding': encoding } });
      await response.arrayBuffer();  // read to its end, so the server's answer is over
      return response.headers;
    };
    const wasmHeaders = await headersOf(wasmName, 'gzip'), pageHeaders = await headersOf('/index.html', 'br');
    check(wasmHeaders.get('content-encoding') === 'gzip' && /max-age=31536000/.test(wasmHeaders.get('cache-control')) &&
          /immutable/.test(wasmHeaders.get('cache-control')) && wasmHeaders.get('content-type') === 'application/wasm' &&
          pageHeaders.get('cache-control') === 'no-cache' && pageHeaders.get('content-encoding') === 'br',
          `${name} install: the server sends gzip where brotli is not taken, keeps hashed files a year and ` +
          `revalidates the page (${wasmName}: ${wasmHeaders.get('cache-control')}, ${wasmHeaders.get('content-encoding')}; ` +
          `index.html: ${pageHeaders.get('cache-control')})`);

    // A second visit, online: the worker answers; the server sees at most a revalidation.
    await new Promise((r) => setTimeout(r, 200));
    served.length = 0;
    game.trace.length = 0;
    await game.page.reload();
    check(await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs),
          `${name} install: a second visit starts the game`);
    await game.page.waitForTimeout(1000);
    const secondDownloads = served.filter((r) => r.status === 200);
    console.log(`  ${name} install: bytes on the wire: first visit ${kilobytes(firstVisit)} kB in ${firstVisit.length} answers ` +
                `(${firstVisit.map((r) => `${r.path} ${r.status} ${r.bytes}${r.encoding ? ' ' + r.encoding : ''}`).join('; ')}), ` +
                `second visit ${kilobytes(served)} kB in ${served.length} answers`);
    check(secondDownloads.length === 0, `${name} install: a second visit downloads nothing ` +
          `(${served.map((r) => `${r.path} ${r.status}`).join(', ') || 'no request'})`);

    // Second visit with no server at all.
    await new Promise((done) => server.close(done));
    server.closeAllConnections?.();
    game.trace.length = 0;
    await game.page.reload();
    check(await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs),
          `${name} install: with the server stopped, a second visit starts the game from the cache`);
    await game.page.waitForTimeout(1500);
    const offline = await game.shoot('offline');
    check(offline.distinct >= 16 && offline.topShare < 0.9, `${name} install: the offline game draws its screen`);
    check(await game.tapUntil(...kOkButton, (r) => r.signal === 'ContinueSignal', 15000),
          `${name} install: the offline game takes a tap and plays on`);

    // A new build served at the same address: the worker is replaced, its cache too, and
    // the visit after that gets the new page.
    // A rebuilt file's compressed copies are rebuilt with it; here the plain file is edited,
    // so its copies go and the server sends the file itself.
    const edited = async (file, text) => {
      await writeFile(join(root, file), text);
      await rm(join(root, file + '.br'), { force: true });
      await rm(join(root, file + '.gz'), { force: true });
    };
    const marker = `build-${Date.now()}`;
    const page = (await readFile(join(root, 'index.html'), 'utf8')).replace('</body>', `<!-- ${marker} -->\n</body>`);
    await edited('index.html', page);
    const sw = (await readFile(join(root, 'sw.js'), 'utf8')).replace(`'${version}'`, `'${version}ff'`);
    await edited('sw.js', sw);
    server = await serve(root, port);
    await game.page.reload();
    await game.page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()));
    let caches = [];
    for (let i = 0; i < 50; ++i) {
      caches = await game.page.evaluate(() => caches.keys());
      if (caches.length === 1 && caches[0] === `tessarin-racer-${version}ff`) break;
      await game.page.waitForTimeout(200);
    }
    check(caches.length === 1 && caches[0] === `tessarin-racer-${version}ff`,
          `${name} install: a new build replaces the cached one (${caches.join(', ')})`);
    await game.page.reload();
    const body = await game.page.evaluate(() => document.body.innerHTML);
    check(body.includes(marker), `${name} install: the next visit shows the new build`);
    check(game.problems.length === 0, `${name} install: no uncaught error${game.problems.length ? ': ' + game.problems.join('; ') : ''}`);
  } finally {
    await game.context.close();
    server.close();
    await rm(root, { recursive: true, force: true });
  }
}

// Hidden page: the game time stands still (time scale 0) and the first frame after the
// page is shown again steps a frame, not the time it was away. The page is made hidden as a
// browser does it: document.hidden, a visibilitychange event, and no frames while frozen.
export async function checkPauseWhileHidden(browser, { device, url, outDir, loadTimeoutMs }) {
  const game = await GamePage.open(browser, device, outDir);
  const { name } = device;
  await game.page.goto(`${url}?trace=-`);
  check(await game.waitFor(() => game.signals('LevelLoadedSignal').length > 0, loadTimeoutMs),
        `${name} pause: the game starts`);
  await game.page.waitForTimeout(1000);
  const setHidden = (hidden) =>
      game.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
  const cdp = await game.context.newCDPSession(game.page);
  await setHidden(true);
  // Frames still run here (headless pages are never really hidden): the time must stand.
  await game.page.waitForTimeout(1500);
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await new Promise((r) => setTimeout(r, 3000));
  await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  await setHidden(false);
  await game.waitFor(() => game.trace.some((r) => r.page === 'shown'), 10000);
  const hidden = game.trace.find((r) => r.page === 'hidden');
  const shown = game.trace.find((r) => r.page === 'shown');
  const away = shown && hidden ? shown.time - hidden.time : NaN;
  console.log(`  ${name} pause: game time ${hidden?.time?.toFixed(3)} s when hidden, ${shown?.time?.toFixed(3)} s ` +
              `after the first frame shown again (about 4.5 s of real time away)`);
  check(hidden && shown && away >= 0 && away <= 0.05,
        `${name} pause: no game time passes while hidden, and no jump after (${away.toFixed(3)} s)`);
  // And it plays on: a tap after a while lands at a later game time.
  check(await game.tapUntil(...kOkButton, (r) => r.signal === 'ContinueSignal', 15000) &&
        game.signals('ContinueSignal')[0].time > shown.time,
        `${name} pause: shown again, the game plays on`);
  await game.context.close();
}
