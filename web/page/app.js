// The vexdraw page: a command listing beside the screen it draws.
//
// The editor holds the listing as code page 437 text (one char a byte); the
// worker runs the module, so that decoding, packing and drawing never hold up
// typing. File contents travel as bytes.

import { completionKeymap } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, isolateHistory } from '@codemirror/commands';
import { gotoLine, highlightSelectionMatches, openSearchPanel, search, searchKeymap } from '@codemirror/search';
import { EditorSelection, EditorState, Prec, StateEffect, StateField, Text, Transaction } from '@codemirror/state';
import {
  Decoration, EditorView, ViewPlugin, drawSelection, highlightActiveLine, highlightActiveLineGutter,
  highlightSpecialChars, keymap, lineNumbers,
} from '@codemirror/view';

import { bytesToCp437, bytesToText, cp437Into, cp437ToBytes, textToBytes } from './bytes.js';
import { indexedPng } from './png.js';
import { listingLanguage, listingSupport, setCopiedWords } from './editor/listing.js';
import { createPanel } from './panel.js';
import { createPlayback } from './playback.js';
import { createTools } from './tools.js';

const WIDTH = 640;
const HEIGHT = 350;
const NOTES_SHOWN = 300; // the list under the editor stops after this many
const ARROWS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
const clamp = (value, top) => Math.min(top, Math.max(0, value));

// ---------------------------------------------------------------------------
// The worker

const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const waiting = new Map();
let nextId = 1;
worker.onmessage = ({ data }) => {
  const call = waiting.get(data.id);
  if (!call) return;
  if ('progress' in data) {
    call.onProgress?.(data.progress);
    return;
  }
  waiting.delete(data.id);
  if ('error' in data) call.reject(new Error(data.error));
  else call.resolve(data.result);
};
function ask(message, onProgress, transfer = []) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject, onProgress });
    worker.postMessage({ ...message, id }, transfer);
  });
}

// A file is a listing when vexdraw would take it for one.
export function isListing(bytes) {
  return ask({ op: 'isListing', bytes });
}

// The same module on the page's own thread, for an edited listing that draws
// quickly: drawn straight after the key's edit, its picture goes into the
// frame that shows the key, with no trip to the worker and back (that trip
// alone cost ~10 ms a key, and often a frame more). A listing that draws
// slower than HERE_MS, or is longer than HERE_BYTES, goes to the worker, so
// that a key never holds the page up for long.
const HERE_MS = 25;
const HERE_BYTES = 1 << 20;
const WARM_DRAWS = 8;
let here = null;      // the module, once loaded
let hereMs = 0;       // what the last drawing took, here or in the worker
function loadHere() {
  // Left out of the bundle: it is the worker's own file, so fetched once.
  import('./vex.js')
    .then(({ loadVex }) => loadVex())
    .then((vex) => {
      here = vex;
      warmHere();
    })
    .catch(() => {}); // the worker draws everything then
}
// window.__vexDrawHere = false sends every drawing to the worker (the tests and
// the benchmark compare the two ways).
const drawsHere = () => here && hereMs <= HERE_MS && doc().length <= HERE_BYTES && window.__vexDrawHere !== false;

// WebAssembly starts out compiled for a quick start and runs the drawing
// about half as fast until its hot code is compiled again: a few drawings of
// the opened listing while the page is idle get it there before the first key.
// The worker's first drawing of a file is no guide (its code is cold too), so
// they go on while each stays under a long task's 50 ms; the last one's time
// decides where the keys are drawn.
function warmHere(left = WARM_DRAWS) {
  const wanted = () => here && state.opened && !edited() && doc().length <= HERE_BYTES &&
    window.__vexDrawHere !== false;
  if (!left || !wanted()) return;
  requestIdleCallback(() => {
    if (!wanted()) return;
    const started = performance.now();
    here.drawListing(docBytes(doc()));
    hereMs = performance.now() - started;
    if (hereMs < 50) warmHere(left - 1);
  }, { timeout: 1000 });
}

// ---------------------------------------------------------------------------
// The moving of selected lines with RIP.TRANSLATE / RIP.TRANSOFF

const TRANSLATE_LINE = /^[ \t]*RIP\.TRANSLATE[ \t]*\([ \t]*([+-]?\d+),[ \t]*([+-]?\d+)\)[ \t]*$/;
const TRANSOFF_LINE = /^[ \t]*RIP\.TRANSOFF[ \t]*$/;

// Whether the TRANSLATE at line `open` is closed by the TRANSOFF at line `close`
// (lines between them keep their pairs balanced).
function pairs(lines, open, close) {
  if (!TRANSLATE_LINE.test(lines[open]) || !TRANSOFF_LINE.test(lines[close])) return false;
  let depth = 0;
  for (let i = open + 1; i < close; i++) {
    if (/^[ \t]*RIP\.TRANSLATE\b/.test(lines[i])) depth++;
    else if (TRANSOFF_LINE.test(lines[i])) {
      if (--depth < 0) return false;
    }
  }
  return depth === 0;
}

// Moves lines first..last (0-based, inclusive) of `lines` by (dx, dy).
// Returns { lines, first, last }: the new lines and the range that now holds
// the moved lines together with their RIP.TRANSLATE / RIP.TRANSOFF pair.
export function nudgeLines(lines, first, last, dx, dy) {
  const adjust = (at) => {
    const m = TRANSLATE_LINE.exec(lines[at]);
    const out = lines.slice();
    out[at] = `RIP.TRANSLATE (${Number(m[1]) + dx},${Number(m[2]) + dy})`;
    return out;
  };
  if (last > first && pairs(lines, first, last)) {
    return { lines: adjust(first), first, last };
  }
  if (first > 0 && last + 1 < lines.length && pairs(lines, first - 1, last + 1)) {
    return { lines: adjust(first - 1), first: first - 1, last: last + 1 };
  }
  const out = lines.slice(0, first);
  out.push(`RIP.TRANSLATE (${dx},${dy})`);
  for (let i = first; i <= last; i++) out.push(lines[i]);
  out.push('RIP.TRANSOFF');
  for (let i = last + 1; i < lines.length; i++) out.push(lines[i]);
  return { lines: out, first, last: last + 2 };
}

