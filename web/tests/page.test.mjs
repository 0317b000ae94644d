// The page in a real browser, driven as a user drives it, against what the
// native vexlist, vexpack and vexdraw make of the same files.

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import {
  HEIGHT, WIDTH, afterDraw, assertPictureIs, canvasRgb, differences, editorText, listingText, missingNative,
  missingPage, openPage, openSample, pageDir, randomBytes, randomScreen, readIndexedPng, rgbAt, save,
  suiteFixture, vexdrawPng, vexdrawWhich, vexlistK, vexpack,
} from './helpers.mjs';

const skip = missingPage() || missingNative();
// Where the build runs these tests, what they need was built first: missing is a failure.
if (skip && process.env.VEX_WEB_TESTS_REQUIRED) throw new Error(skip);
const fixtures = new URL('./fixtures/', import.meta.url);

describe('the vexdraw page', { skip: skip || false }, () => {
  const pages = [];

  const fixture = suiteFixture('page-test');

  async function newPage() {
    const page = await openPage(fixture.browser, fixture.server.url);
    pages.push(page);
    return page;
  }
  function assertNoPageErrors(page) {
    assert.deepEqual(page.vexErrors, [], 'errors on the page');
  }
  // Writes a listing from the editor (LF line ends) as a CR LF file.
  function writeListing(name, text) {
    const file = join(fixture.work, name);
    writeFileSync(file, Buffer.from(text.replace(/\n/g, '\r\n'), 'latin1'));
    return file;
  }
  const editorForm = (bytes) => bytes.toString('latin1').replace(/\r\n/g, '\n');

  // Two PNG files hold the same picture: pixel for pixel the same colour
  // indices, and the same palette.
  function assertSamePicture(gotPng, wantPng, what) {
    const got = readIndexedPng(gotPng);
    const want = readIndexedPng(wantPng);
    assert.deepEqual([got.width, got.height], [want.width, want.height], `${what}: the size`);
    assert.ok(got.palette.equals(want.palette), `${what}: the palette`);
    let wrong = 0;
    while (wrong < want.indices.length && got.indices[wrong] === want.indices[wrong]) wrong++;
    assert.equal(wrong, want.indices.length, `${what}: the first pixel whose colour index differs`);
  }


  // The centre of pixel x,y on the screen.
  async function pixelCentre(page, x, y) {
    const box = await page.locator('#picture').boundingBox();
    return { px: box.x + ((x + 0.5) * box.width) / WIDTH, py: box.y + ((y + 0.5) * box.height) / HEIGHT };
  }
  // At 100 % each pixel is a whole screen pixel wide, so a click hits it exactly.
  async function clickPixel(page, x, y) {
    if ((await page.inputValue('#zoom')) !== '1') await page.selectOption('#zoom', '1');
    const { px, py } = await pixelCentre(page, x, y);
    await page.mouse.click(px, py);
  }
  async function selectedText(page) {
    return page.evaluate(() => window.__vex.selection());
  }
  async function markedLineNumber(page) {
    return page.evaluate(() => {
      const marked = document.querySelector('.cm-vex-marked');
      const view = window.__vex.view();
      return marked ? view.state.doc.lineAt(view.posAtDOM(marked)).number : 0;
    });
  }
  // Puts the caret at the start of a listing line (1-based) with the keyboard.
  async function caretToLine(page, line) {
    await page.focus('#listing');
    await page.keyboard.press('Control+Home');
    for (let i = 1; i < line; i++) await page.keyboard.press('ArrowDown');
  }

  test('every sample opens from the menu as vexlist -k lists it and vexdraw draws it, and saves back', async () => {
    const names = JSON.parse(readFileSync(join(pageDir, 'samples/index.json'), 'utf8'));
    assert.ok(names.length > 0, 'the built page lists no samples');
    const page = await newPage();
    for (const name of names) {
      const file = join(pageDir, 'samples', name);
      const fileBytes = readFileSync(file);
      const isListing = /^\s*RIP\./.test(fileBytes.toString('latin1'));
      await openSample(page, name);
      const expectedListing = isListing ? fileBytes : vexlistK(file);
      assert.equal(await listingText(page), editorForm(expectedListing), `${name}: the listing`);

      const nativePng = vexdrawPng(file);
      await assertPictureIs(page, nativePng, name);
      const png = await save(page, 'save-png');
      assertSamePicture(png.bytes, nativePng, `${name}: the saved PNG`);

      const listing = await save(page, 'save-listing');
      const crlf = Buffer.from(expectedListing.toString('latin1').replace(/\r?\n/g, '\r\n'), 'latin1');
      assert.ok(listing.bytes.equals(crlf), `${name}: the saved listing`);
      const rip = await save(page, 'save-rip');
      const listed = join(fixture.work, `${name}.lst`);
      writeFileSync(listed, expectedListing);
      assert.ok(rip.bytes.equals(vexpack(listed)), `${name}: the saved .RIP is vexpack's output`);
      assert.match(rip.name, /\.rip$/);
    }
    assertNoPageErrors(page);
  });

  // An edit is drawn on the page's own thread while that is quick, else in the worker.
  for (const [way, drawsHere] of [['on the page', true], ['in the worker', false]]) {
    test(`changing RIP.COLOR (12) to (10) recolours what it drew and nothing else, drawn ${way}`, async () => {
      const page = await newPage();
      await openSample(page, 'logo.rip');
      await page.evaluate((yes) => { window.__vexDrawHere = yes; }, drawsHere);
      await page.waitForFunction((yes) => window.__vex.drawsHere() === yes, drawsHere);
      const before = await canvasRgb(page);
      const text = await listingText(page);
      const lines = text.split('\n');
      const line = lines.indexOf('RIP.COLOR (12)') + 1;
      assert.ok(line > 0, 'logo.rip has no RIP.COLOR (12) line');

      await caretToLine(page, line);
      await page.keyboard.press('End');
      await afterDraw(page, async () => {
        for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
        await page.keyboard.type('10)');
      });
      const editedText = await listingText(page);
      lines[line - 1] = 'RIP.COLOR (10)';
      assert.equal(editedText, lines.join('\n'));

      const editedFile = writeListing('logo-green.lst', editedText);
      const nativePng = vexdrawPng(editedFile);
      await assertPictureIs(page, nativePng, 'the edited logo');
      assertSamePicture((await save(page, 'save-png')).bytes, nativePng, 'the edited logo\'s PNG');

      const palette = readIndexedPng(nativePng).palette;
      const red = [...palette.subarray(12 * 3, 13 * 3)];
      const green = [...palette.subarray(10 * 3, 11 * 3)];
      const afterEdit = await canvasRgb(page);
      const changed = differences(before, afterEdit);
      assert.ok(changed.length > 100, `only ${changed.length} pixels changed`);
      for (const [x, y] of changed) {
        assert.deepEqual(rgbAt(before, x, y), red, `pixel ${x},${y} was not colour 12`);
        assert.deepEqual(rgbAt(afterEdit, x, y), green, `pixel ${x},${y} is not colour 10 now`);
      }

      const rip = await save(page, 'save-rip');
      assert.ok(rip.bytes.equals(vexpack(editedFile)), 'the saved .RIP is vexpack\'s output for the edited listing');
      assertNoPageErrors(page);
    });
  }

  test('clicking a pixel marks the line that drew it', async () => {
    const page = await newPage();
    await openSample(page, 'logo.rip');
    const logo = join(pageDir, 'samples/logo.rip');
    const cases = [
      { x: 300, y: 290, keyword: 'RIP.BAR' },           // inside the panel
      // Either side of the frame's edges: a pixel off is another line.
      { x: 98, y: 150, keyword: 'RIP.RESET.WINDOWS' },
      { x: 99, y: 150, keyword: 'RIP.RECTANGLE' },
      { x: 101, y: 150, keyword: 'RIP.RECTANGLE' },
      { x: 102, y: 150, keyword: 'RIP.BAR' },
      { x: 150, y: 48, keyword: 'RIP.RESET.WINDOWS' },
      { x: 150, y: 49, keyword: 'RIP.RECTANGLE' },
      { x: 150, y: 51, keyword: 'RIP.RECTANGLE' },
      { x: 150, y: 52, keyword: 'RIP.BAR' },
      { x: 495, y: 85, keyword: 'RIP.FILLED.POLYGON' }, // inside the star
    ];
    for (const { x, y, keyword } of cases) {
      const which = vexdrawWhich(logo, x, y);
      assert.ok(which.text.startsWith(keyword), `vexdraw says ${which.text} drew ${x},${y}`);
      await clickPixel(page, x, y);
      assert.equal(await selectedText(page), which.text, `the line selected for ${x},${y}`);
      assert.equal(await markedLineNumber(page), which.line, `the line marked for ${x},${y}`);
      assert.match(await page.textContent('#status'), new RegExp(`line ${which.line}\\b`));
    }

    // The keyboard way: on the focused picture the arrow keys move a probe
    // from the pixel clicked last, and Enter names the line that drew it.
    const star = vexdrawWhich(logo, 495, 85);
    const panel = vexdrawWhich(logo, 445, 85);
    assert.notEqual(panel.line, star.line);
    await page.focus('#picture');
    for (let i = 0; i < 5; i++) await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Enter');
    assert.equal(await selectedText(page), panel.text);
    assert.equal(await markedLineNumber(page), panel.line);

    // With the caret on the star's line, the overlay leaves exactly the star's
    // pixels clear; on a line that draws nothing it leaves the whole picture.
    const overlayAlpha = (points) => page.evaluate((pts) => {
      const data = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 640, 350).data;
      return pts.map(([x, y]) => data[(y * 640 + x) * 4 + 3]);
    }, points);
    await caretToLine(page, star.line);
    const across = [];
    for (let x = 456; x <= 534; x += 2) across.push([x, 85]);
    const alphas = await overlayAlpha(across);
    across.forEach(([x, y], i) => {
      const drawnByStar = vexdrawWhich(logo, x, y).line === star.line;
      assert.equal(alphas[i] === 0, drawnByStar, `overlay at ${x},${y} (alpha ${alphas[i]})`);
    });
    assert.ok(alphas.some((a) => a === 0) && alphas.some((a) => a > 0));
    const colourLine = (await listingText(page)).split('\n').indexOf('RIP.COLOR (14)') + 1;
    await caretToLine(page, colourLine);
    assert.deepEqual(new Set(await overlayAlpha(across)), new Set([0]));

    // Typing anywhere ends the marking: the marked line loses its mark.
    await clickPixel(page, 495, 85);
    assert.equal(await markedLineNumber(page), star.line);
    await page.focus('#listing');
    await page.keyboard.press('Control+End');
    await afterDraw(page, () => page.keyboard.type(' '));
    assert.equal(await markedLineNumber(page), 0);
    assertNoPageErrors(page);
  });

  test('a dropped listing opens as it is, its loose words are marked, and a pixel nobody drew says so', async () => {
    const page = await newPage();
    const file = new URL('loose-words.lst', fixtures).pathname;
    const bytes = readFileSync(file);
    const drop = () => afterDraw(page, () => page.evaluate((data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(data)], 'loose-words.lst'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...bytes]));
    const markedWords = () => page.$$eval('.cm-vex-copied', (marks) => marks.map((m) => [m.textContent, m.title]));
    await drop();
    assert.equal(await listingText(page), bytes.toString('latin1'));
    await assertPictureIs(page, vexdrawPng(file), 'loose-words.lst');

    const marked = await markedWords();
    assert.ok(marked.some(([word]) => word === 'foo'), `marked words: ${marked}`);
    const listed = await page.textContent('#notes-list');
    assert.match(listed, /foo/);
    assert.match(listed, /RIP\.LINE\(1,2,3,4\)/);

    // The word gives its reason on hover, and so does the cursor line.
    const [, title] = marked.find(([word]) => word === 'foo');
    assert.match(title, /^foo: ./);
    await page.click('.cm-vex-copied >> text=foo');
    assert.ok((await page.textContent('#cursor-info')).includes(title), 'the cursor line names the reason');

    assert.equal(vexdrawWhich(file, 600, 300).line, 0);
    await clickPixel(page, 600, 300);
    assert.match(await page.textContent('#status'), /nothing drew this pixel/);
    assert.equal(await markedLineNumber(page), 0);

    const listing = await save(page, 'save-listing');
    assert.ok(listing.bytes.equals(Buffer.from(bytes.toString('latin1').replace(/\n/g, '\r\n'), 'latin1')),
      'the saved listing has CR LF line ends');

    // Opened again, the editor starts anew and its words are marked again,
    // though the drawing's words are the same as before.
    await drop();
    assert.deepEqual(await markedWords(), marked);
    assertNoPageErrors(page);
  });

  test('nudging selected lines wraps them in RIP.TRANSLATE once and then adjusts it', async () => {
    const page = await newPage();
    await openSample(page, 'logo.rip');
    const original = (await listingText(page)).split('\n');
    const white = readIndexedPng(vexdrawPng(join(pageDir, 'samples/logo.rip'))).palette.subarray(15 * 3, 16 * 3);
    const first = original.findIndex((l) => l.startsWith('RIP.POLYLINE')) + 1; // the letters V, E and X
    const last = original.findLastIndex((l) => l.startsWith('RIP.LINE (')) + 1;
    assert.ok(first > 0 && last > first);
    const before = await canvasRgb(page);

    await caretToLine(page, first);
    for (let i = first; i <= last; i++) await page.keyboard.press('Shift+ArrowDown');
    await afterDraw(page, () => page.keyboard.press('Alt+Shift+ArrowRight'));
    const expected = [...original.slice(0, first - 1), 'RIP.TRANSLATE (10,0)',
      ...original.slice(first - 1, last), 'RIP.TRANSOFF', ...original.slice(last)];
    assert.equal(await listingText(page), expected.join('\n'));

    const movedFile = writeListing('logo-moved.lst', expected.join('\n'));
    const rip = await save(page, 'save-rip');
    assert.ok(rip.bytes.equals(vexpack(movedFile)), 'the saved .RIP is vexpack\'s output for the moved listing');
    await assertPictureIs(page, vexdrawPng(movedFile), 'the moved letters');

    // The letters' white pixels are the same ones, 10 to the right.
    const moved = await canvasRgb(page);
    const whites = (rgb, dx) => {
      const found = [];
      for (let y = 100; y <= 240; y++) {
        for (let x = 0; x < WIDTH; x++) {
          const o = (y * WIDTH + x) * 3;
          if (rgb[o] === white[0] && rgb[o + 1] === white[1] && rgb[o + 2] === white[2]) found.push(`${x + dx},${y}`);
        }
      }
      return found;
    };
    const old = whites(before, 10);
    assert.ok(old.length > 500, `only ${old.length} white pixels in the letters`);
    assert.deepEqual(whites(moved, 0), old);

    // The selection still covers the pair: the button and Alt+Left adjust it.
    await page.selectOption('#nudge-step', '10');
    await afterDraw(page, () => page.click('button[aria-label="Move the selected lines right"]'));
    await afterDraw(page, () => page.keyboard.press('Alt+ArrowLeft'));
    expected[first - 1] = 'RIP.TRANSLATE (19,0)';
    assert.equal(await listingText(page), expected.join('\n'));
    assertNoPageErrors(page);
  });

  test('a move finds the pair that already wraps the selection, and only a pair that matches', async () => {
    const page = await newPage();
    const T = (dx, dy) => `RIP.TRANSLATE (${dx},${dy})`;
    const OFF = 'RIP.TRANSOFF';
    const cases = [
      { what: 'no pair: one is put round the lines',
        lines: ['A', 'B', 'C'], first: 1, last: 1, move: [1, 0],
        want: ['A', T(1, 0), 'B', OFF, 'C'], range: [1, 3] },
      { what: 'the selection starts and ends with the pair',
        lines: ['A', T(5, 5), 'B', OFF, 'C'], first: 1, last: 3, move: [-10, 0],
        want: ['A', T(-5, 5), 'B', OFF, 'C'], range: [1, 3] },
      { what: 'the pair stands just around the selection',
        lines: [T(0, 0), 'B', 'C', OFF], first: 1, last: 2, move: [0, 10],
        want: [T(0, 10), 'B', 'C', OFF], range: [0, 3] },
      { what: 'blanks inside the pair are read, and the line is written anew',
        lines: ['  RIP.TRANSLATE ( 3, -4)', 'B', 'RIP.TRANSOFF  '], first: 1, last: 1, move: [0, 1],
        want: [T(3, -3), 'B', 'RIP.TRANSOFF  '], range: [0, 2] },
      { what: 'first and last lines of two different pairs',
        lines: [T(1, 1), 'B', OFF, T(2, 2), 'C', OFF], first: 0, last: 5, move: [1, 0],
        want: [T(1, 0), T(1, 1), 'B', OFF, T(2, 2), 'C', OFF, OFF], range: [0, 7] },
      { what: 'a pair around a selection that closes it early',
        lines: [T(1, 1), 'B', OFF, 'C', OFF], first: 1, last: 3, move: [1, 0],
        want: [T(1, 1), T(1, 0), 'B', OFF, 'C', OFF, OFF], range: [1, 5] },
      { what: 'a nested pair inside the selection',
        lines: [T(1, 1), T(2, 2), 'B', OFF, OFF], first: 0, last: 4, move: [0, -1],
        want: [T(1, 0), T(2, 2), 'B', OFF, OFF], range: [0, 4] },
    ];
    const results = await page.evaluate(async (list) => {
      const { nudgeLines } = await import('./app.js');
      return list.map((c) => nudgeLines(c.lines, c.first, c.last, ...c.move));
    }, cases);
    cases.forEach((c, i) => {
      assert.deepEqual(results[i].lines, c.want, c.what);
      assert.deepEqual([results[i].first, results[i].last], c.range, `${c.what}: the range moved`);
    });
  });

  test('a file is a listing when its first word is a listing keyword, as vexdraw decides', async () => {
    const page = await newPage();
    const cases = [
      ['RIP.LINE (1,2,3,4)', true],
      ['\r\n \t\nRIP.RESET.WINDOWS', true],
      ['RIP.LINE(1,2,3,4)', true],
      ['RIP.RAW hello', true],
      ['RIP.TRANSLATE (1,1)', true],
      ['rip.line (1,2,3,4)', false],
      ['RIP.LINES (1,2,3,4)', false],
      ['!|L00000A0A', false],
      ['', false],
      [`${' '.repeat(4096)}RIP.HOME`, true],
      [`${' '.repeat(4097)}RIP.HOME`, false],
    ];
    const got = await page.evaluate(async (list) => {
      const { isListing } = await import('./app.js');
      const { textToBytes } = await import('./bytes.js');
      return Promise.all(list.map(([text]) => isListing(textToBytes(text))));
    }, cases);
    cases.forEach(([text, listing], i) => assert.equal(got[i], listing, JSON.stringify(text.trim())));

    // vexdraw agrees on the ones near the limit: it draws the text of one and packs the other.
    for (const [blanks, listing] of [[4096, true], [4097, false]]) {
      const file = join(fixture.work, `blanks-${blanks}`);
      writeFileSync(file, `${' '.repeat(blanks)}RIP.COLOR (12)\r\nRIP.BAR (0,0,639,349)\r\n`);
      const red = readIndexedPng(vexdrawPng(file)).rgb;
      assert.equal(rgbAt(red, 320, 175).join() !== '0,0,0', listing, `vexdraw with ${blanks} blanks`);
    }
  });

  const noise = [
    { name: 'noise.bin', bytes: randomBytes(4000, 0x5eed) },
    { name: 'damaged-a.dat', bytes: randomScreen(6000, 0x77) },
    { name: 'damaged-b.dat', bytes: randomScreen(6000, 0xbeef) },
  ];
  for (const { name, bytes } of noise) {
    test(`a file of random bytes (${name}) opens without an error and draws what vexdraw draws`, async () => {
      const file = join(fixture.work, name);
      writeFileSync(file, bytes);
      const page = await newPage();
      await afterDraw(page, () => page.setInputFiles('#file-input', file));
      await assertPictureIs(page, vexdrawPng(file), name);
      const listing = await save(page, 'save-listing');
      const expected = vexlistK(file);
      assert.ok(listing.bytes.equals(expected), `${name}: the saved listing is vexlist -k's`);
      const listed = join(fixture.work, `${name}.lst`);
      writeFileSync(listed, expected);
      const rip = await save(page, 'save-rip');
      assert.ok(rip.bytes.equals(vexpack(listed)), `${name}: the saved .RIP is vexpack's output`);
      assertNoPageErrors(page);
    });
  }

  test('a text with a lone CR keeps its line whole: a click finds the line and saving keeps the CR', async () => {
    const file = join(fixture.work, 'lone-cr.rip');
    // A text "ab" CR "cd", then a bar from 190,190 to 300,300.
    writeFileSync(file, Buffer.from('!|c0F|@0A0Kab\rcd|S010C|B5A5A8C8C\r\n', 'latin1'));
    const listed = vexlistK(file);
    const which = vexdrawWhich(file, 250, 250);
    assert.ok(which.text.startsWith('RIP.BAR'), which.text);
    const page = await newPage();
    await afterDraw(page, () => page.setInputFiles('#file-input', file));
    assert.equal(await listingText(page), listed.toString('latin1').replace(/\r\n/g, '\n'));
    await assertPictureIs(page, vexdrawPng(file), 'lone-cr.rip');
    await clickPixel(page, 250, 250);
    assert.equal(await selectedText(page), which.text);
    assert.equal(await markedLineNumber(page), which.line, 'the lone CR stays inside its line');
    assert.ok((await save(page, 'save-listing')).bytes.equals(listed));

    // The same in a listing: its words and lines keep their places too.
    const lst = join(fixture.work, 'lone-cr.lst');
    const text = 'RIP.TEXTXY (10,20),ab\rcd\r\nfoo\r\nRIP.FILL.STYLE (1,12)\r\nRIP.BAR (190,190,300,300)\r\n';
    writeFileSync(lst, Buffer.from(text, 'latin1'));
    await afterDraw(page, () => page.setInputFiles('#file-input', lst));
    await assertPictureIs(page, vexdrawPng(lst), 'lone-cr.lst');
    await clickPixel(page, 250, 250);
    assert.equal(await selectedText(page), 'RIP.BAR (190,190,300,300)');
    assert.equal(await markedLineNumber(page), 4);
    // vexpack ends the text at the CR, so "cd" is a loose word as well as "foo".
    const markedAt = await page.$$eval('.cm-vex-copied', (marks) => marks.map((mark) => {
      const view = window.__vex.view();
      return { word: mark.textContent, line: view.state.doc.lineAt(view.posAtDOM(mark)).number };
    }));
    assert.deepEqual(markedAt, [{ word: 'cd', line: 1 }, { word: 'foo', line: 2 }]);
    assert.ok((await save(page, 'save-listing')).bytes.equals(Buffer.from(text, 'latin1')));
    assertNoPageErrors(page);
  });

  test('every control has an accessible name and the keyboard reaches the editor and the picture', async () => {
    const page = await newPage();
    assert.match(await page.title(), /vexdraw/);
    const unnamed = await page.evaluate(() => {
      const nameOf = (el) => {
        const by = el.getAttribute('aria-labelledby');
        return (el.getAttribute('aria-label') ||
          (by && by.split(/\s+/).map((id) => document.getElementById(id)?.textContent || '').join(' ')) ||
          [...(el.labels || [])].map((l) => l.textContent).join(' ') ||
          (el.tagName === 'BUTTON' ? el.textContent : '') || el.title || '').trim();
      };
      return [...document.querySelectorAll('button, input, select, textarea, [contenteditable], [tabindex]:not([tabindex="-1"])')]
        .filter((el) => !nameOf(el)).map((el) => el.outerHTML.slice(0, 80));
    });
    assert.deepEqual(unnamed, []);
    assert.equal(await page.getAttribute('#status', 'role'), 'status');

    const reached = new Set();
    await page.evaluate(() => document.activeElement?.blur());
    for (let i = 0; i < 60; i++) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName));
    }
    for (const id of ['file-input', 'sample-select', 'sample-open', 'save-rip', 'listing', 'tool-select', 'picture', 'zoom']) {
      assert.ok(reached.has(id), `Tab never reaches #${id}`);
    }
    assertNoPageErrors(page);
  });
  // --- the editor -------------------------------------------------------------------

  async function openFixture(page, name) {
    const file = new URL(name, fixtures).pathname;
    await afterDraw(page, () => page.setInputFiles('#file-input', file));
    return file;
  }
  // The marks of a CSS class in the editor as [text, title, line] rows.
  function marksOf(page, cls) {
    return page.$$eval(`.${cls}`, (marks) => marks.map((mark) => {
      const view = window.__vex.view();
      return [mark.textContent, mark.title, view.state.doc.lineAt(view.posAtDOM(mark)).number];
    }));
  }

  test('the listing is coloured by kind of token, and bytes from 0x80 are shown in code page 437', async () => {
    const page = await newPage();
    await openFixture(page, 'tokens.lst');
    const texts = async (cls) => (await marksOf(page, cls)).map(([text, , line]) => `${line}:${text}`);
    const keywords = await texts('cm-vex-keyword');
    assert.deepEqual(keywords.slice(0, 5),
      ['1:RIP.RESET.WINDOWS', '2:RIP.TEXT.WINDOW', '3:RIP.COLOR', '4:RIP.TEXTXY', '5:RIP.RAW']);
    assert.ok(keywords.includes('10:RIP.HOME'));
    assert.deepEqual((await texts('cm-vex-number')).slice(0, 7), ['2:0', '2:0', '2:79', '2:42', '3:14', '4:20', '4:30']);
    assert.deepEqual(await texts('cm-vex-char'), ['2:1', '2:0'], 'RIP.TEXT.WINDOW\'s last two fields are characters');
    assert.deepEqual(await texts('cm-vex-text'), ['4:Café ░▒▓ ╔═╗']);
    // A RIP.RAW line is text throughout, its escapes told apart.
    assert.deepEqual(await texts('cm-vex-raw'), ['5:RIP.RAW \\e[1;33m██ Hi\\r\\n']);
    assert.deepEqual(await texts('cm-vex-escape'), ['5:\\e', '5:\\r', '5:\\n']);
    // The word vexpack copies as it stands is marked, with its reason.
    const copied = await marksOf(page, 'cm-vex-copied');
    assert.ok(copied.some(([text, title, line]) => text === 'oops' && line === 10 && /^oops: ./.test(title)),
      JSON.stringify(copied));
    // Nothing else of the line is coloured as a token.
    assert.equal(await page.$$eval('.cm-vex-keyword', (m) => m.filter((e) => e.textContent === 'oops').length), 0);
    assertNoPageErrors(page);
  });

  test('a line whose parameters do not fit its command is marked with the reason, and packs as vexpack packs it', async () => {
    const page = await newPage();
    const file = await openFixture(page, 'tokens.lst');
    const wrong = (await marksOf(page, 'cm-vex-wrong')).map(([, title, line]) => [line, title]);
    const cases = [
      [6, /too few parameters: RIP\.BAR takes 4 parameters \(x1, y1, x2, y2\); this line has 3/],
      [7, /too many parameters: RIP\.LINE takes 4 parameters .*; this line has 5/],
      [8, /1296 is out of 0\.\.1295/],
      [9, /too few parameters: .*count of 3 wants 6 numbers, this line has 5/],
    ];
    assert.deepEqual(wrong.map(([line]) => line), cases.map(([line]) => line), JSON.stringify(wrong));
    cases.forEach(([line, reason], i) => assert.match(wrong[i][1], reason, `line ${line}`));
    // The reason is also given on the cursor's line.
    await caretToLine(page, 7);
    assert.match(await page.textContent('#cursor-info'), /too many parameters/);
    const rip = await save(page, 'save-rip');
    assert.ok(rip.bytes.equals(vexpack(file)), 'the saved .RIP is vexpack\'s output');
    assertNoPageErrors(page);
  });

  test('code page 437 text is kept byte for byte, and a typed character writes its byte', async () => {
    const page = await newPage();
    const file = await openFixture(page, 'tokens.lst');
    const bytes = readFileSync(file);
    assert.ok((await editorText(page)).includes('RIP.TEXTXY (20,30),Café ░▒▓ ╔═╗'));
    assert.ok((await save(page, 'save-listing')).bytes.equals(bytes), 'the listing saved unedited');
    await assertPictureIs(page, vexdrawPng(file), 'tokens.lst');

    // Typing é and ▓ at the end of the text writes 0x82 and 0xB2.
    await caretToLine(page, 4);
    await page.keyboard.press('End');
    await afterDraw(page, () => page.keyboard.type('é▓'));
    const want = Buffer.from(bytes.toString('latin1').replace('\xbb\r\n', '\xbb\x82\xb2\r\n'), 'latin1');
    assert.ok((await save(page, 'save-listing')).bytes.equals(want), 'the listing saved after typing');
    const edited = join(fixture.work, 'tokens-typed.lst');
    writeFileSync(edited, want);
    assert.ok((await save(page, 'save-rip')).bytes.equals(vexpack(edited)), 'the .RIP after typing');
    await assertPictureIs(page, vexdrawPng(edited), 'the typed text');
    assertNoPageErrors(page);
  });

  test('keywords are completed, and a command\'s parameter names are shown while its parameters are typed', async () => {
    const page = await newPage();
    await openSample(page, 'logo.lst');
    await page.focus('#listing');
    await page.keyboard.press('Control+End');
    await page.keyboard.type('RIP.BEZ');
    const option = page.locator('.cm-tooltip-autocomplete li', { hasText: 'RIP.BEZIER' });
    await option.waitFor();
    assert.match(await option.textContent(), /RIP\.BEZIER\s*\(x1, y1, x2, y2, x3, y3, x4, y4, n\)/);
    // The editor takes Enter as a new line for a moment after the list opens
    // (so that a fast typist's Enter is not taken for a choice).
    await page.waitForTimeout(150);
    await page.keyboard.press('Enter');
    const lastLine = async () => (await editorText(page)).split('\n').pop();
    assert.equal(await lastLine(), 'RIP.BEZIER (');
    const hint = page.locator('.cm-vex-hint');
    assert.equal(await hint.locator('b').textContent(), 'x1');
    await page.keyboard.type('140,262,');
    assert.equal(await hint.locator('b').textContent(), 'x2');
    assert.match(await hint.textContent(), /^RIP\.BEZIER \(x1, y1, x2, y2, x3, y3, x4, y4, n\)$/);
    await afterDraw(page, () => page.keyboard.type('250,290,390,236,500,300,24)'));
    assert.equal(await hint.count(), 0, 'no hint after the closing parenthesis');
    assert.equal(await lastLine(), 'RIP.BEZIER (140,262,250,290,390,236,500,300,24)');
    assertNoPageErrors(page);
  });

  test('one undo history holds typing, a move and the opened file\'s first state', async () => {
    const page = await newPage();
    await openSample(page, 'logo.lst');
    const opened = await listingText(page);
    const lines = opened.split('\n');
    const colour = lines.indexOf('RIP.COLOR (12)') + 1;
    await caretToLine(page, colour);
    await page.keyboard.press('End');
    await afterDraw(page, async () => {
      for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
      await page.keyboard.type('10)');
    });
    const typed = await listingText(page);
    assert.ok(typed.includes('RIP.COLOR (10)'));
    await page.keyboard.press('Shift+ArrowDown');
    await afterDraw(page, () => page.keyboard.press('Alt+ArrowRight'));
    const moved = await listingText(page);
    assert.ok(moved.includes('RIP.TRANSLATE (1,0)\nRIP.COLOR (10)\nRIP.BEZIER'), moved);

    const steps = [
      ['Control+z', typed, 'undo the move'],
      ['Control+z', opened, 'undo the typing'],
      ['Control+z', opened, 'nothing before the opened file'],
      ['Control+Shift+z', typed, 'redo the typing'],
      ['Control+y', moved, 'redo the move'],
    ];
    for (const [key, want, what] of steps) {
      await page.keyboard.press(key);
      await page.waitForFunction(() => !window.__vexBusy);
      assert.equal(await listingText(page), want, what);
    }
    await assertPictureIs(page, vexdrawPng(writeListing('logo-redone.lst', moved)), 'the picture after redo');
    assertNoPageErrors(page);
  });

  test('find and replace changes the listing and the picture follows; go to line moves the cursor', async () => {
    const page = await newPage();
    await openSample(page, 'logo.lst');
    const before = await listingText(page);
    await page.focus('#listing');
    await page.keyboard.press('Control+h');
    await page.fill('.cm-search input[name=search]', 'RIP.COLOR (15)');
    await page.fill('.cm-search input[name=replace]', 'RIP.COLOR (9)');
    await afterDraw(page, () => page.click('.cm-search button[name=replaceAll]'));
    const after = await listingText(page);
    assert.equal(after, before.replaceAll('RIP.COLOR (15)', 'RIP.COLOR (9)'));
    assert.notEqual(after, before);
    await assertPictureIs(page, vexdrawPng(writeListing('logo-replaced.lst', after)), 'after replace all');

    await page.focus('#listing');
    await page.keyboard.press('Control+g');
    await page.keyboard.type('15');
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#cursor-info'), /^Line 15, /);
    assertNoPageErrors(page);
  });

  test('at 1024 px the picture stands beside the listing, fitted to its pane, and the pointer names its pixel', async () => {
    const page = await openPage(fixture.browser, fixture.server.url, { viewport: { width: 1024, height: 768 } });
    pages.push(page);
    await openSample(page, 'logo.rip');
    const editor = await page.locator('#editor').boundingBox();
    const picture = await page.locator('#picture').boundingBox();
    assert.ok(picture.x >= editor.x + editor.width, `the picture (x ${picture.x}) is right of the listing`);
    assert.ok(picture.x + picture.width <= 1024 && picture.y + picture.height <= 768, 'the picture is in view');
    assert.ok(picture.y < editor.y + editor.height, 'the picture is level with the listing');
    const scroll = await page.locator('.picture-scroll').boundingBox();
    assert.ok(picture.width > scroll.width - 20, `fit fills the pane (${picture.width} of ${scroll.width})`);
    assert.ok(Math.abs(picture.height / picture.width - 0.75) < 0.01, 'in the shape of the monitor');

    const star = vexdrawWhich(join(pageDir, 'samples/logo.rip'), 495, 85);
    const { px, py } = await pixelCentre(page, 495, 85);
    await page.mouse.move(px, py);
    const info = await page.textContent('#pixel-info');
    assert.match(info, new RegExp(`^\\d+,\\d+: line ${star.line}, RIP\\.FILLED\\.POLYGON`));
    assertNoPageErrors(page);
  });

  test('opening another file or leaving with unsaved changes asks first; the sample menu shows what is open', async () => {
    const page = await newPage();
    await openSample(page, 'logo.lst');
    assert.equal(await page.inputValue('#sample-select'), 'logo.lst');
    // Unedited: no question.
    const asked = [];
    let leaving;
    const leaveAsked = new Promise((resolve) => { leaving = resolve; });
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      if (dialog.type() === 'beforeunload') leaving();
      if (asked.length === 1) dialog.dismiss(); else dialog.accept();
    });
    await openSample(page, 'menu.lst');
    assert.deepEqual(asked, []);
    await page.focus('#listing');
    await afterDraw(page, () => page.keyboard.type('RIP.HOME\n'));
    const edited = await listingText(page);

    // Dismissed: the edited listing stays open, and the menu still names it.
    await page.selectOption('#sample-select', 'logo.lst');
    await page.click('#sample-open');
    await page.waitForFunction(() => /Kept/.test(document.getElementById('status').textContent));
    assert.deepEqual(asked, ['confirm']);
    assert.equal(await listingText(page), edited);
    assert.equal(await page.textContent('#file-name'), 'menu.lst');
    assert.equal(await page.inputValue('#sample-select'), 'menu.lst');

    // A file of one's own is named in the menu once open (accepting the question).
    await openFixture(page, 'loose-words.lst');
    assert.deepEqual(asked, ['confirm', 'confirm']);
    assert.match(await page.$eval('#sample-select', (s) => s.selectedOptions[0].textContent), /loose-words\.lst/);

    // Once saved, a change is no longer unsaved: no question.
    await page.focus('#listing');
    await afterDraw(page, () => page.keyboard.type('RIP.HOME\n'));
    await save(page, 'save-listing');
    await openSample(page, 'logo.lst');
    assert.deepEqual(asked, ['confirm', 'confirm']);

    // Leaving with unsaved changes asks.
    await page.focus('#listing');
    await afterDraw(page, () => page.keyboard.type('RIP.HOME\n'));
    await page.close({ runBeforeUnload: true });
    await Promise.race([leaveAsked, new Promise((resolve) => { setTimeout(resolve, 5000); })]);
    assert.deepEqual(asked, ['confirm', 'confirm', 'beforeunload']);
  });
});
