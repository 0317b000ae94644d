// The page's worker: the module's decoding, packing and drawing, off the page's
// own thread, so that typing never waits for them. Each request { id, op, ... }
// is answered { id, result } or { id, error }; a long open also sends
// { id, progress } as it goes.

import { bytesToCp437 } from './bytes.js';
import { HEIGHT, WIDTH, loadVex } from './vex.js';

const loading = loadVex();
// The listing of the screen last opened: the page asks for it only to save it.
let openedListing = null;

const operations = {
  catalogue: (vex) => ({ result: vex.catalogue() }),
  isListing: (vex, { bytes }) => ({ result: vex.isListing(bytes) }),
  pack: (vex, { bytes }) => {
    const rip = vex.pack(bytes);
    return { result: rip, transfer: [rip.buffer] };
  },
  // A file to open: its listing as the editor shows it, and whether it was one.
  open: (vex, { bytes }, progress) => {
    const isListing = vex.isListing(bytes);
    if (!isListing) progress('listing the screen');
    const listing = isListing ? bytes : vex.list(bytes);
    openedListing = listing;
    progress('reading the listing into the editor');
    // The editor's lines end at LF only, so a CR LF becomes LF and a lone CR stays.
    return { result: { isListing, text: bytesToCp437(listing).replace(/\r\n/g, '\n') } };
  },
  openedListing: () => ({ result: openedListing }),
  state: (vex, { bytes }) => ({ result: vex.stateOf(bytes) }),
  picture: (vex, { bytes }) => {
    const rgba = vex.drawListingPicture(bytes, new Uint8ClampedArray(WIDTH * HEIGHT * 4));
    return { result: rgba, transfer: [rgba.buffer] };
  },
  draw: (vex, { kind, bytes }) => {
    const started = performance.now();
    const drawing = kind === 'file' ? vex.drawRip(bytes) : vex.drawListing(bytes);
    drawing.workerMs = performance.now() - started;
    return { result: drawing, transfer: [drawing.rgba.buffer, drawing.owners.buffer, drawing.packedThrough.buffer] };
  },
};

self.onmessage = async ({ data }) => {
  const { id, op } = data;
  try {
    const vex = await loading;
    const { result, transfer = [] } = operations[op](vex, data, (stage) => self.postMessage({ id, progress: stage }));
    self.postMessage({ id, result }, transfer);
  } catch (err) {
    self.postMessage({ id, error: String(err?.message || err) });
  }
};
