// The page's drawing tools, state panel and handles, driven with the mouse and
// the keyboard as a user drives them: each gesture writes one listing line
// (one undo step), and the picture is what the native vexdraw draws for the
// listing saved after it.

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import {
  HEIGHT, WIDTH, afterDraw, canvasRgb, differences, listingText, missingNative, missingPage, openPage,
  readIndexedPng, save, suiteFixture, vexdrawPng, vexdrawWhich,
} from './helpers.mjs';

const skip = missingPage() || missingNative();
if (skip && process.env.VEX_WEB_TESTS_REQUIRED) throw new Error(skip);

// A gesture on the picture, in screen pixels:
//   ['drag', from, to, { shift }]  press, move, release;
//   ['click', at] / ['dblclick', at];  ['key', name] on the focused picture.
const drag = (from, to, options = {}) => ['drag', from, to, options];
const click = (at) => ['click', at];
const dblclick = (at) => ['dblclick', at];
const key = (name) => ['key', name];

// Each tool on a new screen: the panel changes made first (each writes its
// line), the tool's options, the gesture, and the lines it all writes.
// `setup` is a listing opened instead of a new screen, the caret on its last line.
const TOOL_CASES = [
  { tool: 'pixel', gesture: [click([300, 100])], want: ['RIP.PIXEL (300,100)'] },
  { tool: 'line', gesture: [drag([10, 20], [100, 40])], want: ['RIP.LINE (10,20,100,40)'] },
  { what: 'Shift keeps it at 45 degrees', tool: 'line', gesture: [drag([10, 20], [60, 68], { shift: true })],
    want: ['RIP.LINE (10,20,59,69)'] },
  { tool: 'rectangle', panel: [['swatch', 12]], gesture: [drag([200, 100], [150, 60])],
    want: ['RIP.COLOR (12)', 'RIP.RECTANGLE (150,60,200,100)'] },
  { tool: 'bar', panel: [['#fill-style', '4'], ['#fill-colour', '10']], gesture: [drag([50, 50], [250, 150])],
    want: ['RIP.FILL.STYLE (4,15)', 'RIP.FILL.STYLE (4,10)', 'RIP.BAR (50,50,250,150)'] },
  // The radius reaches the pointer on the screen, whose pixels are 40/31 as tall as wide.
  { tool: 'circle', gesture: [drag([320, 175], [360, 200])], want: ['RIP.CIRCLE (320,175,51)'] },
  { tool: 'oval', gesture: [drag([320, 175], [380, 205])], want: ['RIP.OVAL (320,175,0,360,60,30)'] },
  { what: 'Shift keeps it round', tool: 'oval', gesture: [drag([320, 175], [380, 205], { shift: true })],
    want: ['RIP.OVAL (320,175,0,360,60,46)'] },
  { tool: 'filled-oval', panel: [['#fill-style', '8']], gesture: [drag([320, 175], [380, 205])],
    want: ['RIP.FILL.STYLE (8,15)', 'RIP.FILLED.OVAL (320,175,60,30)'] },
  { tool: 'arc', panel: [['#line-thickness', '3']], gesture: [drag([320, 175], [370, 175]), click([320, 100])],
    want: [/^RIP\.LINE\.STYLE \(0,\d+,\d+,3\)$/, 'RIP.ARC (320,175,0,90,50)'] },
  { tool: 'pie-slice', gesture: [drag([300, 200], [300, 150]), click([250, 200])],
    want: ['RIP.PIE.SLICE (300,200,90,180,65)'] },
  { tool: 'polyline', gesture: [click([100, 100]), click([200, 150]), dblclick([300, 100])],
    want: ['RIP.POLYLINE (3,100,100,200,150,300,100)'] },
  { tool: 'polygon', gesture: [click([100, 100]), click([200, 150]), click([150, 250]), key('Enter')],
    want: ['RIP.POLYGON (3,100,100,200,150,150,250)'] },
  { what: 'Escape drops the points', tool: 'polygon', gesture: [click([100, 100]), click([200, 150]), key('Escape')],
    want: [] },
  { tool: 'filled-polygon', panel: [['swatch', 9]],
    gesture: [click([100, 100]), click([300, 120]), click([250, 300]), dblclick([80, 200])],
    want: ['RIP.COLOR (9)', 'RIP.FILLED.POLYGON (4,100,100,300,120,250,300,80,200)'] },
  { tool: 'bezier', options: { '#option-segments': '12' },
    gesture: [click([100, 300]), click([200, 200]), click([400, 320]), click([500, 220])],
    want: ['RIP.BEZIER (100,300,200,200,400,320,500,220,12)'] },
  // The border is yellow; a fill stops only there.
  { tool: 'fill', setup: ['RIP.COLOR (14)', 'RIP.RECTANGLE (100,100,200,200)'], panel: [['#fill-colour', '4']],
    options: { '#option-border': '14' }, gesture: [click([150, 150])],
    want: ['RIP.FILL.STYLE (1,4)', 'RIP.FILL (150,150,14)'] },
  { tool: 'text', panel: [['#font', '1'], ['#font-size', '3']], options: { '#option-text': 'Hi there' },
    gesture: [click([100, 200])],
    want: ['RIP.FONT.STYLE (1,0,1,0)', 'RIP.FONT.STYLE (1,0,3,0)', 'RIP.TEXTXY (100,200),Hi there'] },
  { tool: 'button', setup: ['RIP.BUTTON.STYLE (0,0,2,0,768,2,0,15,15,8,7,0,0,0,4,0,0,0)'], options: { '#option-text': 'OK' },
    gesture: [drag([480, 280], [400, 250])], want: ['RIP.BUTTON (400,250,480,280,0,0,0)<>OK'] },
];

