// Playback: the screen as it was after the listing's first N lines, and the
// screen arriving line by line as a caller's modem brought it in.
//
// Each picture is the module's drawing of the listing's first N lines, so it
// is what vexdraw draws for them. A line reaches the screen once the RIPscrip
// bytes up to it have come down the line: those of the screen as opened, or,
// once edited, those vexpack writes for it. The drawing of the whole screen
// gives those counts (packedThrough).

const BITS_PER_BYTE = 10; // a start bit, 8 data bits and a stop bit
const TOTALS_AFTER_MS = 400; // the totals of an edited listing wait until typing pauses

// How many of the lines have arrived once `bytes` have: `through` (the bytes
// packed through each line) never falls.
export function linesReached(through, bytes) {
  let low = 0;
  let high = through.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (through[middle] <= bytes) low = middle + 1;
    else high = middle;
  }
  return low;
}

const grouped = (n) => Math.floor(n).toLocaleString('en-US');
const seconds = (bytes, bps) => ((bytes * BITS_PER_BYTE) / bps).toFixed(1);

// "1,234 of 5,678 bytes, 4.1 s of 18.9 s at 2400 bps"; bps 0 is instant.
export function progressText(bytes, total, bps) {
  const counted = `${grouped(bytes)} of ${grouped(total)} bytes`;
  return bps ? `${counted}, ${seconds(bytes, bps)} s of ${seconds(total, bps)} s at ${bps} bps` : `${counted}, instant`;
}

