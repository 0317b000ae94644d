// The geometry of listing lines: the points a command is drawn through (its
// handles on the picture), the rewriting of a line's numbers when a handle or
// the whole shape is dragged, and the line each drawing tool writes. Nothing
// here draws: the module draws the lines this writes.

export const WIDTH = 640;
export const HEIGHT = 350;
const LARGEST = 1295; // a two-digit MegaNum

// An EGA pixel is taller than wide: the module draws a circle of radius r
// with a y radius of r * 31 / 40, rounded down (at least 1).
export const circleRadiusY = (r) => Math.max(Math.floor((r * 31) / 40), r > 0 ? 1 : 0);

// A circle's radius through `point`, and the angle of `point` as the circle
// measures it (its y radius is 31/40 of its x radius).
const radiusTo = (centre, point) =>
  Math.min(LARGEST, Math.round(Math.hypot(point.x - centre.x, ((point.y - centre.y) * 40) / 31)));
const angleOf = (centre, point) =>
  (Math.round((Math.atan2(((centre.y - point.y) * 40) / 31, point.x - centre.x) * 180) / Math.PI) + 360) % 360;

// What a command has beside its points: radii and angles, by the index of
// the parameter that holds them. A circle's one radius is `radius`.
const CURVES = {
  'RIP.CIRCLE': { radius: 2 },
  'RIP.ARC': { start: 2, end: 3, radius: 4 },
  'RIP.PIE.SLICE': { start: 2, end: 3, radius: 4 },
  'RIP.OVAL': { start: 2, end: 3, rx: 4, ry: 5 },
  'RIP.OVAL.ARC': { start: 2, end: 3, rx: 4, ry: 5 },
  'RIP.OVAL.PIE.SLICE': { start: 2, end: 3, rx: 4, ry: 5 },
  'RIP.FILLED.OVAL': { rx: 2, ry: 3 },
};

const clampTo = (value, low, high) => Math.min(high, Math.max(low, value));

// A line's command and parameters, when the line is a whole command whose
// parameters fit it; else null.
export function commandOf(language, text) {
  const parsed = language.parseLine(text);
  if (!parsed.command || parsed.problem || parsed.command.raw || !parsed.parameters.length) return null;
  return parsed;
}

// The line with parameter i set to values.get(i), each number where it stood,
// everything else of the line as it was.
export function withNumbers(text, parsed, values) {
  let out = text;
  const changed = [...values.keys()].sort((a, b) => b - a);
  for (const i of changed) {
    const { from, to } = parsed.parameters[i];
    out = out.slice(0, from) + String(values.get(i)) + out.slice(to);
  }
  return out;
}

// The radii an arc or ellipse is drawn with, in pixels.
function radiiOf(curve, p) {
  if ('radius' in curve) {
    const r = p[curve.radius].value;
    return { rx: r, ry: circleRadiusY(r) };
  }
  return { rx: p[curve.rx].value, ry: p[curve.ry].value };
}

// The handles of a parsed line, in the line's own coordinates:
// [{ kind: 'point' | 'radius' | 'rx' | 'ry' | 'start' | 'end', x, y, at }],
// `at` the index of the parameter (the x of a point) the handle sets.
export function handlesOf(parsed) {
  const p = parsed.parameters;
  const handles = [];
  for (let i = 0; i + 1 < p.length; i++) {
    if (p[i].letter === 'X' && p[i + 1].letter === 'Y') {
      handles.push({ kind: 'point', x: p[i].value, y: p[i + 1].value, at: i });
      i++;
    }
  }
  const curve = CURVES[parsed.command.keyword];
  if (curve && handles.length) {
    const { x, y } = handles[0];
    const { rx, ry } = radiiOf(curve, p);
    if ('radius' in curve) handles.push({ kind: 'radius', x: x + rx, y, at: curve.radius });
    if ('rx' in curve) handles.push({ kind: 'rx', x: x + rx, y, at: curve.rx });
    if ('ry' in curve) handles.push({ kind: 'ry', x, y: y - ry, at: curve.ry });
    for (const kind of ['start', 'end']) {
      if (!(kind in curve)) continue;
      const angle = (p[curve[kind]].value * Math.PI) / 180;
      handles.push({ kind, x: Math.round(x + rx * Math.cos(angle)), y: Math.round(y - ry * Math.sin(angle)), at: curve[kind] });
    }
  }
  return handles;
}