describe('drawing on the picture', { skip: skip || false }, () => {
  let files = 0;

  const fixture = suiteFixture('tools-test');

  async function newPage() {
    const page = await openPage(fixture.browser, fixture.server.url);
    // Starting anew drops the previous case's drawing without asking.
    page.on('dialog', (dialog) => dialog.accept());
    return page;
  }
  function writeListing(text) {
    const file = join(fixture.work, `listing-${++files}.lst`);
    writeFileSync(file, Buffer.from(text.replace(/\n/g, '\r\n'), 'latin1'));
    return file;
  }
  // Waits until the panel shows the state at the cursor's line; returns it.
  async function settled(page) {
    await page.waitForFunction(() => !window.__vexBusy && window.__vex.panelState());
    return page.evaluate(() => window.__vex.panelState());
  }
  async function newScreen(page, setup) {
    if (setup) {
      await afterDraw(page, () => page.setInputFiles('#file-input', writeListing(setup.join('\n'))));
      await page.focus('#listing');
      await page.keyboard.press('Control+End');
    } else {
      await afterDraw(page, () => page.click('#new-screen'));
    }
    if ((await page.inputValue('#zoom')) !== '1') await page.selectOption('#zoom', '1');
    await settled(page);
    assert.equal(await listingText(page), setup ? setup.join('\n') : '');
  }
  async function chooseTool(page, id) {
    await page.click(`#tool-${id}`);
    assert.equal(await page.getAttribute(`#tool-${id}`, 'aria-pressed'), 'true', id);
  }
  // The gesture's steps with the mouse and the keyboard, the picture's box
  // measured now (after the tool, whose options may move things, is chosen).
  async function perform(page, steps) {
    const box = await page.locator('#picture').boundingBox();
    const at = ([x, y]) => [box.x + ((x + 0.5) * box.width) / WIDTH, box.y + ((y + 0.5) * box.height) / HEIGHT];
    for (const [kind, a, b, options] of steps) {
      if (kind === 'drag') {
        if (options.shift) await page.keyboard.down('Shift');
        await page.mouse.move(...at(a));
        await page.mouse.down();
        await page.mouse.move(...at(b), { steps: 4 });
        await page.mouse.up();
        if (options.shift) await page.keyboard.up('Shift');
      } else if (kind === 'click') await page.mouse.click(...at(a));
      else if (kind === 'dblclick') await page.mouse.dblclick(...at(a));
      else await page.keyboard.press(a);
    }
  }
  // The lines of the listing, each equal to or matching `want`'s.
  function assertLines(got, want, what) {
    const lines = got === '' ? [] : got.split('\n');
    assert.equal(lines.length, want.length, `${what}: ${JSON.stringify(lines)}`);
    want.forEach((w, i) => (typeof w === 'string' ? assert.equal(lines[i], w, what) : assert.match(lines[i], w, what)));
  }
  // The canvas is what vexdraw draws for the listing, saved from the page.
  async function assertDrawnAsVexdraw(page, what) {
    const text = await listingText(page);
    const saved = await save(page, 'save-listing');
    assert.ok(saved.bytes.equals(Buffer.from(text.replace(/\n/g, '\r\n'), 'latin1')), `${what}: the saved listing`);
    const file = join(fixture.work, `saved-${++files}.lst`);
    writeFileSync(file, saved.bytes);
    const want = readIndexedPng(vexdrawPng(file));
    const got = await canvasRgb(page);
    assert.deepEqual(differences(got, want.rgb, 5), [], `${what}: pixels that differ from vexdraw's (first 5)`);
    return { file, rgb: got };
  }
  // Ctrl+Z in the editor takes back exactly the last gesture.
  async function assertUndoes(page, wantText, what) {
    await page.focus('#listing');
    await afterDraw(page, () => page.keyboard.press('Control+z'));
    assert.equal(await listingText(page), wantText, `${what}: the listing after one undo`);
    await assertDrawnAsVexdraw(page, `${what}, undone`);
  }

  test('each tool writes its line where it was drawn, draws as vexdraw, and is one undo step', async () => {
    const page = await newPage();
    for (const c of TOOL_CASES) {
      const what = c.what ? `${c.tool}: ${c.what}` : c.tool;
      await newScreen(page, c.setup);
      for (const [control, value] of c.panel || []) {
        await afterDraw(page, () => (control === 'swatch'
          ? page.click(`.swatch[data-index="${value}"]`)
          : page.selectOption(control, value)));
        await settled(page);
      }
      await chooseTool(page, c.tool);
      for (const [control, value] of Object.entries(c.options || {})) {
        if (control === '#option-border') await page.selectOption(control, value);
        else await page.fill(control, value);
      }
      const beforeText = await listingText(page);
      const beforeRgb = await canvasRgb(page);
      if (c.want.length === (c.panel || []).length) {
        await perform(page, c.gesture);
        await page.waitForFunction(() => !window.__vexBusy);
        assert.equal(await listingText(page), beforeText, `${what}: the listing is as it was`);
        assert.deepEqual(differences(await canvasRgb(page), beforeRgb, 5), [], `${what}: the picture is as it was`);
        continue;
      }
      await afterDraw(page, () => perform(page, c.gesture));
      assertLines(await listingText(page), [...(c.setup || []), ...c.want], what);
      const { rgb } = await assertDrawnAsVexdraw(page, what);
      assert.ok(differences(rgb, beforeRgb, 1).length, `${what}: the gesture drew nothing`);
      await assertUndoes(page, beforeText, what);
    }
    assert.deepEqual(page.vexErrors, []);
  });

  // The select tool on this listing; each step is undone before the next.
  const SHAPES = ['RIP.COLOR (15)', 'RIP.LINE (10,20,100,40)', 'RIP.POLYGON (3,200,50,300,50,250,120)',
    'RIP.CIRCLE (400,200,50)', 'RIP.BAR (500,20,600,80)'];
  const withLine = (number, text) => SHAPES.map((line, i) => (i + 1 === number ? text : line));
  const SELECT_CASES = [
    { what: 'a line end dragged', select: [55, 30], gesture: [drag([100, 40], [120, 60])],
      want: withLine(2, 'RIP.LINE (10,20,120,60)') },
    { what: 'a polygon vertex dragged', select: [250, 50], gesture: [drag([300, 50], [320, 40])],
      want: withLine(3, 'RIP.POLYGON (3,200,50,320,40,250,120)') },
    // The radius handle is at the centre's x + r, level with the centre.
    { what: 'a circle\'s radius dragged', select: [450, 200], gesture: [drag([450, 200], [470, 200])],
      want: withLine(4, 'RIP.CIRCLE (400,200,70)') },
    { what: 'a shape dragged by a pixel it drew', gesture: [drag([550, 50], [530, 70])],
      want: withLine(5, 'RIP.BAR (480,40,580,100)') },
    { what: 'two lines selected in the editor and dragged', editorLines: [2, 3], gesture: [drag([55, 30], [70, 20])],
      want: [SHAPES[0], 'RIP.TRANSLATE (15,-10)', SHAPES[1], SHAPES[2], 'RIP.TRANSOFF', SHAPES[3], SHAPES[4]] },
    { what: 'Delete', select: [450, 200], gesture: [key('Delete')], want: SHAPES.filter((_, i) => i !== 3) },
  ];

  test('the select tool: a click selects a pixel\'s line, its handles and the shape drag, Delete removes it', async () => {
    const page = await newPage();
    const file = writeListing(SHAPES.join('\n'));
    await afterDraw(page, () => page.setInputFiles('#file-input', file));
    await page.selectOption('#zoom', '1');
    await chooseTool(page, 'select');
    await assertDrawnAsVexdraw(page, 'the shapes');
    for (const c of SELECT_CASES) {
      if (c.select) {
        const which = vexdrawWhich(file, ...c.select);
        await perform(page, [click(c.select)]);
        assert.equal(await page.evaluate(() => window.__vex.selection()), which.text, `${c.what}: the line selected`);
      }
      if (c.editorLines) {
        const [first, last] = c.editorLines;
        await page.focus('#listing');
        await page.keyboard.press('Control+Home');
        for (let i = 1; i < first; i++) await page.keyboard.press('ArrowDown');
        for (let i = first; i <= last; i++) await page.keyboard.press('Shift+ArrowDown');
      }
      await settled(page);
      await afterDraw(page, () => perform(page, c.gesture));
      assert.equal(await listingText(page), c.want.join('\n'), c.what);
      await assertDrawnAsVexdraw(page, c.what);
      await assertUndoes(page, SHAPES.join('\n'), c.what);
    }
    assert.deepEqual(page.vexErrors, []);
  });

  // After an open translation or a viewport, a tool's numbers are moved back
  // so that the shape lands under the pointer, and its handles sit on it.
  const ORIGIN_CASES = [
    { what: 'RIP.TRANSLATE', setup: ['RIP.TRANSLATE (30,40)', 'RIP.COLOR (14)'],
      draw: [[100, 100], [150, 120]], want: 'RIP.LINE (70,60,120,80)', to: [160, 130], moved: 'RIP.LINE (70,60,130,90)' },
    { what: 'RIP.VIEW.PORT', setup: ['RIP.VIEW.PORT (100,50,400,300)'],
      draw: [[150, 80], [200, 100]], want: 'RIP.LINE (50,30,100,50)', to: [210, 110], moved: 'RIP.LINE (50,30,110,60)' },
    { what: 'RIP.TRANSLATE inside RIP.VIEW.PORT', setup: ['RIP.VIEW.PORT (100,50,400,300)', 'RIP.TRANSLATE (30,40)'],
      draw: [[200, 150], [250, 170]], want: 'RIP.LINE (70,60,120,80)', to: [260, 180], moved: 'RIP.LINE (70,60,130,90)' },
  ];

  test('after RIP.TRANSLATE or RIP.VIEW.PORT a drawn line lands under the pointer and its handles sit on it', async () => {
    const page = await newPage();
    // The overlay's colour at each point: a handle is white 3 pixels around its point, then black.
    const overlayAt = (points) => page.evaluate((pts) => {
      const data = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 640, 350).data;
      return pts.map(([x, y]) => [...data.subarray((y * 640 + x) * 4, (y * 640 + x) * 4 + 4)].join());
    }, points);
    for (const c of ORIGIN_CASES) {
      await newScreen(page, c.setup);
      await chooseTool(page, 'line');
      await afterDraw(page, () => perform(page, [drag(...c.draw)]));
      const lines = [...c.setup, c.want];
      assert.equal(await listingText(page), lines.join('\n'), c.what);
      const { file } = await assertDrawnAsVexdraw(page, c.what);
      for (const point of c.draw) {
        assert.equal(vexdrawWhich(file, ...point).line, lines.length, `${c.what}: vexdraw's line at ${point}`);
      }

      await chooseTool(page, 'select');
      await settled(page);
      for (const [x, y] of c.draw) {
        const white = '255,255,255,255';
        const black = '0,0,0,255';
        assert.deepEqual(await overlayAt([[x, y], [x - 4, y], [x + 4, y], [x, y - 4], [x, y + 4]]),
          [white, black, black, black, black], `${c.what}: the handle at ${x},${y}`);
      }
      await afterDraw(page, () => perform(page, [drag(c.draw[1], c.to)]));
      assert.equal(await listingText(page), [...c.setup, c.moved].join('\n'), `${c.what}: the end dragged`);
      await assertDrawnAsVexdraw(page, `${c.what}: the end dragged`);
      await assertUndoes(page, lines.join('\n'), `${c.what}: the end dragged`);
    }
    assert.deepEqual(page.vexErrors, []);
  });

  test('the panel writes a command only when the state changes, and shows the state at the cursor\'s line', async () => {
    const page = await newPage();
    await newScreen(page);
    const initial = await settled(page);
    const want = [];
    const change = async (what, action, line) => {
      const beforeText = await listingText(page);
      if (line) {
        await afterDraw(page, action);
        want.push(line);
        assert.equal(await listingText(page), want.join('\n'), what);
        await settled(page);
      } else {
        await action();
        assert.equal(await listingText(page), beforeText, `${what}: nothing is written`);
      }
    };
    const swatch = (i) => () => page.click(`.swatch[data-index="${i}"]`);
    const choose = (id, value) => () => page.selectOption(id, value);
    await change('the colour it already is', swatch(initial.colour), null);
    await change('colour 12', swatch(12), 'RIP.COLOR (12)');
    await change('colour 12 again', swatch(12), null);
    await change('palette entry 12 to EGA 4', choose('#palette-entry', '4'), 'RIP.ONE.PALETTE (12,4)');
    await change('the same palette entry', choose('#palette-entry', '4'), null);
    await change('the fill style it already is', choose('#fill-style', String(initial.fillStyle)), null);
    await change('hatch', choose('#fill-style', '7'), `RIP.FILL.STYLE (7,${initial.fillColour})`);
    await change('the font', choose('#font', '3'), `RIP.FONT.STYLE (3,${initial.direction},${initial.size},0)`);
    await change('vertical', choose('#font-direction', '1'), `RIP.FONT.STYLE (3,1,${initial.size},0)`);
    await change('XOR', choose('#write-mode', '1'), 'RIP.WRITE.MODE (1)');
    await change('XOR again', choose('#write-mode', '1'), null);

    // The panel follows the caret: on line 1 only the colour has changed.
    const shown = () => page.evaluate(() => ({
      colour: document.querySelector('.swatch[aria-pressed="true"]')?.dataset.index,
      swatch12: document.querySelector('.swatch[data-index="12"]').style.background,
      ...Object.fromEntries(['palette-entry', 'fill-style', 'font', 'font-direction', 'write-mode']
        .map((id) => [id, document.getElementById(id).value])),
    }));
    const ega4 = 'rgb(170, 0, 0)';
    const rows = [
      [1, { colour: '12', entry: String(initial.palette[12]), fill: String(initial.fillStyle), font: '0', mode: '0' }],
      [2, { colour: '12', entry: '4', fill: String(initial.fillStyle), font: '0', mode: '0' }],
      [4, { colour: '12', entry: '4', fill: '7', font: '3', mode: '0' }],
      [6, { colour: '12', entry: '4', fill: '7', font: '3', mode: '1' }],
    ];
    for (const [line, w] of rows) {
      await page.focus('#listing');
      await page.keyboard.press('Control+Home');
      for (let i = 1; i < line; i++) await page.keyboard.press('ArrowDown');
      await settled(page);
      const got = await shown();
      assert.deepEqual([got.colour, got['palette-entry'], got['fill-style'], got.font, got['write-mode']],
        [w.colour, w.entry, w.fill, w.font, w.mode], `the panel on line ${line}`);
      assert.equal(got.swatch12 === ega4, line >= 2, `swatch 12 shows EGA 4 from line 2 on (line ${line})`);
    }
    // A change with the caret on line 1 goes after it.
    await page.keyboard.press('Control+Home');
    await settled(page);
    await afterDraw(page, swatch(3));
    assert.equal(await listingText(page), [want[0], 'RIP.COLOR (3)', ...want.slice(1)].join('\n'));
    await assertDrawnAsVexdraw(page, 'the panel\'s lines');
    assert.deepEqual(page.vexErrors, []);
  });
});
