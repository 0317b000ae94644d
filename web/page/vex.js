// The project's decoder, encoder and drawing, compiled to WebAssembly, as
// plain JavaScript calls. Texts are byte strings: one character a byte
// (char code = byte value), so that every listing and screen survives exactly.

import createVexCore from './vex-core.js';
import { indexedPng } from './png.js';

export const WIDTH = 640;
export const HEIGHT = 350;

export function bytesToText(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  }
  return text;
}

// Chars above 255 (typed or pasted into an editor) have no byte: they become '?'.
export function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let at = 0; at < text.length; at++) {
    const code = text.charCodeAt(at);
    bytes[at] = code < 256 ? code : 0x3f;
  }
  return bytes;
}

export async function loadVex(options = {}) {
  const core = await createVexCore(options);

  // Copies `bytes` into the module, calls `run(pointer, size)`, frees them.
  function withBytes(bytes, run) {
    const pointer = core._malloc(Math.max(bytes.length, 1));
    core.HEAPU8.set(bytes, pointer);
    try {
      return run(pointer, bytes.length);
    } finally {
      core._free(pointer);
    }
  }
  // The bytes of the call's result, copied out of the module.
  function resultAt(pointer) {
    return core.HEAPU8.slice(pointer, pointer + core._vex_result_size());
  }

  function notes() {
    const text = bytesToText(resultAt(core._vex_notes()));
    return text.split('\n').filter(Boolean).map((row) => {
      const [line, column, word, ...reason] = row.split('\t');
      return { line: +line, column: +column, length: word.length, word, reason: reason.join('\t') };
    });
  }

  // The drawing just made, taken out of the module: colour indices, palette,
  // owners, and the RGBA that a canvas shows.
  function drawing() {
    const pixels = WIDTH * HEIGHT;
    // Copied out as plain bytes: V8 copies those many times faster than
    // clamped or 32-bit views of the module's memory.
    const bytesOut = (pointer, size) => core.HEAPU8.slice(pointer, pointer + size);
    const indices = bytesOut(core._vex_indices(), pixels);
    const palette = bytesOut(core._vex_palette(), 48);
    const owners = new Uint32Array(bytesOut(core._vex_owners(), pixels * 4).buffer);
    const colours = new Uint32Array(16);
    const little = new Uint8Array(colours.buffer);
    for (let i = 0; i < 16; i++) little.set([palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 255], i * 4);
    const rgba = new Uint8ClampedArray(pixels * 4);
    const words = new Uint32Array(rgba.buffer);
    for (let i = 0; i < pixels; i++) words[i] = colours[indices[i] & 15];
    const png = () => indexedPng(WIDTH, HEIGHT, indices, palette);
    return { width: WIDTH, height: HEIGHT, indices, palette, rgba, owners, notes: notes(), png };
  }

  // The command catalogue: { commands: [{ keyword, layout, text, form }], translate, transoff, raw, unknown }.
  function catalogue() {
    return JSON.parse(bytesToText(resultAt(core._vex_catalogue())));
  }

  return {
    list(bytes) {
      return bytesToText(withBytes(bytes, (pointer, size) => resultAt(core._vex_list(pointer, size))));
    },
    // Whether vexdraw takes the bytes for a listing rather than RIPscrip.
    isListing(bytes) {
      return withBytes(bytes, (pointer, size) => core._vex_is_listing(pointer, size)) === 1;
    },
    pack(listing) {
      return withBytes(textToBytes(listing), (pointer, size) => resultAt(core._vex_pack(pointer, size)));
    },
    drawRip(bytes) {
      withBytes(bytes, (pointer, size) => core._vex_draw_file(pointer, size));
      return drawing();
    },
    drawListing(listing) {
      withBytes(textToBytes(listing), (pointer, size) => core._vex_draw_listing(pointer, size));
      return drawing();
    },
    catalogue,
  };
}
