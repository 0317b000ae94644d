// The vexdraw page: a command listing beside the screen it draws.
//
// Strings that hold file contents are byte strings: one char per byte,
// char code = byte value. They are converted to and from Uint8Array by hand
// (a 'latin1' TextDecoder is really windows-1252 and would change bytes).

import { bytesToText, loadVex, textToBytes } from './vex.js';

const WIDTH = 640;
const HEIGHT = 350;
const REDRAW_DELAY_MS = 60;   // a burst of keystrokes is drawn at most this often
const NOTES_SHOWN = 300;      // the list under the editor stops after this many

// A file is a listing when vexdraw would take it for one.
export function isListing(bytes) {
  return state.vex.isListing(bytes);
}

// ---------------------------------------------------------------------------
// Lines of the editor text (LF line ends, as a textarea holds them)

class Lines {
  constructor(text) {
    this.text = text;
    const starts = [0];
    let at = text.indexOf('\n');
    while (at !== -1) {
      starts.push(at + 1);
      at = text.indexOf('\n', at + 1);
    }
    this.starts = starts;
  }
  get count() { return this.starts.length; }
  // 0-based line index of a char offset.
  indexAt(offset) {
    const s = this.starts;
    let lo = 0;
    let hi = s.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (s[mid] <= offset) lo = mid; else hi = mid - 1;
    }
    return lo;
  }
  start(index) { return this.starts[index]; }
  end(index) { // offset of the line's end, before its LF
    return index + 1 < this.starts.length ? this.starts[index + 1] - 1 : this.text.length;
  }
  line(index) { return this.text.slice(this.start(index), this.end(index)); }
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
  gutter: $('gutter'),
  gutterLines: $('gutter-lines'),
  backdrop: $('backdrop'),
  backdropLines: $('backdrop-lines'),
  listing: $('listing'),
  cursorInfo: $('cursor-info'),
  notesSummary: $('notes-summary'),
  notesList: $('notes-list'),
  zoom: $('zoom'),
  showOutline: $('show-outline'),
  frame: $('picture-frame'),
  picture: $('picture'),
  overlay: $('overlay'),
  status: $('status'),
  dropHint: $('drop-hint'),
  nudgeStep: $('nudge-step'),
};

const state = {
  vex: null,
  name: 'untitled.lst',
  // As opened: the RIPscrip bytes (null for a listing) and the listing as a
  // byte string with its own line ends.
  ripBytes: null,
  sourceText: '',
  openedEditorText: '',
  // Line numbers of sourceText -> editor lines, when the textarea split a line
  // at a lone CR; null when they are the same.
  lineMap: null,
  sourceLines: null,     // sourceText split at LF, made when a note needs it
  lines: new Lines(''),
  drawing: null,
  ownersToEditor: null,  // lineMap while the drawing is of the text as opened, else null
  markedLine: 0,         // editor line (1-based) marked by a click on the picture
  cursorLine: 0,         // editor line (1-based) the caret is on
  notesByLine: new Map(),
  redrawTimer: 0,
  lastDrawEnd: -Infinity,
  editStartedAt: 0,
  keyAt: -Infinity,
  drawCount: 0,
  probe: { x: 320, y: 175, shown: false },
};

window.__vexDrawCount = 0;   // drawings painted so far
window.__vexBusy = false;     // a redraw is waiting or not painted yet
window.__vexLastDrawMs = NaN;

function say(message, isError = false) {
  ui.status.textContent = message;
  ui.status.classList.toggle('error', isError);
}

// --- opening ---------------------------------------------------------------

function editorTextOf(source) {
  return source.replace(/\r\n/g, '\n');
}

// Maps the LF-counted lines of `source` onto the editor's lines, where a CR
// that is not part of a CR LF also ends a line.
function lineMapOf(source) {
  if (!/\r(?!\n)/.test(source)) return null;
  const map = [0, 1];
  let extra = 0;
  for (let i = 0; i < source.length; i++) {
    const c = source.charCodeAt(i);
    if (c === 13 && source.charCodeAt(i + 1) !== 10) extra++;
    else if (c === 10) map.push(map.length + extra);
  }
  return map;
}

