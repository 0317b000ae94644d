// The picture as an indexed-colour PNG, written in the browser: 4 bits a
// pixel in the drawing's 16 colours, as vexdraw writes it, compressed with the
// browser's own zlib stream, so that the module carries no PNG library.

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes, crc = 0xffffffff) {
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return crc;
}

function chunk(type, body) {
  const out = new Uint8Array(12 + body.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, body.length);
  for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
  out.set(body, 8);
  view.setUint32(8 + body.length, (crc32(out.subarray(4, 8 + body.length)) ^ 0xffffffff) >>> 0);
  return out;
}

// PNG's compressed data is zlib's format, which is what 'deflate' names here.
async function zlibDeflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// `indices`: a colour index (0..15) a pixel, row after row; `palette`: R, G, B
// of each of the 16 indices. Resolves to the PNG file's bytes.
export async function indexedPng(width, height, indices, palette) {
  const stride = Math.ceil(width / 2);
  const rows = new Uint8Array((stride + 1) * height); // each row: filter 0, then the pixels
  for (let y = 0; y < height; y++) {
    const out = y * (stride + 1) + 1;
    const from = y * width;
    for (let x = 0; x < width; x += 2) {
      const right = x + 1 < width ? indices[from + x + 1] & 15 : 0;
      rows[out + (x >> 1)] = ((indices[from + x] & 15) << 4) | right;
    }
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([4, 3, 0, 0, 0], 8); // 4 bits, indexed colour, deflate, no filter choice, not interlaced
  const parts = [
    Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a),
    chunk('IHDR', header),
    chunk('PLTE', palette.subarray(0, 48)),
    chunk('IDAT', await zlibDeflate(rows)),
    chunk('IEND', new Uint8Array(0)),
  ];
  const file = new Uint8Array(parts.reduce((sum, p) => sum + p.length, 0));
  let at = 0;
  for (const part of parts) {
    file.set(part, at);
    at += part.length;
  }
  return file;
}
