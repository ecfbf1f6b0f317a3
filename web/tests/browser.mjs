// What the browser tests share: PNG decoding of screenshots, colour statistics, the list
// of checks, and GamePage, one page of the game on one kind of device (its trace lines,
// errors, screenshots and the finger).
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

// Decodes the 8-bit, non-interlaced PNGs that chromium's screenshots (RGB, RGBA) and the
// build's icons (palette) are.
export function decodePng(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let offset = 8, width = 0, height = 0, channels = 0, palette = null, alpha = null;
  const chunks = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 3 && colour !== 6))
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      channels = { 2: 3, 3: 1, 6: 4 }[colour];
      if (colour === 3) palette = Buffer.alloc(0);
    } else if (type === 'PLTE') {
      palette = Buffer.from(data);
    } else if (type === 'tRNS') {
      alpha = Buffer.from(data);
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
    for (let x = 0; x < width && palette; ++x) {
      const entry = line[x];
      if (entry * 3 + 2 >= palette.length) throw new Error(`PNG palette index ${entry} past its ${palette.length / 3} colours`);
      palette.copy(pixels, (y * width + x) * 4, entry * 3, entry * 3 + 3);
      pixels[(y * width + x) * 4 + 3] = alpha && entry < alpha.length ? alpha[entry] : 255;
    }
    for (let x = 0; x < width && !palette; ++x) {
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
export function colourStats({ width, height, pixels }) {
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

export const failures = [];
export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// One page of the game on one kind of device: its trace lines, errors and pointer.
export class GamePage {
  constructor(context, page, device, outDir) {
    this.outDir = outDir;
    this.context = context;
    this.page = page;
    this.device = device;
    this.trace = [];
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
        console.log(`  [${device.name} page] ${text}`);
      }
    });
    page.on('pageerror', (error) => this.problems.push(String(error)));
  }

  // A fresh context (no stored settings, no cache, no service worker) with one page.
  static async open(browser, device, outDir, contextOptions = {}) {
    const context = await browser.newContext({ ...device.context, ...contextOptions });
    return new GamePage(context, await context.newPage(), device, outDir);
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
    const image = decodePng(await this.page.screenshot({ path: join(this.outDir, `${this.device.name}-${name}.png`) }));
    const scale = image.width / box.innerWidth;
    const left = Math.floor(box.x * scale), top = Math.floor(box.y * scale);
    const width = Math.min(Math.floor(box.width * scale), image.width - left);
    const height = Math.min(Math.floor(box.height * scale), image.height - top);
    const pixels = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y)
      image.pixels.copy(pixels, y * width * 4, ((top + y) * image.width + left) * 4, ((top + y) * image.width + left + width) * 4);
    return { ...colourStats({ width, height, pixels }), image: { width, height, pixels } };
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

  // A short tap at a point of the canvas (fractions of its box).
  async tap(fx, fy) {
    const lift = await this.press(fx, fy);
    await this.page.waitForTimeout(120);
    await lift();
  }

  // Taps at a point once a second until the trace has a record the predicate accepts
  // (screens take taps only once they are ready); true when it came within ms.
  async tapUntil(fx, fy, predicate, ms) {
    for (const end = Date.now() + ms; Date.now() < end && this.problems.length === 0;) {
      if (this.trace.some(predicate)) return true;
      await this.tap(fx, fy);
      await this.waitFor(() => this.trace.some(predicate), 1000);
    }
    return this.trace.some(predicate);
  }

  // The trace records of a signal whose data match the given fields, e.g. ('LevelLoadedSignal', {LevelNumber: 2}).
  signalsWith(name, fields = {}) {
    return this.signals(name).filter((r) => Object.entries(fields).every(([k, v]) => r.data?.[k] === v));
  }
}

// Pixels of a decoded picture inside a box given as fractions (x0, y0, x1, y1; 0,0 top left)
// that a predicate accepts ([r, g, b] => bool).
export function countPixels({ width, height, pixels }, [x0, y0, x1, y1], accept) {
  let n = 0;
  for (let y = Math.floor(y0 * height); y < Math.min(height, Math.ceil(y1 * height)); ++y)
    for (let x = Math.floor(x0 * width); x < Math.min(width, Math.ceil(x1 * width)); ++x) {
      const i = (y * width + x) * 4;
      if (accept([pixels[i], pixels[i + 1], pixels[i + 2]])) ++n;
    }
  return n;
}

// Colour tests for countPixels.
export const near = (rgb, tolerance) => (p) => p.every((v, i) => Math.abs(v - rgb[i]) <= tolerance);
export const whiteish = (p) => p.every((v) => v >= 215);

