// png.mjs: the browser tests' reading of a PNG (a saved picture, a
// screenshot) into RGBA bytes, to hold its pixels to the canvas's, and of a
// screenshot of a box of the page.
//
// Depends on: node's assert and zlib, puppeteer-core's page (screenshots).
import assert from 'node:assert/strict';
import zlib from 'node:zlib';

// Decodes an 8-bit RGB or RGBA PNG without interlacing into RGBA bytes.
export function decodePng(file) {
  assert.deepEqual([...file.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
  let width = 0;
  let height = 0;
  let type = 0;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const kind = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      assert.equal(body[8], 8, 'bit depth');
      assert.ok(type === 2 || type === 6, `colour type ${type}`);
      assert.equal(body[12], 0, 'interlaced');
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgba = Buffer.alloc(width * height * 4, 255);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const add = [0, a, b, (a + b) >> 1, paeth][filter];
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      line.copy(rgba, (y * width + x) * 4, x * channels, x * channels + channels);
    }
    previous = line;
  }
  return { width, height, rgba };
}

// A screenshot of a box of the page (CSS pixels) in the device's pixels:
// its size, for each column and each row the brightest red value, how many
// pixels are neither near black nor near white, and every pixel's [r, g, b],
// row by row.
export async function shot(page, box) {
  // NOTE: a capture beyond the window would make the window as tall as the
  // page for the shot, and the picture with it.
  const png = decodePng(Buffer.from(await page.screenshot({ clip: box, encoding: 'base64',
    captureBeyondViewport: false }), 'base64'));
  const { width, height, rgba } = png;
  const columns = new Array(width).fill(0);
  const rows = new Array(height).fill(0);
  let grey = 0;
  const pixels = [];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      columns[x] = Math.max(columns[x], rgba[i]);
      rows[y] = Math.max(rows[y], rgba[i]);
      if (rgba[i] > 24 && rgba[i] < 231) grey++;
      pixels.push([rgba[i], rgba[i + 1], rgba[i + 2]]);
    }
  }
  return { width, height, columns, rows, grey, pixels };
}