function open(name, bytes) {
  const vex = state.vex;
  state.name = name;
  try {
    if (isListing(bytes)) {
      state.ripBytes = null;
      state.sourceText = bytesToText(bytes);
    } else {
      state.ripBytes = bytes;
      state.sourceText = vex.list(bytes);
    }
  } catch (err) {
    say(`Could not list ${name}: ${err.message || err}`, true);
    return;
  }
  state.lineMap = lineMapOf(state.sourceText);
  state.sourceLines = null;
  state.openedEditorText = editorTextOf(state.sourceText);
  ui.listing.value = state.openedEditorText;
  // The textarea may have normalised lone CRs: keep its own text.
  state.openedEditorText = ui.listing.value;
  state.markedLine = 0;
  ui.listing.setSelectionRange(0, 0);
  ui.listing.scrollTop = 0;
  ui.listing.scrollLeft = 0;
  ui.fileName.textContent = name;
  document.title = `${name} — vexdraw — RIPscrip screen editor`;
  textChanged();
  redraw();
  const kind = state.ripBytes ? 'RIPscrip screen' : 'listing';
  say(`Opened ${name} (${kind}, ${bytes.length} bytes, ${state.lines.count} lines).`);
}

async function openFile(file) {
  if (!file) return;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    open(file.name, bytes);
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
    open(name, new Uint8Array(await response.arrayBuffer()));
  } catch (err) {
    say(`Could not open the sample ${name}: ${err.message || err}`, true);
  }
}