// Wires the playback controls. `hooks` is the page's side:
//   doc()          the editor's text (immutable: a new one after each change)
//   prefix(n)      the listing's first n lines as bytes, CR LF line ends
//   draw(bytes)    a promise of the module's drawing of a listing
//   packedThrough(text)  a promise of the RIPscrip bytes through each line of it
//   drawing()      the drawing on the canvas
//   show(drawing)  puts a drawing on the canvas
//   mark(line)     marks a listing line (0: none), scrolled into view
//   unmark()       gives the marking back to the page
//   say(message, isError)
export function createPlayback(hooks) {
  const $ = (id) => document.getElementById(id);
  const ui = {
    group: $('playback'),
    play: $('playback-play'),
    stop: $('playback-stop'),
    speed: $('playback-speed'),
    slider: $('playback-slider'),
    time: $('playback-time'),
  };

  let whole = null;      // { doc, through: Promise of the bytes packed through each line }
  let through = null;    // those of the current listing, once known
  let normal = null;     // the whole screen's drawing, kept while a part of it is shown
  let marked = false;    // a line is marked by the playback
  let playing = null;    // { fromBytes, startedAt, rate }: the simulated line's clock
  let frameId = 0;
  let generation = 0;    // bumped when the playback ends: drawings for it are dropped
  let wanted = null;     // { line, received } of the part to draw next (drawings are never queued)
  let received = 0;      // the bytes received by the playing's last frame
  let drawingPart = false;
  let totalsTimer = 0;

  const lines = () => hooks.doc().lines;
  const position = () => Number(ui.slider.value);
  const bps = () => Number(ui.speed.value);
  const bytesPerSecond = () => bps() / BITS_PER_BYTE;
  // A listing that ends with a line end has an empty last line, which the
  // packing does not count: lines past its count add nothing.
  const bytesThrough = (line) => {
    const counted = Math.min(line, through ? through.length : 0);
    return counted > 0 ? through[counted - 1] : 0;
  };
  const totalBytes = () => bytesThrough(lines());

  // The bytes packed through each line of the current listing.
  function packing() {
    const text = hooks.doc();
    if (whole?.doc !== text) {
      const asked = { doc: text };
      asked.through = hooks.packedThrough(text).then((counts) => {
        if (whole === asked) through = counts;
        return counts;
      });
      asked.through.catch(() => { if (whole === asked) whole = null; });
      whole = asked;
      through = null;
    }
    return whole.through;
  }

  function showTime(bytes = bytesThrough(position())) {
    const t = ui.time;
    if (!through) {
      t.textContent = '';
      return;
    }
    const total = totalBytes();
    t.textContent = progressText(Math.min(bytes, total), total, bps());
    t.dataset.bytes = String(Math.floor(Math.min(bytes, total)));
    t.dataset.totalBytes = String(total);
    t.dataset.totalSeconds = bps() ? String((total * BITS_PER_BYTE) / bps()) : '0';
  }

  function setSlider(line) {
    ui.slider.value = String(line);
    ui.slider.setAttribute('aria-valuetext', line === 0 ? 'before line 1' : `through line ${line} of ${lines()}`);
  }

  function setPlaying(now) {
    ui.play.textContent = now ? 'Pause' : 'Play';
    ui.play.setAttribute('aria-label', now ? 'Pause the playback' : 'Play the screen at the chosen speed');
    ui.group.dataset.state = now ? 'playing' : normal ? 'paused' : 'stopped';
  }

  // Tells the tests what is shown: a part shown while playing was asked for
  // when `received` bytes had come.
  function announce(line, atBytes = null) {
    ui.group.dataset.shown = String(line);
    document.dispatchEvent(new CustomEvent('vex-playback', {
      detail: { line, lineBytes: bytesThrough(line), playing: atBytes !== null, received: atBytes },
    }));
  }

  function mark(line) {
    marked = true;
    hooks.mark(line);
  }

  // --- the parts drawn ------------------------------------------------------------

  function request(line) {
    wanted = { line, received: playing ? received : null };
    pump();
  }

  async function pump() {
    if (drawingPart || wanted === null) return;
    const { line, received: atBytes } = wanted;
    const ours = generation;
    wanted = null;
    drawingPart = true;
    try {
      const part = await hooks.draw(hooks.prefix(line));
      if (ours === generation && normal) {
        // The copied words stay those of the whole listing.
        hooks.show({ ...part, notes: normal.notes, playbackLine: line });
        announce(line, atBytes);
      }
    } catch (err) {
      if (ours === generation) hooks.say(`Could not draw the first ${line} lines: ${err.message || err}`, true);
    }
    drawingPart = false;
    pump();
  }

  // Shows the first `line` lines, the whole screen at the slider's end.
  function showPart(line) {
    setSlider(line);
    mark(line);
    if (line >= lines()) {
      backToWhole();
      return;
    }
    if (!normal) {
      normal = hooks.drawing();
      if (!normal) return;
    }
    setPlaying(Boolean(playing));
    request(line);
  }

  // The normal state: the whole screen, drawn as the page draws it; the last
  // line stays marked when the slider was moved there or the playing got there.
  function backToWhole(keepMark = true) {
    generation++;
    wanted = null;
    halt();
    if (normal) {
      const kept = normal;
      normal = null;
      hooks.show(kept);
    }
    setSlider(lines());
    if (!keepMark && marked) {
      marked = false;
      hooks.unmark();
    }
    setPlaying(false);
    showTime();
    announce(lines());
  }

  // --- playing ----------------------------------------------------------------------

  function halt() {
    playing = null;
    cancelAnimationFrame(frameId);
  }

  function receivedBytes(now) {
    return playing.fromBytes + (Math.max(0, now - playing.startedAt) / 1000) * playing.rate;
  }

  function frame(now) {
    if (!playing) return;
    const bytes = receivedBytes(now);
    received = bytes;
    const total = totalBytes();
    if (bytes >= total) {
      halt();
      showPart(lines());
      return;
    }
    const line = linesReached(through, bytes);
    if (line !== position()) showPart(line);
    showTime(bytes);
    frameId = requestAnimationFrame(frame);
  }

  async function play() {
    if (playing) {
      halt();
      setPlaying(false);
      showTime();
      return;
    }
    if (!bps()) {
      showPart(lines()); // instant: the whole screen at once
      return;
    }
    const from = position() >= lines() ? 0 : position();
    const ours = generation;
    try {
      await packing();
    } catch (err) {
      hooks.say(`Could not pack the listing: ${err.message || err}`, true);
      return;
    }
    if (ours !== generation || playing) return;
    playing = { fromBytes: bytesThrough(from), startedAt: performance.now(), rate: bytesPerSecond() };
    showPart(from);
    showTime();
    frameId = requestAnimationFrame(frame);
  }

  // Ends the playback (an edit, another file): the whole screen again. Called
  // from the editor's own update too, so the editor is changed a moment later.
  function stop() {
    const wasOn = Boolean(normal || playing || marked);
    generation++;
    wanted = null;
    halt();
    ui.slider.max = String(lines());
    setSlider(lines());
    ui.group.dataset.shown = String(lines());
    clearTimeout(totalsTimer);
    if (whole?.doc !== hooks.doc()) {
      through = null;
      // The totals of the new listing, once typing pauses.
      totalsTimer = setTimeout(() => requestIdleCallback(() => packing().then(() => showTime(), () => {})),
        TOTALS_AFTER_MS);
    }
    showTime();
    if (!wasOn) return;
    queueMicrotask(() => {
      // A page that has dropped its drawing (another file) draws its own.
      if (normal && hooks.drawing()) hooks.show(normal);
      normal = null;
      if (marked) {
        marked = false;
        hooks.unmark();
      }
      setPlaying(false);
      announce(lines());
    });
  }

  // A drawing of the whole screen that comes while a part is shown is kept
  // for when the playback ends; true when it is not to be shown now.
  function keeps(drawing) {
    if (!normal || 'playbackLine' in drawing) return false;
    normal = drawing;
    return true;
  }

  // --- wiring -----------------------------------------------------------------------

  ui.slider.addEventListener('input', () => {
    if (playing) {
      halt();
      setPlaying(false);
    }
    const line = position();
    showPart(line);
    packing().then(() => showTime(), () => {});
    showTime();
  });
  ui.play.addEventListener('click', play);
  ui.stop.addEventListener('click', () => backToWhole(false));
  ui.speed.addEventListener('change', () => {
    if (playing) {
      // Going on from the bytes received so far, at the new speed.
      const now = performance.now();
      if (!bps()) {
        halt();
        showPart(lines());
        return;
      }
      playing = { fromBytes: receivedBytes(now), startedAt: now, rate: bytesPerSecond() };
    }
    showTime();
  });
  ui.group.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      backToWhole(false);
      event.preventDefault();
    }
  });
  setPlaying(false);

  return { stop, keeps };
}
