// The state panel: the drawing state at the cursor's line, as the module's
// replay of the listing up to that line leaves it, and the commands that
// change it. A change writes its command after the cursor's line, and only
// when the state is not already so.

import { rovingFocus } from './roving.js';

const LINE_STYLES = ['Solid', 'Dotted', 'Centre', 'Dashed', 'User'];
const FILL_STYLES = ['Empty', 'Solid', 'Lines', 'Light slashes', 'Slashes', 'Backslashes', 'Light backslashes',
  'Hatch', 'Cross hatch', 'Interleave', 'Wide dots', 'Close dots', 'User'];
const FONTS = ['8x8 bitmap', 'Triplex', 'Small', 'Sans serif', 'Gothic', 'Script', 'Simplex', 'Triplex script',
  'Complex', 'European', 'Bold'];

// The RGB of an EGA colour 0..63: two bits of each of red, green and blue.
export function egaRgb(ega) {
  const level = (high, low) => ((ega >> high) & 1) * 0xaa + ((ega >> low) & 1) * 0x55;
  return [level(2, 5), level(1, 4), level(0, 3)];
}
const css = ([r, g, b]) => `rgb(${r},${g},${b})`;

// The commands that set the state: each writes its fields from `s`.
const lineStyle = (s) =>
  `RIP.LINE.STYLE (${s.lineStyle},${Math.floor(s.linePattern / 1296)},${s.linePattern % 1296},${s.thickness})`;
const fillStyle = (s) => `RIP.FILL.STYLE (${s.fillStyle},${s.fillColour})`;
const fontStyle = (s) => `RIP.FONT.STYLE (${s.font},${s.direction},${s.size},0)`;
const numbered = (from, count) => Object.fromEntries(Array.from({ length: count }, (_, i) => [from + i, `${from + i}`]));

// Each control: the state's field it shows, and `line(state)`, the command
// that sets the state to `state`.
const SETTINGS = [
  { id: 'line-style', label: 'Line', names: LINE_STYLES, field: 'lineStyle', line: lineStyle },
  { id: 'line-thickness', label: 'Thickness', names: { 1: '1 px', 3: '3 px' }, field: 'thickness', line: lineStyle },
  { id: 'fill-style', label: 'Fill', names: FILL_STYLES, field: 'fillStyle', line: fillStyle },
  { id: 'fill-colour', label: 'Fill colour', names: numbered(0, 16), field: 'fillColour', colours: true, line: fillStyle },
  { id: 'write-mode', label: 'Write', names: ['Copy', 'XOR'], field: 'writeMode',
    line: (s) => `RIP.WRITE.MODE (${s.writeMode})` },
  { id: 'font', label: 'Font', names: FONTS, field: 'font', line: fontStyle },
  { id: 'font-direction', label: 'Direction', names: ['Horizontal', 'Vertical'], field: 'direction', line: fontStyle },
  { id: 'font-size', label: 'Size', names: numbered(1, 10), field: 'size', line: fontStyle },
];


// host: { container, insert(line) }.
export function createPanel(host) {
  let state = null; // the state shown
  const swatches = [];
  const controls = new Map();

  const palette = document.createElement('div');
  palette.className = 'swatches';
  palette.setAttribute('role', 'group');
  palette.setAttribute('aria-label', 'Drawing colour (RIP.COLOR)');
  const settleFocus = rovingFocus(palette, '.swatch');
  for (let i = 0; i < 16; i++) {
    const swatch = document.createElement('button');
    swatch.type = 'button';
    swatch.className = 'swatch';
    swatch.dataset.index = String(i);
    swatch.setAttribute('aria-label', `Colour ${i}`); // with its EGA colour once the state is known
    swatch.addEventListener('click', () => change({ colour: i }, (s) => `RIP.COLOR (${s.colour})`));
    swatches.push(swatch);
    palette.append(swatch);
  }

  // The palette entry of the drawing colour: which of the EGA's 64 colours it shows.
  const entry = document.createElement('select');
  entry.id = 'palette-entry';
  entry.setAttribute('aria-label', 'EGA colour of the drawing colour\'s palette entry (RIP.ONE.PALETTE)');
  for (let ega = 0; ega < 64; ega++) {
    const option = new Option(`EGA ${ega}`, String(ega));
    option.style.background = css(egaRgb(ega));
    option.style.color = egaRgb(ega).reduce((a, b) => a + b) > 380 ? '#000' : '#fff';
    entry.append(option);
  }
  entry.addEventListener('change', () => {
    if (!state) return;
    const index = state.colour;
    const ega = Number(entry.value);
    if (state.palette[index] === ega) return;
    host.insert(`RIP.ONE.PALETTE (${index},${ega})`);
  });
  const entryLabel = document.createElement('label');
  entryLabel.className = 'setting';
  entryLabel.append('Palette entry ', entry);

  host.container.append(palette, entryLabel);

  for (const setting of SETTINGS) {
    const select = document.createElement('select');
    select.id = setting.id;
    for (const [value, name] of Object.entries(setting.names)) select.append(new Option(name, value));
    select.addEventListener('change', () => change({ [setting.field]: Number(select.value) }, setting.line));
    const label = document.createElement('label');
    label.className = 'setting';
    label.append(`${setting.label} `, select);
    controls.set(setting.id, { setting, select });
    host.container.append(label);
  }

  // Writes the command for the changed state, unless it is already so.
  function change(wanted, line) {
    if (!state || Object.entries(wanted).every(([key, value]) => state[key] === value)) return;
    host.insert(line({ ...state, ...wanted }));
  }

  // Shows `drawingState` (the module's state JSON) with its palette.
  function show(drawingState) {
    state = drawingState;
    if (!state) return;
    swatches.forEach((swatch, i) => {
      const rgb = egaRgb(state.palette[i]);
      swatch.style.background = css(rgb);
      const chosen = state.colour === i;
      swatch.setAttribute('aria-pressed', String(chosen));
      swatch.setAttribute('aria-label', `Colour ${i} (EGA ${state.palette[i]})`);
      swatch.title = `RIP.COLOR (${i}): EGA colour ${state.palette[i]}`;
    });
    if (!palette.contains(document.activeElement)) settleFocus();
    entry.value = String(state.palette[state.colour]);
    for (const { setting, select } of controls.values()) {
      select.value = String(state[setting.field]);
      if (setting.colours) {
        for (const option of select.options) {
          const rgb = egaRgb(state.palette[Number(option.value)]);
          option.style.background = css(rgb);
          option.style.color = rgb.reduce((a, b) => a + b) > 380 ? '#000' : '#fff';
        }
        select.style.background = css(egaRgb(state.palette[state[setting.field]]));
        select.style.color = egaRgb(state.palette[state[setting.field]]).reduce((a, b) => a + b) > 380 ? '#000' : '#fff';
      }
    }
  }

  return { show, state: () => state };
}
