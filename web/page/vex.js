// The project's decoder, encoder and drawing, compiled to WebAssembly, as
// plain JavaScript calls over bytes. The page runs it in its worker.

import createVexCore from './vex-core.js';
import { bytesToText } from './bytes.js';

export const WIDTH = 640;
export const HEIGHT = 350;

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
  // Copied out as plain bytes: V8 copies those many times faster than
  // clamped or 32-bit views of the module's memory.
  const bytesOut = (pointer, size) => core.HEAPU8.slice(pointer, pointer + size);
  // The bytes of the call's result, copied out of the module.
  const resultAt = (pointer) => bytesOut(pointer, core._vex_result_size());

  function notes() {
    const text = bytesToText(resultAt(core._vex_notes()));
    return text.split('\n').filter(Boolean).map((row) => {
      const [line, column, word, ...reason] = row.split('\t');
      return { line: +line, column: +column, length: word.length, word, reason: reason.join('\t') };
    });
  }

  // Colour indices and their palette (R, G, B each) as RGBA, into `rgba`.
  function toRgba(indices, palette, rgba) {
    const colours = new Uint32Array(16);
    const bytes = new Uint8Array(colours.buffer);
    for (let i = 0; i < 16; i++) bytes.set([palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 255], i * 4);
    const words = new Uint32Array(rgba.buffer);
    for (let i = 0; i < indices.length; i++) words[i] = colours[indices[i] & 15];
    return rgba;
  }

  // The drawing state the drawing just made ended with.
  const state = () => JSON.parse(bytesToText(resultAt(core._vex_state())));

  // The drawing just made, taken out of the module: colour indices, palette,
  // owners, the RGBA that a canvas shows, the RIPscrip bytes packed through
  // each listing line, and the drawing state it ended with.
  function drawing() {
    const pixels = WIDTH * HEIGHT;
    const indices = bytesOut(core._vex_indices(), pixels);
    const palette = bytesOut(core._vex_palette(), 48);
    const owners = new Uint32Array(bytesOut(core._vex_owners(), pixels * 4).buffer);
    const rgba = toRgba(indices, palette, new Uint8ClampedArray(pixels * 4));
    const lines = core._vex_packed_lines();
    const packedThrough = new Uint32Array(bytesOut(core._vex_packed_through(), lines * 4).buffer);
    return { width: WIDTH, height: HEIGHT, indices, palette, rgba, owners, notes: notes(), packedThrough, state: state() };
  }

  return {
    // vexlist -k: the listing of RIPscrip bytes, raw text kept.
    list(bytes) {
      return withBytes(bytes, (pointer, size) => resultAt(core._vex_list(pointer, size)));
    },
    // Whether vexdraw takes the bytes for a listing rather than RIPscrip.
    isListing(bytes) {
      return withBytes(bytes, (pointer, size) => core._vex_is_listing(pointer, size)) === 1;
    },
    // vexpack: the RIPscrip bytes of a listing's bytes.
    pack(listing) {
      return withBytes(listing, (pointer, size) => resultAt(core._vex_pack(pointer, size)));
    },
    drawRip(bytes) {
      withBytes(bytes, (pointer, size) => core._vex_draw_file(pointer, size));
      return drawing();
    },
    drawListing(listing) {
      withBytes(listing, (pointer, size) => core._vex_draw_listing(pointer, size));
      return drawing();
    },
    // The picture alone of a listing, as RGBA into `rgba` (of WIDTH * HEIGHT
    // pixels), which is returned.
    drawListingPicture(listing, rgba) {
      withBytes(listing, (pointer, size) => core._vex_draw_listing_picture(pointer, size));
      const indices = core.HEAPU8.subarray(core._vex_indices(), core._vex_indices() + WIDTH * HEIGHT);
      toRgba(indices, core.HEAPU8.subarray(core._vex_palette(), core._vex_palette() + 48), rgba);
      return rgba;
    },
    // The drawing state a listing leaves: drawn untraced, nothing taken out.
    stateOf(listing) {
      withBytes(listing, (pointer, size) => core._vex_draw_listing_picture(pointer, size));
      return state();
    },
    // { commands: [{ keyword, layout, text, form }], translate, transoff, raw, unknown }
    catalogue() {
      return JSON.parse(bytesToText(resultAt(core._vex_catalogue())));
    },
  };
}