// The line with `handle` dragged to x, y (the line's own coordinates).
export function dragHandle(text, parsed, handle, x, y) {
  const p = parsed.parameters;
  const values = new Map();
  const centre = { x: p[0].value, y: p[1].value };
  const dx = x - centre.x;
  const dy = y - centre.y;
  switch (handle.kind) {
    case 'point':
      values.set(handle.at, clampTo(x, 0, LARGEST));
      values.set(handle.at + 1, clampTo(y, 0, LARGEST));
      break;
    case 'radius': // on the circle's outline, whichever way it is dragged
      values.set(handle.at, radiusTo(centre, { x, y }));
      break;
    case 'rx':
      values.set(handle.at, Math.min(LARGEST, Math.abs(dx)));
      break;
    case 'ry':
      values.set(handle.at, Math.min(LARGEST, Math.abs(dy)));
      break;
    default: { // an angle, counter-clockwise from 3 o'clock, in the ellipse's own measure
      const { rx, ry } = radiiOf(CURVES[parsed.command.keyword], p);
      const degrees = Math.round((Math.atan2(-dy / Math.max(ry, 1), dx / Math.max(rx, 1)) * 180) / Math.PI);
      values.set(handle.at, (degrees + 360) % 360);
    }
  }
  return withNumbers(text, parsed, values);
}

// The line with every coordinate moved by dx, dy; a move that would take a
// coordinate out of 0..1295 goes only as far as it can.
export function moveLine(text, parsed, dx, dy) {
  const p = parsed.parameters;
  const coordinates = p.map((field, i) => ({ field, i })).filter(({ field }) => field.letter === 'X' || field.letter === 'Y');
  if (!coordinates.length) return text;
  const span = (letter) => {
    const values = coordinates.filter(({ field }) => field.letter === letter).map(({ field }) => field.value);
    return { low: Math.min(...values), high: Math.max(...values) };
  };
  const xs = span('X');
  const ys = span('Y');
  const by = { X: clampTo(dx, -xs.low, LARGEST - xs.high), Y: clampTo(dy, -ys.low, LARGEST - ys.high) };
  const values = new Map(coordinates.map(({ field, i }) => [i, field.value + by[field.letter]]));
  return withNumbers(text, parsed, values);
}

// --- the drawing tools' lines ---------------------------------------------------------

// A command's listing line from its parameters and text, in the form vexlist writes.
export function commandLine(command, numbers, text = '') {
  const params = numbers.length ? ` (${numbers.join(',')})` : '';
  const before = command.form === 'parensComma' ? ',' : '';
  return `${command.keyword}${params}${command.text ? before + text : ''}`;
}

// The point `to` moved onto the nearest of the eight directions from `from`.
export function straighten(from, to) {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const angle = Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) * (Math.PI / 4);
  if (Math.abs(Math.cos(angle)) < 1e-9) return { x: from.x, y: to.y };
  if (Math.abs(Math.sin(angle)) < 1e-9) return { x: to.x, y: from.y };
  const along = Math.round((Math.abs(dx) + Math.abs(dy)) / 2);
  return { x: from.x + Math.sign(dx) * along, y: from.y + Math.sign(dy) * along };
}

const corners = (a, b) => [Math.min(a.x, b.x), Math.min(a.y, b.y), Math.max(a.x, b.x), Math.max(a.y, b.y)];
// Radii from the centre to the pointer; round on the screen with Shift.
function radii(a, b, round) {
  const rx = Math.abs(b.x - a.x);
  return round ? [rx, circleRadiusY(rx)] : [rx, Math.abs(b.y - a.y)];
}
const arc = ([a, b, c]) => [a.x, a.y, angleOf(a, b), c ? angleOf(a, c) : (angleOf(a, b) + 90) % 360, radiusTo(a, b)];
const pointList = (points) => [points.length, ...points.flatMap((p) => [p.x, p.y])];

const ROUND_HINT = 'drag from the centre; Shift keeps it round';