// ---------------------------------------------------------------------------
// Playback (playback.js): the picture after the listing's first N lines, and
// the screen arriving at modem speed. Its parts are drawn where edits are.

const playback = createPlayback({
  doc: () => doc(),
  prefix: (n) => docBytes(n < doc().lines ? doc().slice(0, doc().line(n + 1).from) : doc()),
  draw: (bytes) => (drawsHere()
    ? Promise.resolve().then(() => here.drawListing(bytes))
    : ask({ op: 'draw', kind: 'listing', bytes }, null, [bytes.buffer])),
  // Those of the page's drawing of `text` (a screen as opened counts its own
  // bytes), which follows every change.
  packedThrough: (text) => drawingOf(text).then((drawing) => drawing.packedThrough),
  drawing: () => state.drawing,
  show: (drawing) => showDrawing(drawing, null), // a part is no drawing of the editor's whole text
  mark: (line) => state.view.dispatch({
    effects: line ? [setMarkedLine.of(line), EditorView.scrollIntoView(doc().line(line).from, { y: 'nearest' })]
      : setMarkedLine.of(0),
  }),
  unmark: () => state.view.dispatch({
    effects: setMarkedLine.of(state.markedLine <= doc().lines ? state.markedLine : 0),
  }),
  say: (message, isError) => say(message, isError),
});

// ---------------------------------------------------------------------------
// The page

const $ = (id) => document.getElementById(id);
const ui = {
  fileInput: $('file-input'),
  sampleSelect: $('sample-select'),
  sampleOpen: $('sample-open'),
  saveRip: $('save-rip'),
  saveListing: $('save-listing'),
  savePng: $('save-png'),
  fileName: $('file-name'),
  editor: $('editor'),
  cursorInfo: $('cursor-info'),
  notesSummary: $('notes-summary'),
  notesList: $('notes-list'),
  zoom: $('zoom'),
  showOutline: $('show-outline'),
  frame: $('picture-frame'),
  picture: $('picture'),
  overlay: $('overlay'),
  pixelInfo: $('pixel-info'),
  status: $('status'),
  progress: $('progress'),
  dropHint: $('drop-hint'),
  nudgeStep: $('nudge-step'),
  newScreen: $('new-screen'),
  toolBar: $('drawing-tools'),
  toolText: $('option-text'),
  toolSegments: $('option-segments'),
  toolBorder: $('option-border'),
  statePanel: $('state-panel'),
};

const state = {
  language: null,
  view: null,
  // As opened: its name, its bytes, whether they are a listing, the listing's
  // bytes, and the editor's text as it started.
  opened: null,
  savedDoc: null,     // the text as last opened or saved: a change after it is unsaved
  drawing: null,
  markedLine: 0,      // line (1-based) marked by a click on the picture
  cursorLine: 0,
  selection: '',      // the selected lines, as "first,last"
  notesByLine: new Map(),
  notesKey: null,     // the copied words shown, as JSON: null when the editor has none yet
  drawWanted: false,
  drawing_: false,
  editStartedAt: 0,
  keyAt: -Infinity,
  drawCount: 0,
  probe: { x: 320, y: 175, shown: false },
  pointer: null,      // the pixel under the mouse
  samples: [],
  previewing: false,  // the picture shows a listing being drawn or dragged, not the editor's
  tools: null,
  panel: null,
};

window.__vexDrawCount = 0;   // drawings painted so far
window.__vexBusy = false;     // a drawing is wanted or not painted yet

function say(message, isError = false) {
  ui.status.textContent = message;
  ui.status.classList.toggle('error', isError);
}

// --- the marked line ------------------------------------------------------------

const setMarkedLine = StateEffect.define();
const markedLineDecoration = Decoration.line({ class: 'cm-vex-marked' });
const markedLineField = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    for (const effect of tr.effects) {
      if (effect.is(setMarkedLine)) {
        if (!effect.value) return Decoration.none;
        const line = tr.state.doc.line(effect.value);
        return Decoration.set([markedLineDecoration.range(line.from)]);
      }
    }
    // Typing ends the marking, as it does the page's marked line (onDocChange).
    if (tr.isUserEvent('input') || tr.isUserEvent('delete')) return Decoration.none;
    return tr.docChanged ? value.map(tr.changes) : value;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// --- the editor --------------------------------------------------------------------