async function loadSamples() {
  try {
    const response = await fetch('samples/index.json');
    if (!response.ok) throw new Error(`${response.status}`);
    const names = await response.json();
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

// --- editing and drawing -----------------------------------------------------

// The editor's text as it stood at its last change (state.lines keeps it, so
// that a long listing is not read out of the textarea again and again).
function edited() { return state.lines.text !== state.openedEditorText; }

// The listing as vexpack should read it: the text as opened while unedited
// (with its own line ends), else the editor's text.
function currentListing() {
  return edited() ? state.lines.text : state.sourceText;
}

function textChanged() {
  state.lines = new Lines(ui.listing.value);
  renderEditorLayers();
  updateCursor();
}

function onInput() {
  // The edit started with its key press, when there was one just before.
  const now = performance.now();
  state.editStartedAt = now - state.keyAt < 500 ? state.keyAt : now;
  state.markedLine = 0;
  textChanged();
  scheduleRedraw();
}

// A lone keystroke is drawn at once, in the same frame as the text; a burst
// is drawn at most every REDRAW_DELAY_MS, its last keystroke always.
function scheduleRedraw() {
  window.__vexBusy = true;
  if (state.redrawTimer) return;
  const wait = state.lastDrawEnd + REDRAW_DELAY_MS - performance.now();
  if (wait <= 0) {
    redraw();
    return;
  }
  state.redrawTimer = setTimeout(() => {
    state.redrawTimer = 0;
    redraw();
  }, wait);
}

function redraw() {
  window.__vexBusy = true;
  const vex = state.vex;
  const started = performance.now();
  const since = state.editStartedAt || started;
  state.editStartedAt = 0;
  try {
    const asOpened = !edited();
    const drawing = state.ripBytes && asOpened
      ? vex.drawRip(state.ripBytes)
      : vex.drawListing(currentListing());
    state.drawing = drawing;
    state.ownersToEditor = asOpened ? state.lineMap : null;
    const ctx = ui.picture.getContext('2d');
    ctx.putImageData(new ImageData(drawing.rgba, drawing.width, drawing.height), 0, 0);
    setNotes((drawing.notes || []).map(noteInEditor));
    drawOverlay();
  } catch (err) {
    // The picture before stays; the listing is not refused.
    say(`Could not draw the listing: ${err.message || err}`, true);
  }
  const computed = performance.now() - started;
  state.lastDrawEnd = performance.now();
  const count = ++state.drawCount;
  // The picture is on the screen once the frame it went into has been painted.
  requestAnimationFrame(() => setTimeout(() => {
    const ms = performance.now() - since;
    window.__vexDrawCount = count;
    window.__vexLastDrawMs = ms;
    window.__vexBusy = Boolean(state.redrawTimer) || count !== state.drawCount;
    document.dispatchEvent(new CustomEvent('vex-drawn', { detail: { count, ms, computeMs: computed } }));
  }, 0));
}

// --- owners ----------------------------------------------------------------

// A note of the text as opened, placed on the editor's lines: a lone CR
// before its column starts an editor line of its own.
function noteInEditor(note) {
  const map = state.ownersToEditor;
  if (!map) return note;
  state.sourceLines ||= state.sourceText.split('\n');
  // Only a CR LF's CR ends a line here, and it stands after every column.
  const before = (state.sourceLines[note.line - 1] || '').slice(0, note.column);
  const crs = before.split('\r').length - 1;
  return {
    ...note,
    line: (map[note.line] || note.line) + crs,
    column: crs ? note.column - before.lastIndexOf('\r') - 1 : note.column,
  };
}

function ownerToEditorLine(owner) {
  if (!owner) return 0;
  const map = state.ownersToEditor;
  return map ? (map[owner] || 0) : owner;
}

// The owner numbers that stand for an editor line.
function ownersOfEditorLine(line) {
  const map = state.ownersToEditor;
  if (!map) return [line];
  const found = [];
  for (let owner = 1; owner < map.length; owner++) {
    if (map[owner] === line || (map[owner] < line && (map[owner + 1] ?? Infinity) > line)) found.push(owner);
  }
  return found;
}

// --- the overlay: the cursor line's pixels and the keyboard probe -------------

function drawOverlay() {
  const ctx = ui.overlay.getContext('2d');
  ctx.clearRect(0, 0, WIDTH, HEIGHT);
  const drawing = state.drawing;
  // The cursor line counts while the editor has the focus, or when a click
  // on the picture put the cursor there.
  const line = state.cursorLine;
  const shown = line > 0 && (document.activeElement === ui.listing || state.markedLine === line);
  if (drawing && ui.showOutline.checked && shown) {
    const wanted = ownersOfEditorLine(line);
    const owners = drawing.owners;
    const mine = new Uint8Array(WIDTH * HEIGHT);
    let any = false;
    for (let i = 0; i < owners.length; i++) {
      const o = owners[i];
      if (o === wanted[0] || (wanted.length > 1 && wanted.includes(o))) { mine[i] = 1; any = true; }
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

function pixelAt(event) {
  const rect = ui.picture.getBoundingClientRect();
  const x = Math.floor(((event.clientX - rect.left) / rect.width) * WIDTH);
  const y = Math.floor(((event.clientY - rect.top) / rect.height) * HEIGHT);
  return { x: Math.min(WIDTH - 1, Math.max(0, x)), y: Math.min(HEIGHT - 1, Math.max(0, y)) };
}

function identify(x, y) {
  const drawing = state.drawing;
  if (!drawing) return;
  const line = ownerToEditorLine(drawing.owners[y * WIDTH + x]);
  if (!line || line > state.lines.count) {
    state.markedLine = 0;
    renderEditorLayers();
    say(`Pixel ${x},${y}: nothing drew this pixel.`);
    return;
  }
  state.markedLine = line;
  const index = line - 1;
  ui.listing.setSelectionRange(state.lines.start(index), state.lines.end(index));
  scrollToLine(index);
  updateCursor();
  say(`Pixel ${x},${y} was drawn by line ${line}: ${state.lines.line(index)}`);
}

function scrollToLine(index) {
  const lh = metrics.lineHeight;
  const top = index * lh;
  const view = ui.listing.clientHeight;
  if (top < ui.listing.scrollTop || top + lh > ui.listing.scrollTop + view) {
    ui.listing.scrollTop = Math.max(0, top - view / 2);
  }
  ui.listing.scrollLeft = 0;
  renderEditorLayers();
}

// --- the editor's layers: line numbers, marks and notes -----------------------------

const metrics = { lineHeight: 18, charWidth: 8, padX: 8, padY: 6 };

function measure() {
  const style = getComputedStyle(ui.listing);
  metrics.lineHeight = parseFloat(style.lineHeight) || 18;
  metrics.padX = parseFloat(style.paddingLeft) || 0;
  metrics.padY = parseFloat(style.paddingTop) || 0;
  const probe = document.createElement('span');
  probe.style.cssText = `position:absolute;visibility:hidden;white-space:pre;font:${style.font}`;
  probe.textContent = 'M'.repeat(100);
  document.body.append(probe);
  metrics.charWidth = probe.getBoundingClientRect().width / 100 || 8;
  probe.remove();
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

// Only the lines in view are put into the layers.
function renderEditorLayers() {
  const lh = metrics.lineHeight;
  const top = ui.listing.scrollTop;
  const left = ui.listing.scrollLeft;
  const view = ui.listing.clientHeight || 600;
  const first = Math.max(0, Math.floor((top - metrics.padY) / lh) - 2);
  const last = Math.min(state.lines.count - 1, Math.ceil((top + view) / lh) + 2);
  let numbers = '';
  let rows = '';
  for (let i = first; i <= last; i++) {
    const n = i + 1;
    const cls = (n === state.markedLine ? ' marked' : '') + (n === state.cursorLine ? ' cursor' : '');
    numbers += `<div class="ln${cls}">${n}</div>`;
    const text = state.lines.line(i);
    const notes = state.notesByLine.get(n);
    let html = '';
    if (notes) {
      let at = 0;
      for (const note of notes) {
        if (note.column < at) continue;
        html += escapeHtml(text.slice(at, note.column));
        html += `<mark>${escapeHtml(text.slice(note.column, note.column + note.length))}</mark>`;
        at = note.column + note.length;
      }
      html += escapeHtml(text.slice(at));
    } else {
      html = escapeHtml(text);
    }
    rows += `<div class="ln${cls}">${html || ' '}</div>`;
  }
  ui.gutterLines.innerHTML = numbers;
  ui.backdropLines.innerHTML = rows;
  const y = metrics.padY + first * lh - top;
  ui.gutterLines.style.transform = `translateY(${y}px)`;
  ui.backdropLines.style.transform = `translate(${-left}px, ${y}px)`;
  ui.gutter.style.minWidth = `${String(state.lines.count).length + 2.5}em`;
}

function setNotes(notes) {
  const byLine = new Map();
  for (const note of notes) {
    if (!byLine.has(note.line)) byLine.set(note.line, []);
    byLine.get(note.line).push(note);
  }
  for (const list of byLine.values()) list.sort((a, b) => a.column - b.column);
  state.notesByLine = byLine;
  renderEditorLayers();
  ui.notesSummary.textContent = notes.length === 0
    ? 'Words copied as they stand: none'
    : `Words copied as they stand: ${notes.length}`;
  const items = notes.slice(0, NOTES_SHOWN).map((note) => {
    const li = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    const code = document.createElement('code');
    code.textContent = note.word;
    button.append(`Line ${note.line}, column ${note.column + 1}: `, code, ` — ${note.reason}`);
    button.addEventListener('click', () => {
      const start = state.lines.start(note.line - 1) + note.column;
      ui.listing.focus();
      ui.listing.setSelectionRange(start, start + note.length);
      scrollToLine(note.line - 1);
      updateCursor();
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

function noteAt(line, column) {
  const notes = state.notesByLine.get(line);
  if (!notes) return null;
  return notes.find((n) => column >= n.column && column < n.column + n.length) || null;
}

// The char index in a line of a visual column (tabs stop every 8).
function charIndexOfColumn(text, column) {
  let visual = 0;
  for (let i = 0; i < text.length; i++) {
    const next = text[i] === '\t' ? (Math.floor(visual / 8) + 1) * 8 : visual + 1;
    if (column < next) return i;
    visual = next;
  }
  return text.length;
}

function onEditorHover(event) {
  const rect = ui.listing.getBoundingClientRect();
  const y = event.clientY - rect.top - metrics.padY + ui.listing.scrollTop;
  const x = event.clientX - rect.left - metrics.padX + ui.listing.scrollLeft;
  const index = Math.floor(y / metrics.lineHeight);
  let title = '';
  if (index >= 0 && index < state.lines.count && x >= 0) {
    const column = charIndexOfColumn(state.lines.line(index), Math.floor(x / metrics.charWidth));
    const note = noteAt(index + 1, column);
    if (note) title = `${note.word}: ${note.reason}`;
  }
  if (ui.listing.title !== title) ui.listing.title = title;
}

function updateCursor() {
  const at = ui.listing.selectionStart;
  const index = state.lines.indexAt(at);
  const line = index + 1;
  const column = at - state.lines.start(index);
  const note = noteAt(line, column);
  ui.cursorInfo.textContent = `Line ${line}, column ${column + 1}` + (note ? ` — ${note.word}: ${note.reason}` : '');
  if (line !== state.cursorLine) {
    state.cursorLine = line;
    renderEditorLayers();
    drawOverlay();
  }
}

// --- moving selected lines ------------------------------------------------------

function selectedLineRange() {
  const { selectionStart: start, selectionEnd: end } = ui.listing;
  const first = state.lines.indexAt(start);
  let last = state.lines.indexAt(end);
  if (end > start && last > first && end === state.lines.start(last)) last--;
  return { first, last };
}

function nudge(dx, dy) {
  const { first, last } = selectedLineRange();
  const before = ui.listing.value;
  const moved = nudgeLines(before.split('\n'), first, last, dx, dy);
  const after = moved.lines.join('\n');
  // Replace only the chars that changed, as typing would: undo then works, and
  // a long listing is not put into the textarea anew.
  let head = 0;
  const shorter = Math.min(before.length, after.length);
  while (head < shorter && before.charCodeAt(head) === after.charCodeAt(head)) head++;
  let tail = 0;
  while (tail < shorter - head &&
         before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
  ui.listing.focus();
  ui.listing.setSelectionRange(head, before.length - tail);
  let done = false;
  try {
    done = document.execCommand('insertText', false, after.slice(head, after.length - tail));
  } catch {
    done = false;
  }
  if (!done || ui.listing.value !== after) {
    // No input event came: the text was put in whole.
    ui.listing.value = after;
    onInput();
  }
  state.lines = new Lines(after);
  ui.listing.setSelectionRange(state.lines.start(moved.first), state.lines.end(moved.last));
  updateCursor();
  say(`Moved the selected lines by ${dx},${dy}: ${moved.lines[moved.first]}.`);
}

function onEditorKey(event) {
  state.keyAt = performance.now();
  if (!event.altKey || event.ctrlKey || event.metaKey) return;
  const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const step = steps[event.key];
  if (!step) return;
  event.preventDefault();
  const by = event.shiftKey ? 10 : 1;
  nudge(step[0] * by, step[1] * by);
}

// --- saving ----------------------------------------------------------------------

function baseName() {
  return state.name.replace(/\.[^./\\]*$/, '') || 'screen';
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

function saveRip() {
  try {
    download(state.vex.pack(currentListing()), `${baseName()}.rip`, 'application/octet-stream');
  } catch (err) {
    say(`Could not pack the listing: ${err.message || err}`, true);
  }
}

function saveListing() {
  const text = currentListing().replace(/\r?\n/g, '\r\n');
  download(textToBytes(text), `${baseName()}.lst`, 'text/plain');
}

async function savePng() {
  if (!state.drawing) return;
  try {
    download(await state.drawing.png(), `${baseName()}.png`, 'image/png');
  } catch (err) {
    say(`Could not make the PNG: ${err.message || err}`, true);
  }
}

// --- wiring -----------------------------------------------------------------------

function setZoom() {
  ui.frame.style.setProperty('--zoom', ui.zoom.value);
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

  ui.listing.addEventListener('input', onInput);
  ui.listing.addEventListener('keydown', onEditorKey);
  ui.listing.addEventListener('scroll', renderEditorLayers);
  ui.listing.addEventListener('mousemove', onEditorHover);
  for (const type of ['keyup', 'mouseup', 'focus']) ui.listing.addEventListener(type, updateCursor);
  ui.listing.addEventListener('focus', drawOverlay);
  ui.listing.addEventListener('blur', drawOverlay);
  // Chromium tells the document of a textarea's selection changes, Firefox
  // the textarea itself.
  document.addEventListener('selectionchange', () => {
    if (document.activeElement === ui.listing) updateCursor();
  });
  ui.listing.addEventListener('selectionchange', updateCursor);
  new ResizeObserver(renderEditorLayers).observe(ui.listing);

  for (const button of document.querySelectorAll('.nudge')) {
    button.addEventListener('click', () => {
      const by = Number(ui.nudgeStep.value) || 1;
      nudge(Number(button.dataset.dx) * by, Number(button.dataset.dy) * by);
    });
  }

  ui.picture.addEventListener('click', (event) => {
    const { x, y } = pixelAt(event);
    state.probe.x = x;
    state.probe.y = y;
    identify(x, y);
  });
  ui.picture.addEventListener('focus', () => {
    state.probe.shown = ui.picture.matches(':focus-visible');
    drawOverlay();
  });
  ui.picture.addEventListener('blur', () => { state.probe.shown = false; drawOverlay(); });
  ui.picture.addEventListener('keydown', (event) => {
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    const p = state.probe;
    if (moves[event.key]) {
      const by = event.shiftKey ? 10 : 1;
      p.x = Math.min(WIDTH - 1, Math.max(0, p.x + moves[event.key][0] * by));
      p.y = Math.min(HEIGHT - 1, Math.max(0, p.y + moves[event.key][1] * by));
      p.shown = true;
      drawOverlay();
      event.preventDefault();
    } else if (event.key === 'Enter' || event.key === ' ') {
      identify(p.x, p.y);
      p.shown = true;
      drawOverlay();
      event.preventDefault();
    }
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

async function start() {
  measure();
  setZoom();
  wire();
  renderEditorLayers();
  const controls = document.querySelectorAll('button, select, input, textarea');
  for (const c of controls) c.disabled = true;
  try {
    state.vex = await loadVex();
  } catch (err) {
    say(`The drawing engine did not load: ${err.message || err}`, true);
    return;
  }
  for (const c of controls) c.disabled = false;
  const first = await loadSamples();
  if (first) await openSample(first);
  else say('Ready. Open a RIPscrip screen or a listing.');
  document.documentElement.dataset.ready = 'true';
}

start();