// The drawing tools. Each has its gesture (and a `hint` where it needs more words):
//   click   one click (the line is shown as the pointer moves);
//   drag    press, move and release: points[0] where pressed, points[1] the pointer;
//   sweep   a drag, then a click for the angle where the arc ends;
//   points  clicks, finished by a double click or Enter (Escape drops them);
//   four    four clicks.
// `line(points, options)` writes the tool's listing line, or '' while it has
// too few points to draw.
export const TOOLS = [
  { id: 'pixel', label: 'Pixel', keyword: 'RIP.PIXEL', gesture: 'click', line: ([p]) => [p.x, p.y] },
  { id: 'line', label: 'Line', keyword: 'RIP.LINE', gesture: 'drag', straight: true,
    hint: 'drag; Shift keeps it straight', line: ([a, b]) => [a.x, a.y, b.x, b.y] },
  { id: 'rectangle', label: 'Rectangle', keyword: 'RIP.RECTANGLE', gesture: 'drag', line: ([a, b]) => corners(a, b) },
  { id: 'bar', label: 'Bar', keyword: 'RIP.BAR', gesture: 'drag', line: ([a, b]) => corners(a, b) },
  { id: 'circle', label: 'Circle', keyword: 'RIP.CIRCLE', gesture: 'drag', hint: 'drag from the centre',
    line: ([a, b]) => [a.x, a.y, radiusTo(a, b)] },
  { id: 'oval', label: 'Oval', keyword: 'RIP.OVAL', gesture: 'drag', hint: ROUND_HINT,
    line: ([a, b], { shift }) => [a.x, a.y, 0, 360, ...radii(a, b, shift)] },
  { id: 'filled-oval', label: 'Filled oval', keyword: 'RIP.FILLED.OVAL', gesture: 'drag', hint: ROUND_HINT,
    line: ([a, b], { shift }) => [a.x, a.y, ...radii(a, b, shift)] },
  { id: 'arc', label: 'Arc', keyword: 'RIP.ARC', gesture: 'sweep', line: arc },
  { id: 'pie-slice', label: 'Pie slice', keyword: 'RIP.PIE.SLICE', gesture: 'sweep', line: arc },
  { id: 'polyline', label: 'Polyline', keyword: 'RIP.POLYLINE', gesture: 'points', least: 2, straight: true,
    line: pointList },
  { id: 'polygon', label: 'Polygon', keyword: 'RIP.POLYGON', gesture: 'points', least: 2, straight: true,
    line: pointList },
  { id: 'filled-polygon', label: 'Filled polygon', keyword: 'RIP.FILLED.POLYGON', gesture: 'points', least: 3,
    straight: true, line: pointList },
  { id: 'bezier', label: 'Bézier', keyword: 'RIP.BEZIER', gesture: 'four',
    line: (points, { segments }) => {
      const p = [...points];
      while (p.length < 4) p.push(p[p.length - 1]);
      return [...p.flatMap((q) => [q.x, q.y]), segments];
    } },
  { id: 'fill', label: 'Flood fill', keyword: 'RIP.FILL', gesture: 'click', line: ([p], { border }) => [p.x, p.y, border] },
  { id: 'text', label: 'Text', keyword: 'RIP.TEXTXY', gesture: 'click', text: true, line: ([p]) => [p.x, p.y] },
  { id: 'button', label: 'Button', keyword: 'RIP.BUTTON', gesture: 'drag', text: true,
    line: ([a, b]) => [...corners(a, b), 0, '0', '0'] },
];

// The tool's line for the points so far, moved back by `origin` (the open
// translations and the viewport): '' when it has too few points.
export function toolLine(tool, command, points, options) {
  const wanted = { click: 1, drag: 2, sweep: 2, points: tool.least, four: 2 }[tool.gesture];
  if (points.length < wanted) return '';
  const { x: ox = 0, y: oy = 0 } = options.origin || {};
  const local = points.map((p) => ({ x: clampTo(p.x - ox, 0, LARGEST), y: clampTo(p.y - oy, 0, LARGEST) }));
  const numbers = tool.line(local, options);
  let text = '';
  if (tool.id === 'text') text = options.text || 'Text';
  else if (tool.id === 'button') text = `<>${options.text || 'Button'}`;
  return commandLine(command, numbers, text);
}
