// A small PNG writer (8-bit palette or RGBA, no interlace) for the pictures the build makes itself.
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// pixels: width * height * 4 bytes (RGBA), rows from the top. A picture of at most 256
// colours is stored as a palette and one byte a pixel (far smaller for drawn icons); any
// other as RGBA.
export function encodePng(width, height, pixels) {
  const palette = paletteOf(pixels);
  const channels = palette ? 1 : 4;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;                  // bits per channel (or per palette index)
  header[9] = palette ? 3 : 6;    // palette or RGBA
  const stride = width * channels;
  const rows = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y) {
    const row = y * (stride + 1);
    rows[row] = 0;  // no filter: flat areas already pack well
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      if (palette) rows[row + 1 + x] = palette.index.get(pixels.readUInt32BE(at));
      else pixels.copy(rows, row + 1 + x * 4, at, at + 4);
    }
  }
  const chunks = [chunk('IHDR', header)];
  if (palette) {
    chunks.push(chunk('PLTE', Buffer.from(palette.colours.flatMap((c) => [c >>> 24, (c >>> 16) & 0xff, (c >>> 8) & 0xff]))));
    if (palette.colours.some((c) => (c & 0xff) !== 0xff)) chunks.push(chunk('tRNS', Buffer.from(palette.colours.map((c) => c & 0xff))));
  }
  chunks.push(chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), ...chunks]);
}

// The picture's colours (RGBA as 32-bit numbers) and each one's index, or null past 256.
function paletteOf(pixels) {
  const index = new Map();
  for (let at = 0; at < pixels.length; at += 4) {
    const colour = pixels.readUInt32BE(at);
    if (index.has(colour)) continue;
    if (index.size === 256) return null;
    index.set(colour, index.size);
  }
  return { index, colours: [...index.keys()] };
}
