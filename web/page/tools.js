// The picture as a drawing surface: the tool bar, the drawing tools' gestures,
// and the select tool's handles, which drag a command's points or the whole
// shape. Every gesture ends in one edit of the listing (one undo step); while
// it goes on, the page draws the listing as it would be (`host.preview`), with
// the module, so that what is shown is what the programs draw.

import { TOOLS, commandOf, dragHandle, handlesOf, moveLine, straighten, toolLine } from './geometry.js';
import { rovingFocus } from './roving.js';

const HANDLE_REACH = 5;   // screen pixels (CSS) from a handle that still take it
const DOUBLE_CLICK_MS = 400;
const hintOf = (tool) => tool.hint || GESTURE_HINTS[tool.gesture];
const GESTURE_HINTS = {
  click: 'click',
  drag: 'drag',
  sweep: 'drag from the centre, then click where it ends',
  points: 'click the points; double-click or Enter finishes, Escape drops them',
  four: 'click its four points',
};

export const SELECT = { id: 'select', label: 'Select', gesture: 'select' };

// host: what the page gives the tools (see app.js).
export function createTools(host) {
  const tools = [SELECT, ...TOOLS];
  let tool = SELECT;
  let gesture = null;   // the gesture going on
  let pointer = null;   // the last pixel under the pointer, and Shift
  let frameWanted = false;

  // --- the tool bar ----------------------------------------------------------------

  const buttons = new Map();
  for (const each of tools) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = `tool-${each.id}`;
    button.className = 'tool';
    button.textContent = each.label;
    button.setAttribute('aria-pressed', String(each === tool));
    button.title = each.keyword ? `${each.label}: ${each.keyword} (${hintOf(each)})` : 'Select: click a pixel to select '
      + 'its line, drag its handles or the shape; Delete removes the selected lines';
    button.addEventListener('click', () => choose(each.id));
    buttons.set(each.id, button);
    host.toolBar.append(button);
  }

  const settleFocus = rovingFocus(host.toolBar, '.tool');


  function choose(id) {
    const chosen = tools.find((each) => each.id === id) || SELECT;
    end();
    tool = chosen;
    for (const [key, button] of buttons) button.setAttribute('aria-pressed', String(key === tool.id));
    if (!host.toolBar.contains(document.activeElement)) settleFocus();
    host.picture.dataset.tool = tool.id;
    host.showOptions(tool);
    host.redrawOverlay();
    host.say(tool === SELECT ? 'Select: click a pixel to select the line that drew it.' : `${tool.label}: ${hintOf(tool)}.`);
  }

  // --- drawing a new command -----------------------------------------------------------

  // The line the tool writes for its points so far and the pointer.
  function pendingLine() {
    if (!gesture || gesture.kind !== 'draw') return '';
    const points = [...gesture.points];
    if (pointer && !gesture.done) {
      let at = { x: pointer.x, y: pointer.y };
      const last = points[points.length - 1];
      if (pointer.shift && tool.straight && last) at = straighten(last, at);
      points.push(at);
    }
    const command = host.language().commands.get(tool.keyword);
    return toolLine(tool, command, points, { ...host.options(), shift: pointer?.shift, origin: host.insertOrigin() });
  }

  function startDrawing(at) {
    gesture = { kind: 'draw', points: [at], done: false };
  }

  // Adds the pressed point; finishes the command when the gesture has all its points.
  function addPoint(at, event) {
    if (!gesture) startDrawing(at);
    else {
      const last = gesture.points[gesture.points.length - 1];
      gesture.points.push(event.shiftKey && tool.straight && last ? straighten(last, at) : at);
    }
    const count = gesture.points.length;
    if (tool.gesture === 'click' || (tool.gesture === 'four' && count === 4) ||
        (tool.gesture === 'sweep' && count === 3)) finishDrawing();
    else schedule();
  }

  function finishDrawing() {
    if (!gesture) return;
    gesture.done = true;
    const line = pendingLine();
    gesture = null;
    if (line) host.insert(line);
    else host.preview(null);
  }

  // --- the select tool: handles and moves ------------------------------------------

  // The selected line's command, its handles on the screen, and its origin.
  function selected() {
    const [first, last] = host.selectedLines();
    if (first !== last) return null;
    const text = host.lineText(first);
    const parsed = commandOf(host.language(), text);
    if (!parsed) return null;
    const origin = host.lineOrigin(first);
    const handles = handlesOf(parsed).map((h) => ({ ...h, sx: h.x + origin.x, sy: h.y + origin.y }));
    return { line: first, text, parsed, origin, handles };
  }

  function handleUnder(event, shape) {
    if (!shape) return null;
    const { x, y, scale } = host.pixelAt(event, true);
    let best = null;
    let bestDistance = HANDLE_REACH / scale;
    for (const handle of shape.handles) {
      const distance = Math.hypot(handle.sx + 0.5 - x, handle.sy + 0.5 - y);
      if (distance <= bestDistance) {
        best = handle;
        bestDistance = distance;
      }
    }
    return best;
  }

  function startSelectGesture(event, at) {
    const shape = selected();
    const handle = handleUnder(event, shape);
    if (handle) {
      gesture = { kind: 'handle', shape, handle, from: at, text: shape.text };
      return;
    }
    const [first, last] = host.selectedLines();
    const owner = host.ownerAt(at.x, at.y);
    if (!owner || owner < first || owner > last) {
      host.identify(at.x, at.y);
      if (!host.ownerAt(at.x, at.y)) return;
    }
    const [from, to] = host.selectedLines();
    gesture = { kind: 'move', from: at, lines: [from, to], shape: from === to ? selected() : null, dx: 0, dy: 0 };
  }

  // The gesture's edit of the listing for the pointer now: { from, to, lines }.
  function selectEdit() {
    if (!pointer) return null;
    if (gesture.kind === 'handle') {
      const { shape, handle } = gesture;
      const text = dragHandle(shape.text, shape.parsed, handle, pointer.x - shape.origin.x, pointer.y - shape.origin.y);
      gesture.text = text;
      return { from: shape.line, to: shape.line, lines: [text] };
    }
    const dx = pointer.x - gesture.from.x;
    const dy = pointer.y - gesture.from.y;
    gesture.dx = dx;
    gesture.dy = dy;
    if (gesture.shape) {
      const text = moveLine(gesture.shape.text, gesture.shape.parsed, dx, dy);
      gesture.text = text;
      return { from: gesture.shape.line, to: gesture.shape.line, lines: [text] };
    }
    return { nudge: { lines: gesture.lines, dx, dy } };
  }

  function finishSelectGesture() {
    selectEdit(); // where the pointer was let go
    const done = gesture;
    gesture = null;
    if (done.kind === 'handle' || done.shape) {
      const line = done.shape.line;
      if (done.text !== undefined && done.text !== done.shape.text) host.replace(line, done.text);
      else host.preview(null);
    } else if (done.dx || done.dy) host.nudge(done.dx, done.dy);
    else {
      // A click on one of several selected lines selects that line alone.
      host.preview(null);
      host.identify(done.from.x, done.from.y);
    }
  }

  // --- the pointer ------------------------------------------------------------------

  // One drawing a frame, of where the pointer is by then.
  function schedule() {
    if (frameWanted) return;
    frameWanted = true;
    requestAnimationFrame(() => {
      frameWanted = false;
      if (!gesture) return;
      if (gesture.kind === 'draw') {
        const line = pendingLine();
        host.preview(line ? { insert: line } : null);
      } else {
        const edit = selectEdit();
        if (edit) host.preview(edit);
      }
    });
  }

  let lastClick = { at: -Infinity, x: -1, y: -1 };
  host.picture.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    const at = host.pixelAt(event);
    pointer = { ...at, shift: event.shiftKey };
    host.picture.focus({ preventScroll: true });
    const double = event.timeStamp - lastClick.at < DOUBLE_CLICK_MS && at.x === lastClick.x && at.y === lastClick.y;
    lastClick = { at: event.timeStamp, ...at };
    if (tool === SELECT) {
      startSelectGesture(event, at);
      if (gesture) host.picture.setPointerCapture(event.pointerId);
      return;
    }
    event.preventDefault();
    if (tool.gesture === 'points') {
      if (double && gesture) finishDrawing();
      else addPoint(at, event);
      return;
    }
    if (tool.gesture === 'drag' || (tool.gesture === 'sweep' && !gesture)) {
      startDrawing(at);
      host.picture.setPointerCapture(event.pointerId);
      schedule();
      return;
    }
    addPoint(at, event);
  });

  host.picture.addEventListener('pointermove', (event) => {
    const at = host.pixelAt(event);
    const moved = !pointer || pointer.x !== at.x || pointer.y !== at.y || pointer.shift !== event.shiftKey;
    pointer = { ...at, shift: event.shiftKey };
    if (!moved) return;
    if (gesture) schedule();
    else if (tool !== SELECT && tool.gesture === 'click') {
      // A click tool shows what it would draw where the pointer is.
      gesture = { kind: 'draw', points: [], done: false, hover: true };
      schedule();
    }
  });

  host.picture.addEventListener('pointerup', (event) => {
    if (!gesture) return;
    const at = host.pixelAt(event);
    pointer = { ...at, shift: event.shiftKey };
    if (gesture.kind === 'draw') {
      const dragged = tool.gesture === 'drag' || (tool.gesture === 'sweep' && gesture.points.length === 1);
      if (!dragged) return;
      const [start] = gesture.points;
      if (at.x === start.x && at.y === start.y) {
        // A click where a drag was wanted draws nothing.
        end();
        host.say(`${tool.label}: ${hintOf(tool)}.`);
      } else if (tool.gesture === 'drag') {
        gesture.points.push(event.shiftKey && tool.straight ? straighten(start, at) : at);
        finishDrawing();
      } else {
        gesture.points.push(at);
        schedule();
      }
      return;
    }
    finishSelectGesture();
  });

  host.picture.addEventListener('pointerleave', () => {
    if (gesture?.hover) {
      gesture = null;
      host.preview(null);
    }
  });

  host.picture.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && gesture) {
      end();
      host.say('Dropped the unfinished drawing.');
      event.preventDefault();
    } else if (event.key === 'Enter' && gesture?.kind === 'draw' && tool.gesture === 'points') {
      finishDrawing();
      event.preventDefault();
      event.stopImmediatePropagation();
    } else if ((event.key === 'Delete' || event.key === 'Backspace') && tool === SELECT && !gesture) {
      host.deleteSelected();
      event.preventDefault();
    }
  }, true);

  // Drops a gesture that has not finished.
  function end() {
    if (!gesture) return;
    gesture = null;
    host.preview(null);
  }

  // The handles of the selected line, or of the line being dragged, on the overlay.
  function drawHandles(ctx, scale = 1) {
    if (tool !== SELECT) return;
    let shape = null;
    if (gesture && gesture.kind !== 'draw' && gesture.shape && gesture.text !== undefined) {
      const parsed = commandOf(host.language(), gesture.text);
      if (parsed) {
        const { origin, line } = gesture.shape;
        shape = { line, handles: handlesOf(parsed).map((h) => ({ ...h, sx: h.x + origin.x, sy: h.y + origin.y })) };
      }
    } else if (!gesture) shape = selected();
    if (!shape) return;
    const size = Math.max(2, Math.round(3 / scale));
    for (const handle of shape.handles) {
      ctx.fillStyle = '#000';
      ctx.fillRect(handle.sx - size - 1, handle.sy - size - 1, 2 * size + 3, 2 * size + 3);
      ctx.fillStyle = handle.kind === 'point' ? '#fff' : '#0ff';
      ctx.fillRect(handle.sx - size, handle.sy - size, 2 * size + 1, 2 * size + 1);
    }
  }

  choose(SELECT.id);
  return {
    choose,
    drawHandles,
    busy: () => Boolean(gesture && !gesture.hover),
    // The selected line's handles on the screen: [{ kind, sx, sy }].
    handles: () => (selected()?.handles || []).map(({ kind, sx, sy }) => ({ kind, sx, sy })),
    cancel: end,
  };
}