function editorExtensions() {
  const moves = [];
  for (const [key, [dx, dy]] of Object.entries(ARROWS)) {
    moves.push({ key: `Alt-${key}`, run: () => nudge(dx, dy), preventDefault: true });
    moves.push({ key: `Alt-Shift-${key}`, run: () => nudge(dx * 10, dy * 10), preventDefault: true });
  }
  return [
    // The changed listing goes to the worker first, before the editor redraws itself.
    ViewPlugin.define(() => ({ update: onDocChange })),
    // Only LF ends a line, as in the listing; a lone CR stays where it is.
    EditorState.lineSeparator.of('\n'),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    drawSelection(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    search({ top: true }),
    markedLineField,
    listingSupport(state.language),
    Prec.highest(keymap.of([
      ...moves,
      { key: 'Mod-h', run: openSearchPanel, preventDefault: true },
      { key: 'Mod-g', run: gotoLine, preventDefault: true },
    ])),
    keymap.of([...completionKeymap, ...searchKeymap, ...historyKeymap, ...defaultKeymap]),
    EditorView.contentAttributes.of({
      id: 'listing', 'aria-label': 'Command listing', 'aria-describedby': 'editor-help', spellcheck: 'false',
    }),
    EditorView.updateListener.of(onEditorUpdate),
  ];
}

function newEditorState(text) {
  return EditorState.create({ doc: text, extensions: editorExtensions() });
}

function onDocChange(update) {
  if (!update.docChanged) return;
  playback.stop();
  // The edit started with its key press, when there was one just before.
  const now = performance.now();
  if (!state.editStartedAt) state.editStartedAt = now - state.keyAt < 500 ? state.keyAt : now;
  if (state.markedLine && update.transactions.some((tr) => tr.isUserEvent('input') || tr.isUserEvent('delete'))) {
    state.markedLine = 0;
  }
  requestDraw();
}

function onEditorUpdate(update) {
  if (update.docChanged || update.selectionSet || update.focusChanged) updateCursor(update.focusChanged);
}

const doc = () => state.view.state.doc;
function edited() {
  const opened = state.opened;
  return Boolean(opened) && doc() !== opened.doc && !doc().eq(opened.doc);
}
function unsaved() {
  return Boolean(state.opened) && doc() !== state.savedDoc && !doc().eq(state.savedDoc);
}

// The editor's text as a listing's bytes, its lines ended with CR LF: written
// straight from the editor's pieces, as a keystroke waits for it.
function docBytes(text) {
  const bytes = new Uint8Array(text.length + text.lines - 1);
  let at = 0;
  for (const piece = text.iter(); !piece.next().done;) {
    if (piece.lineBreak) {
      bytes[at++] = 13;
      bytes[at++] = 10;
    } else {
      at = cp437Into(piece.value, bytes, at);
    }
  }
  return bytes;
}

// The listing's bytes as vexpack should read them: as opened while unedited
// (a screen's listing stays in the worker), else the editor's text with CR LF
// line ends.
async function listingBytes() {
  if (!edited()) return state.opened.isListing ? state.opened.bytes : ask({ op: 'openedListing' });
  return docBytes(doc());
}

// --- opening -------------------------------------------------------------------------

function showProgress(stage) {
  ui.progress.hidden = !stage;
  if (stage) ui.progress.setAttribute('aria-valuetext', stage);
}

async function open(name, bytes, { ask: askFirst = true } = {}) {
  if (askFirst && unsaved() &&
      !window.confirm(`${state.opened.name} has changes that are not saved. Open ${name} and lose them?`)) {
    say(`Kept ${state.opened.name} open.`);
    return false;
  }
  say(`Opening ${name} (${bytes.length} bytes)…`);
  showProgress('reading the file');
  let opened;
  try {
    opened = await ask({ op: 'open', bytes }, (stage) => {
      showProgress(stage);
      say(`Opening ${name}: ${stage}…`);
    });
  } catch (err) {
    showProgress('');
    say(`Could not list ${name}: ${err.message || err}`, true);
    return false;
  }
  // Let the page paint its progress before the editor takes the text.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  state.view.setState(newEditorState(opened.text));
  playback.stop();
  state.opened = {
    name,
    bytes,
    isListing: opened.isListing,
    doc: doc(),
  };
  state.savedDoc = doc();
  state.markedLine = 0;
  state.drawing = null;
  state.notesKey = null;
  ui.fileName.textContent = name;
  document.title = `${name} — vexdraw — RIPscrip screen editor`;
  showOpenInMenu(name);
  updateCursor();
  showProgress('drawing');
  requestDraw();
  const kind = opened.isListing ? 'listing' : 'RIPscrip screen';
  say(`Opened ${name} (${kind}, ${bytes.length} bytes, ${doc().lines} lines).`);
  return true;
}

async function openFile(file) {
  if (!file) return;
  try {
    await open(file.name, new Uint8Array(await file.arrayBuffer()));
  } catch (err) {
    say(`Could not read ${file.name}: ${err.message || err}`, true);
  }
}

async function openSample(name) {
  if (!name) return;
  say(`Opening ${name}…`);
  try {
    const response = await fetch(`samples/${encodeURIComponent(name)}`);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    if (!(await open(name, new Uint8Array(await response.arrayBuffer())))) showOpenInMenu(state.opened?.name);
  } catch (err) {
    say(`Could not open the sample ${name}: ${err.message || err}`, true);
  }
}

// The sample menu names what is open: the sample itself, or the file opened.
const openFileOption = new Option('', '');
openFileOption.disabled = true;
function showOpenInMenu(name) {
  if (!name) return;
  if (state.samples.includes(name)) {
    openFileOption.remove();
    ui.sampleSelect.value = name;
  } else {
    openFileOption.textContent = `${name} (open)`;
    ui.sampleSelect.prepend(openFileOption);
    ui.sampleSelect.value = '';
    openFileOption.selected = true;
  }
}

async function loadSamples() {
  try {
    const response = await fetch('samples/index.json');
    if (!response.ok) throw new Error(`${response.status}`);
    const names = await response.json();
    state.samples = names;
    ui.sampleSelect.replaceChildren(...names.map((n) => new Option(n, n)));
    const first = names.find((n) => /^logo\./i.test(n)) || names[0];
    if (first) ui.sampleSelect.value = first;
    return first;
  } catch {
    ui.sampleSelect.replaceChildren(new Option('(no samples)', ''));
    ui.sampleSelect.disabled = true;
    ui.sampleOpen.disabled = true;
    return null;
  }
}

// --- drawing -------------------------------------------------------------------------

function setBusy() {
  window.__vexBusy = state.drawWanted || state.drawing_;
}

// One drawing at a time in the worker; changes made meanwhile are drawn
// together, as soon as it is back.
function requestDraw() {
  state.drawWanted = true;
  setBusy();
  pumpDraws();
}

async function pumpDraws() {
  if (state.drawing_ || !state.drawWanted || !state.opened) return;
  state.drawWanted = false;
  state.drawing_ = true;
  const since = state.editStartedAt || performance.now();
  state.editStartedAt = 0;
  // What each part costs, from the key press: the editor's own work until the
  // listing goes to the module, the module's packing and drawing (with the
  // worker's transfers when it draws there), and putting the picture, the
  // marks and the outline on the page.
  const parts = { sent: 0, back: 0, shown: 0, worker: 0, here: false };
  const asOpened = !edited();
  // A file just opened is drawn in the worker: how long it takes is not known yet.
  if (drawsHere() && (!asOpened || state.drawing)) {
    drawHere(since, parts);
    return;
  }
  const message = asOpened
    ? { op: 'draw', kind: 'file', bytes: state.opened.bytes }
    : { op: 'draw', kind: 'listing', bytes: docBytes(doc()) };
  parts.sent = performance.now() - since;
  const opened = state.opened;
  const sentDoc = doc();
  try {
    const drawing = await ask(message, null, asOpened ? [] : [message.bytes.buffer]);
    parts.back = performance.now() - since;
    parts.worker = drawing.workerMs;
    // The worker's time tells what a drawing here would cost.
    hereMs = drawing.workerMs;
    // A file opened meanwhile has its own drawing on the way: this one is of no use.
    if (state.opened !== opened) throw new Error('superseded');
    showDrawing(drawing, sentDoc);
    parts.shown = performance.now() - since;
    if (asOpened) warmHere();
  } catch (err) {
    // The picture before stays; the listing is not refused.
    if (state.opened === opened) say(`Could not draw the listing: ${err.message || err}`, true);
  }
  if (state.opened === opened) showProgress('');
  drawDone(since, parts);
}

// Drawn on this thread, right after the edit that asked for it: the editor's
// update is over by then, so the copied words can be dispatched to it.
function drawHere(since, parts) {
  queueMicrotask(() => {
    const started = performance.now();
    try {
      const drawing = edited() ? here.drawListing(docBytes(doc())) : here.drawRip(state.opened.bytes);
      parts.here = true;
      parts.sent = started - since;
      parts.worker = hereMs = performance.now() - started;
      parts.back = performance.now() - since;
      showDrawing(drawing);
      parts.shown = performance.now() - since;
    } catch (err) {
      say(`Could not draw the listing: ${err.message || err}`, true);
      hereMs = Infinity;
    }
    drawDone(since, parts);
  });
}

// The page's drawing of the editor's text `text`, once it is made.
const drawingWaiters = [];
function drawingOf(text) {
  if (state.drawnDoc === text && state.drawing) return Promise.resolve(state.drawing);
  return new Promise((resolve) => drawingWaiters.push({ text, resolve }));
}

function showDrawing(drawing, drawnDoc = doc()) {
  if (drawnDoc) {
    // Those waiting for this text have it; those waiting for an older one never will.
    for (const waiter of drawingWaiters.splice(0)) {
      if (waiter.text === drawnDoc) waiter.resolve(drawing);
      else if (waiter.text === doc()) drawingWaiters.push(waiter);
    }
  }
  if (playback.keeps(drawing)) return;
  state.drawing = drawing;
  state.drawnDoc = drawnDoc;
  state.previewing = false;
  const ctx = ui.picture.getContext('2d');
  ctx.putImageData(new ImageData(drawing.rgba, drawing.width, drawing.height), 0, 0);
  setNotes(drawing.notes || []);
  drawOverlay();
  if (state.pointer) showPixelInfo(state.pointer.x, state.pointer.y);
  refreshState();
}

function drawDone(since, parts) {
  const count = ++state.drawCount;
  state.drawing_ = false;
  pumpDraws();
  // The picture is on the screen once the frame it went into has been painted.
  requestAnimationFrame(() => setTimeout(() => {
    const ms = performance.now() - since;
    window.__vexDrawCount = count;
    setBusy();
    window.__vexBusy ||= count !== state.drawCount;
    const detail = { count, ms, computeMs: parts.back - parts.sent, ...parts };
    document.dispatchEvent(new CustomEvent('vex-drawn', { detail }));
  }, 0));
}

// --- the overlay: the cursor line's pixels and the keyboard probe -------------

function drawOverlay() {
  const ctx = ui.overlay.getContext('2d');
  ctx.clearRect(0, 0, WIDTH, HEIGHT);
  const drawing = state.drawing;
  // The cursor line counts while the editor has the focus, or when a click
  // on the picture put the cursor there.
  const line = state.cursorLine;
  const shown = line > 0 && (state.view.hasFocus || state.markedLine === line);
  if (drawing && ui.showOutline.checked && shown && !state.previewing) {
    const owners = drawing.owners;
    const mine = new Uint8Array(WIDTH * HEIGHT);
    let any = false;
    for (let i = 0; i < owners.length; i++) {
      if (owners[i] === line) { mine[i] = 1; any = true; }
    }
    if (any) {
      // The rest of the picture is dimmed, and a dotted line runs round the
      // line's pixels just outside them, so that they keep their colours.
      const image = ctx.createImageData(WIDTH, HEIGHT);
      const px = image.data;
      for (let y = 0; y < HEIGHT; y++) {
        for (let x = 0; x < WIDTH; x++) {
          const i = y * WIDTH + x;
          if (mine[i]) continue;
          const o = i * 4;
          const edge = (x > 0 && mine[i - 1]) || (x < WIDTH - 1 && mine[i + 1]) ||
            (y > 0 && mine[i - WIDTH]) || (y < HEIGHT - 1 && mine[i + WIDTH]);
          if (edge) {
            const light = ((x + y) & 2) === 0;
            px[o] = 255; px[o + 1] = light ? 255 : 0; px[o + 2] = 255; px[o + 3] = 255;
          } else {
            px[o + 3] = 110;
          }
        }
      }
      ctx.putImageData(image, 0, 0);
    }
  }
  state.tools?.drawHandles(ctx, ui.picture.getBoundingClientRect().width / WIDTH);
  if (state.probe.shown) {
    // The keyboard's probe: a cross with a gap at the pixel, light on dark.
    const { x, y } = state.probe;
    for (const [colour, grow] of [['#000', 1], ['#ff0', 0]]) {
      ctx.fillStyle = colour;
      ctx.fillRect(x - 10 - grow, y - grow, 8 + 2 * grow, 1 + 2 * grow);
      ctx.fillRect(x + 3 - grow, y - grow, 8 + 2 * grow, 1 + 2 * grow);
      ctx.fillRect(x - grow, y - 7 - grow, 1 + 2 * grow, 5 + 2 * grow);
      ctx.fillRect(x - grow, y + 3 - grow, 1 + 2 * grow, 5 + 2 * grow);
    }
  }
}

// --- the picture: which line drew a pixel ----------------------------------------

// The pixel under the pointer; `fine`: where in it, and the CSS pixels a
// screen pixel is wide.
function pixelAt(event, fine = false) {
  const rect = ui.picture.getBoundingClientRect();
  const x = ((event.clientX - rect.left) / rect.width) * WIDTH;
  const y = ((event.clientY - rect.top) / rect.height) * HEIGHT;
  if (fine) return { x, y, scale: rect.width / WIDTH };
  return { x: clamp(Math.floor(x), WIDTH - 1), y: clamp(Math.floor(y), HEIGHT - 1) };
}

// The line (1-based) that drew pixel x,y, or 0.
function lineAt(x, y) {
  const drawing = state.drawing;
  if (!drawing) return 0;
  const line = drawing.owners[y * WIDTH + x];
  return line && line <= doc().lines ? line : 0;
}

function identify(x, y) {
  if (!state.drawing) return;
  const line = lineAt(x, y);
  const view = state.view;
  if (!line) {
    state.markedLine = 0;
    view.dispatch({ effects: setMarkedLine.of(0) });
    updateCursor(true);
    say(`Pixel ${x},${y}: nothing drew this pixel.`);
    return;
  }
  state.markedLine = line;
  const at = doc().line(line);
  view.dispatch({
    selection: EditorSelection.single(at.from, at.to),
    effects: [setMarkedLine.of(line), EditorView.scrollIntoView(at.from, { y: 'center', x: 'start' })],
  });
  updateCursor(true);
  say(`Pixel ${x},${y} was drawn by line ${line}: ${at.text}`);
}

function showPixelInfo(x, y) {
  const line = lineAt(x, y);
  ui.pixelInfo.textContent = line
    ? `${x},${y}: line ${line}, ${doc().line(line).text.slice(0, 60)}`
    : `${x},${y}: nothing drew this pixel`;
}

// --- the copied words ---------------------------------------------------------------

function setNotes(notes) {
  // Most keys leave the copied words as they were: then the editor and the
  // list keep theirs, and the key's frame has no second editor update to lay out.
  const key = JSON.stringify(notes);
  if (key === state.notesKey) return;
  state.notesKey = key;
  const byLine = new Map();
  for (const note of notes) {
    if (!byLine.has(note.line)) byLine.set(note.line, []);
    byLine.get(note.line).push(note);
  }
  for (const list of byLine.values()) list.sort((a, b) => a.column - b.column);
  state.notesByLine = byLine;
  state.view.dispatch({ effects: setCopiedWords.of(byLine), annotations: Transaction.addToHistory.of(false) });
  ui.notesSummary.textContent = notes.length === 0
    ? 'Words copied as they stand: none'
    : `Words copied as they stand: ${notes.length}`;
  const items = notes.slice(0, NOTES_SHOWN).map((note) => {
    const li = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    const code = document.createElement('code');
    code.textContent = bytesToCp437(textToBytes(note.word));
    button.append(`Line ${note.line}, column ${note.column + 1}: `, code, ` — ${note.reason}`);
    button.addEventListener('click', () => {
      if (note.line > doc().lines) return;
      const start = doc().line(note.line).from + note.column;
      state.view.focus();
      state.view.dispatch({
        selection: EditorSelection.single(start, Math.min(doc().length, start + note.length)),
        scrollIntoView: true,
      });
    });
    li.append(button);
    return li;
  });
  if (notes.length > NOTES_SHOWN) {
    const li = document.createElement('li');
    li.textContent = `… and ${notes.length - NOTES_SHOWN} more`;
    items.push(li);
  }
  ui.notesList.replaceChildren(...items);
}

function updateCursor(force = false) {
  const view = state.view;
  const head = view.state.selection.main.head;
  const line = view.state.doc.lineAt(head);
  const column = head - line.from;
  const parsed = state.language.parseLine(line.text);
  const note = (state.notesByLine.get(line.number) || [])
    .find((n) => column >= n.column && column < n.column + n.length);
  let info = `Line ${line.number}, column ${column + 1}`;
  if (note) info += ` — ${note.word}: ${note.reason}`;
  else if (parsed.problem) info += ` — ${parsed.problem.reason}`;
  ui.cursorInfo.textContent = info;
  ui.editor.dataset.markedLine = String(state.markedLine);
  // The overlay shows the cursor line's drawing and the selected line's handles.
  // The overlay is of the new cursor line, so that line is set first.
  const moved = line.number !== state.cursorLine;
  state.cursorLine = line.number;
  const selection = selectedLines().join();
  if (moved || selection !== state.selection || force) {
    state.selection = selection;
    drawOverlay();
  }
  if (moved || force) refreshState();
}

// --- moving selected lines ------------------------------------------------------

// The lines (1-based, inclusive) the selection covers; a selection that ends
// at a line's start leaves that line out.
function selectedLines() {
  const { from, to } = state.view.state.selection.main;
  const text = doc();
  const first = text.lineAt(from).number;
  let last = text.lineAt(to).number;
  if (to > from && last > first && to === text.line(last).from) last--;
  return [first, last];
}

function nudge(dx, dy) {
  const view = state.view;
  const [first, last] = selectedLines().map((n) => n - 1);
  const before = doc().toString();
  const moved = nudgeLines(before.split('\n'), first, last, dx, dy);
  const after = moved.lines.join('\n');
  // Only the chars that changed, so that a long listing is not put in anew.
  let head = 0;
  const shorter = Math.min(before.length, after.length);
  while (head < shorter && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  let tail = 0;
  while (tail < shorter - head &&
         before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
  let start = 0;
  for (let i = 0; i < moved.first; i++) start += moved.lines[i].length + 1;
  let end = start;
  for (let i = moved.first; i <= moved.last; i++) end += moved.lines[i].length + (i < moved.last ? 1 : 0);
  state.markedLine = 0;
  view.focus();
  view.dispatch({
    changes: { from: head, to: before.length - tail, insert: after.slice(head, after.length - tail) },
    selection: EditorSelection.single(start, end),
    userEvent: 'move.nudge',
    // Each move is a step of its own in the undo history.
    annotations: isolateHistory.of('full'),
    effects: setMarkedLine.of(0),
    scrollIntoView: true,
  });
  say(`Moved the selected lines by ${dx},${dy}: ${moved.lines[moved.first]}.`);
  return true;
}

// --- drawing on the picture: previews, the tools' edits, the state panel -----------

// What a tool or a drag would make of the listing, drawn without changing the
// editor: lines `from`..`to` (1-based; `to` = `from` - 1 inserts before
// `from`) replaced by `lines`, as listing bytes. The unchanged lines' bytes,
// each part with the line end that joins it to the new lines, are made once a
// gesture: a drag asks for them every frame.
const spliced = { doc: null, from: 0, to: 0, before: null, after: null };
const CRLF = Uint8Array.of(13, 10);
const NOTHING = new Uint8Array(0);
function joined(...parts) {
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}
function splicedBytes(from, to, lines) {
  const text = doc();
  if (spliced.doc !== text || spliced.from !== from || spliced.to !== to) {
    const before = from > 1 ? joined(docBytes(text.slice(0, text.line(from - 1).to)), CRLF) : NOTHING;
    const after = to < text.lines ? joined(CRLF, docBytes(text.slice(text.line(to + 1).from))) : NOTHING;
    Object.assign(spliced, { doc: text, from, to, before, after });
  }
  return joined(spliced.before, docBytes(Text.of(lines)), spliced.after);
}

// Where a new command goes: after the cursor's line, or in its place when
// that line is blank. [from, to] as splicedBytes takes them.
function insertionRange() {
  const line = doc().line(state.cursorLine || 1);
  return line.text.trim() ? [line.number + 1, line.number] : [line.number, line.number];
}

// The preview's drawing: here in this frame when the listing draws quickly,
// else in the worker, the newest one only. A drag's pictures come faster
// from the worker once a drawing takes a good part of a frame: it draws the
// next while this thread takes the pointer and paints the last.
const PREVIEW_HERE_MS = 6;
const previewDraw = { busy: false, next: null, rgba: null };
function preview(edit) {
  if (!edit) {
    state.previewing = false;
    previewDraw.next = null;
    if (state.drawing) paint(state.drawing.rgba);
    return;
  }
  state.previewing = true;
  const started = performance.now();
  let bytes;
  if (edit.nudge) {
    const [first, last] = edit.nudge.lines;
    const moved = nudgeLines(doc().toString().split('\n'), first - 1, last - 1, edit.nudge.dx, edit.nudge.dy);
    bytes = docBytes(Text.of(moved.lines));
  } else if (edit.insert !== undefined) {
    const [from, to] = insertionRange();
    bytes = splicedBytes(from, to, [edit.insert]);
  } else {
    bytes = splicedBytes(edit.from, edit.to, edit.lines);
  }
  if (here && hereMs <= PREVIEW_HERE_MS && window.__vexDrawHere !== false) {
    previewDraw.rgba ||= new Uint8ClampedArray(WIDTH * HEIGHT * 4);
    showPreview(here.drawListingPicture(bytes, previewDraw.rgba), started);
    return;
  }
  previewDraw.next = { bytes, started };
  pumpPreview();
}
async function pumpPreview() {
  if (previewDraw.busy || !previewDraw.next) return;
  const { bytes, started } = previewDraw.next;
  previewDraw.next = null;
  previewDraw.busy = true;
  try {
    const rgba = await ask({ op: 'picture', bytes }, null, [bytes.buffer]);
    if (state.previewing) showPreview(rgba, started);
  } catch (err) {
    say(`Could not draw the listing: ${err.message || err}`, true);
  } finally {
    previewDraw.busy = false;
    pumpPreview();
  }
}
window.__vexPreviewCount = 0; // previews painted so far
function showPreview(rgba, started) {
  paint(rgba);
  window.__vexPreviewCount++;
  document.dispatchEvent(new CustomEvent('vex-preview', { detail: { ms: performance.now() - started } }));
}
function paint(rgba) {
  ui.picture.getContext('2d').putImageData(new ImageData(rgba, WIDTH, HEIGHT), 0, 0);
  drawOverlay();
}

// Each of these edits is one step of the undo history.
function edit(changes, selection, message) {
  state.previewing = false;
  state.markedLine = 0;
  state.view.dispatch({
    changes,
    selection,
    userEvent: 'input.draw',
    annotations: isolateHistory.of('full'),
    effects: setMarkedLine.of(0),
    scrollIntoView: true,
  });
  say(message);
}

// A tool's command, written where insertionRange says; the cursor goes to it.
function insertLine(text) {
  const [from, to] = insertionRange();
  if (to >= from) {
    const line = doc().line(from);
    edit({ from: line.from, to: line.to, insert: text }, EditorSelection.single(line.from + text.length),
      `Line ${from}: ${text}`);
  } else {
    const before = doc().line(from - 1);
    edit({ from: before.to, insert: `\n${text}` }, EditorSelection.single(before.to + 1 + text.length),
      `Line ${from}: ${text}`);
  }
}

// Line `number` rewritten, and selected.
function replaceLine(number, text) {
  const line = doc().line(number);
  edit({ from: line.from, to: line.to, insert: text }, EditorSelection.single(line.from, line.from + text.length),
    `Line ${number}: ${text}`);
}

function deleteSelectedLines() {
  const [first, last] = selectedLines();
  const text = doc();
  const from = first > 1 ? text.line(first - 1).to : 0;
  const to = first > 1 || last === text.lines ? text.line(last).to : text.line(last + 1).from;
  edit({ from, to }, EditorSelection.single(Math.min(from + (first > 1 ? 1 : 0), text.length - (to - from))),
    first === last ? `Deleted line ${first}.` : `Deleted lines ${first} to ${last}.`);
}

// The offset that the listing's open RIP.TRANSLATE lines add to the
// coordinates of line `number`.
const translations = { doc: null, line: 0, offset: null };
function translationAt(number) {
  const text = doc();
  if (translations.doc === text && translations.line === number) return translations.offset;
  const open = [];
  for (let i = 1; i < number; i++) {
    const line = text.line(i).text;
    const m = TRANSLATE_LINE.exec(line);
    if (m) open.push({ x: Number(m[1]), y: Number(m[2]) });
    else if (TRANSOFF_LINE.test(line)) open.pop();
  }
  const offset = open.reduce((sum, o) => ({ x: sum.x + o.x, y: sum.y + o.y }), { x: 0, y: 0 });
  Object.assign(translations, { doc: text, line: number, offset });
  return offset;
}

// Where a line's coordinates land on the screen: its open translations, and
// the viewport the drawing state has by then (a RIP.VIEW.PORT's own corners
// are the screen's).
function originOf(number, { ownViewport = false } = {}) {
  const { x, y } = translationAt(number);
  const viewport = !ownViewport && state.panel.state()?.viewport;
  return viewport ? { x: x + viewport[0], y: y + viewport[1] } : { x, y };
}

// The drawing state at the cursor's line, for the panel: asked for once the
// page is idle after the cursor or the listing changes, the newest only.
const stateWanted = { line: 0, doc: null, timer: 0, asking: false };
function refreshState() {
  clearTimeout(stateWanted.timer);
  stateWanted.timer = setTimeout(askState, 60);
}
async function askState() {
  if (!state.opened || stateWanted.asking) return;
  const text = doc();
  const line = Math.min(state.cursorLine || 1, text.lines);
  if (stateWanted.doc === text && stateWanted.line === line) return;
  stateWanted.asking = true;
  try {
    let drawn;
    if (line === text.lines && state.drawing?.state && !state.previewing && state.drawnDoc === text) {
      drawn = state.drawing.state;
    } else {
      // In the worker: a long listing's replay would hold up the next key here.
      const bytes = docBytes(text.slice(0, text.line(line).to));
      drawn = await ask({ op: 'state', bytes }, null, [bytes.buffer]);
    }
    Object.assign(stateWanted, { doc: text, line });
    state.panel.show(drawn);
    drawOverlay();
  } catch (err) {
    say(`Could not replay the listing to line ${line}: ${err.message || err}`, true);
  } finally {
    stateWanted.asking = false;
  }
  if (doc() !== text || Math.min(state.cursorLine || 1, doc().lines) !== line) refreshState();
}

function startDrawingTools() {
  ui.toolBorder.replaceChildren(...Array.from({ length: 16 }, (_, i) => new Option(String(i), String(i))));
  ui.toolBorder.value = '15';
  state.panel = createPanel({ container: ui.statePanel, insert: insertLine });
  state.tools = createTools({
    picture: ui.picture,
    toolBar: ui.toolBar,
    language: () => state.language,
    pixelAt,
    say,
    redrawOverlay: drawOverlay,
    showOptions(tool) {
      $('option-text-label').hidden = !tool.text;
      $('option-segments-label').hidden = tool.id !== 'bezier';
      $('option-border-label').hidden = tool.id !== 'fill';
    },
    options: () => ({
      text: ui.toolText.value,
      segments: clamp(Math.round(Number(ui.toolSegments.value)) || 1, 1295) || 1,
      border: Number(ui.toolBorder.value),
    }),
    insertOrigin: () => originOf(insertionRange()[0]),
    lineOrigin: (number) => originOf(number, {
      ownViewport: /^\s*RIP\.VIEW\.PORT\b/.test(doc().line(number).text),
    }),
    lineText: (number) => doc().line(number).text,
    selectedLines,
    ownerAt: lineAt,
    identify(x, y) {
      state.probe.x = x;
      state.probe.y = y;
      identify(x, y);
    },
    preview,
    insert: insertLine,
    replace: replaceLine,
    nudge,
    deleteSelected: deleteSelectedLines,
  });
}

// --- saving ----------------------------------------------------------------------

function baseName() {
  return (state.opened?.name || 'screen').replace(/\.[^./\\]*$/, '') || 'screen';
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  say(`Saved ${name} (${bytes.length} bytes).`);
}

async function saveRip() {
  if (!state.opened) return;
  try {
    const savedDoc = doc();
    const bytes = await listingBytes();
    download(await ask({ op: 'pack', bytes }), `${baseName()}.rip`, 'application/octet-stream');
    state.savedDoc = savedDoc;
  } catch (err) {
    say(`Could not pack the listing: ${err.message || err}`, true);
  }
}

async function saveListing() {
  if (!state.opened) return;
  const savedDoc = doc();
  const bytes = edited() ? await listingBytes()
    : textToBytes(bytesToText(await listingBytes()).replace(/\r?\n/g, '\r\n'));
  download(bytes, `${baseName()}.lst`, 'text/plain');
  state.savedDoc = savedDoc;
}

async function savePng() {
  const drawing = state.drawing;
  if (!drawing) return;
  try {
    download(await indexedPng(WIDTH, HEIGHT, drawing.indices, drawing.palette), `${baseName()}.png`, 'image/png');
  } catch (err) {
    say(`Could not make the PNG: ${err.message || err}`, true);
  }
}

// --- wiring -----------------------------------------------------------------------

function setZoom() {
  const fit = ui.zoom.value === 'fit';
  ui.frame.classList.toggle('fit', fit);
  if (!fit) ui.frame.style.setProperty('--zoom', ui.zoom.value);
}

function wire() {
  ui.fileInput.addEventListener('change', () => {
    openFile(ui.fileInput.files[0]);
    ui.fileInput.value = '';
  });
  ui.sampleOpen.addEventListener('click', () => openSample(ui.sampleSelect.value));
  ui.saveRip.addEventListener('click', saveRip);
  ui.saveListing.addEventListener('click', saveListing);
  ui.savePng.addEventListener('click', savePng);
  ui.zoom.addEventListener('change', setZoom);
  ui.showOutline.addEventListener('change', drawOverlay);
  // The time of the key press that an edit starts with.
  ui.editor.addEventListener('keydown', (event) => { state.keyAt = event.timeStamp; }, true);

  for (const button of document.querySelectorAll('.nudge')) {
    button.addEventListener('click', () => {
      const by = Number(ui.nudgeStep.value) || 1;
      nudge(Number(button.dataset.dx) * by, Number(button.dataset.dy) * by);
    });
  }

  ui.newScreen.addEventListener('click', () => open('untitled', new Uint8Array(0)));
  ui.picture.addEventListener('mousemove', (event) => {
    state.pointer = pixelAt(event);
    showPixelInfo(state.pointer.x, state.pointer.y);
  });
  ui.picture.addEventListener('mouseleave', () => { state.pointer = null; });
  ui.picture.addEventListener('focus', () => {
    state.probe.shown = ui.picture.matches(':focus-visible');
    drawOverlay();
  });
  ui.picture.addEventListener('blur', () => { state.probe.shown = false; drawOverlay(); });
  ui.picture.addEventListener('keydown', (event) => {
    const p = state.probe;
    const move = ARROWS[event.key];
    if (move) {
      const by = event.shiftKey ? 10 : 1;
      p.x = clamp(p.x + move[0] * by, WIDTH - 1);
      p.y = clamp(p.y + move[1] * by, HEIGHT - 1);
      p.shown = true;
      showPixelInfo(p.x, p.y);
      drawOverlay();
      event.preventDefault();
    } else if (event.key === 'Enter' || event.key === ' ') {
      identify(p.x, p.y);
      p.shown = true;
      drawOverlay();
      event.preventDefault();
    }
  });

  window.addEventListener('beforeunload', (event) => {
    if (!unsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  let dragDepth = 0;
  window.addEventListener('dragenter', (event) => {
    if (![...(event.dataTransfer?.types || [])].includes('Files')) return;
    dragDepth++;
    ui.dropHint.hidden = false;
  });
  window.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (!dragDepth) ui.dropHint.hidden = true;
  });
  window.addEventListener('dragover', (event) => { event.preventDefault(); });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    ui.dropHint.hidden = true;
    const file = event.dataTransfer?.files?.[0];
    if (file) openFile(file);
  });
}

// What the tests and the benchmark read of the editor.
window.__vex = {
  text: () => doc().toString(),
  bytes: () => bytesToText(cp437ToBytes(doc().toString())),
  selection: () => {
    const { from, to } = state.view.state.selection.main;
    return state.view.state.sliceDoc(from, to);
  },
  view: () => state.view,
  drawsHere: () => Boolean(drawsHere()),
  handles: () => state.tools.handles(),
  // The drawing state the panel shows, once it is the cursor line's; else null.
  panelState: () => (!stateWanted.asking && stateWanted.doc === doc() &&
    stateWanted.line === Math.min(state.cursorLine || 1, doc().lines) ? state.panel.state() : null),
};

async function start() {
  setZoom();
  wire();
  const controls = document.querySelectorAll('button, select, input');
  for (const c of controls) c.disabled = true;
  try {
    state.language = listingLanguage(await ask({ op: 'catalogue' }));
  } catch (err) {
    say(`The drawing engine did not load: ${err.message || err}`, true);
    return;
  }
  state.view = new EditorView({ state: newEditorState(''), parent: ui.editor });
  startDrawingTools();
  for (const c of controls) c.disabled = false;
  loadHere();
  const first = await loadSamples();
  if (first) await openSample(first);
  else say('Ready. Open a RIPscrip screen or a listing.');
  document.documentElement.dataset.ready = 'true';
}

start();
