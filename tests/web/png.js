// Reads a PNG into RGB pixels: the runner's indexed shots and the browser's screenshots alike.
'use strict';
const zlib = require('node:zlib');

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, rgb: Uint8Array(width * height * 3) } for 8-bit, non-interlaced images.
function read_png(bytes) {
  let pos = 8, width = 0, height = 0, type = 0, palette = null;
  const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos), kind = bytes.toString('latin1', pos + 4, pos + 8);
    const data = bytes.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0), height = data.readUInt32BE(4), type = data[9];
      if (data[8] !== 8 || data[12] !== 0) throw new Error('not an 8-bit non-interlaced PNG');
    } else if (kind === 'PLTE') palette = data;
    else if (kind === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], src = y * (stride + 1) + 1, dst = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? rows[dst + i - channels] : 0, b = y ? rows[dst - stride + i] : 0;
      const c = i >= channels && y ? rows[dst - stride + i - channels] : 0;
      const add = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      rows[dst + i] = (raw[src + i] + add) & 255;
    }
  }
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    for (let k = 0; k < 3; k++) {
      rgb[i * 3 + k] = type === 3 ? palette[rows[i] * 3 + k]
                     : type === 0 || type === 4 ? rows[i * channels]
                     : rows[i * channels + k];
    }
  }
  return { width, height, rgb };
}

module.exports = { read_png };
