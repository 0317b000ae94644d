// Playback in a real browser: the picture after the listing's first N lines
// against what vexdraw draws for those lines, and the screen arriving at a
// modem's speed, timed by the bytes vexpack writes.

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import {
  afterDraw, assertPictureIs, listingText, markedLine, missingNative, missingPage, openPage, openSample,
  pageDir, suiteFixture, vexdrawPng, vexpack,
} from './helpers.mjs';

const skip = missingPage() || missingNative();
// Where the build runs these tests, what they need was built first: missing is a failure.
if (skip && process.env.VEX_WEB_TESTS_REQUIRED) throw new Error(skip);

describe('playback', { skip: skip || false }, () => {

  const fixture = suiteFixture('playback-test');

  // The editor's first n lines (LF ends) as a CR LF listing file, each line
  // ended as it is in the editor.
  function firstLines(name, text, n) {
    const lines = text.split('\n');
    const file = join(fixture.work, name);
    writeFileSync(file, Buffer.from(lines.slice(0, n).join('\r\n') + (n < lines.length ? '\r\n' : ''), 'latin1'));
    return file;
  }
  const playback = (page) => page.evaluate(() => {
    const { dataset } = document.getElementById('playback');
    const time = document.getElementById('playback-time');
    return { shown: Number(dataset.shown), state: dataset.state,
      slider: Number(document.getElementById('playback-slider').value),
      bytes: Number(time.dataset.bytes), totalSeconds: Number(time.dataset.totalSeconds), text: time.textContent };
  });
  const shownIs = (page, line) => page.waitForFunction(
    (n) => document.getElementById('playback').dataset.shown === String(n), line);
  // Every part the playback shows, in order.
  const recordParts = (page) => page.evaluate(() => {
    window.__parts = [];
    document.addEventListener('vex-playback', (event) => window.__parts.push(event.detail));
  });
  const parts = (page) => page.evaluate(() => window.__parts);

  // With the keyboard on the slider: Home, then one step right a line.
  async function slideTo(page, line) {
    await page.focus('#playback-slider');
    await page.keyboard.press('Home');
    for (let i = 0; i < line; i++) await page.keyboard.press('ArrowRight');
    await shownIs(page, line);
    // The byte counts come once the listing is packed.
    await page.waitForFunction(() => 'totalBytes' in document.getElementById('playback-time').dataset);
  }

  test('the slider shows the picture after the first N lines, as vexdraw draws them, and marks line N', async () => {
    const page = await openPage(fixture.browser, fixture.server.url);
    // A RIPscrip file: what is played is its listing, as the editor holds it.
    await openSample(page, 'logo.rip');
    const text = await listingText(page);
    const count = text.split('\n').length;
    for (const n of [0, 1, Math.floor(count / 2), count]) {
      await slideTo(page, n);
      const file = firstLines(`logo-${n}.lst`, text, n);
      await assertPictureIs(page, vexdrawPng(file), `after ${n} lines`);
      assert.equal(await markedLine(page), n, `the line marked after ${n} lines`);
      const focused = await page.evaluate(() => document.activeElement.id);
      assert.equal(focused, 'playback-slider', 'the slider keeps the focus');
      const shown = await playback(page);
      assert.equal(shown.bytes, n ? vexpack(file).length : 0, `the bytes received after ${n} lines`);
      assert.equal(shown.state, n < count ? 'paused' : 'stopped');
    }
    // Esc: the whole screen, and the mark given back (nothing was marked before).
    await slideTo(page, 3);
    await page.keyboard.press('Escape');
    await shownIs(page, count);
    await assertPictureIs(page, vexdrawPng(join(pageDir, 'samples/logo.rip')), 'after Esc');
    assert.equal(await markedLine(page), 0, 'the line marked after Esc');
    assert.deepEqual(page.vexErrors, []);
  });

  test('play brings the screen in line by line at the chosen speed, and instant jumps to the end', async () => {
    const page = await openPage(fixture.browser, fixture.server.url);
    await openSample(page, 'menu.rip');
    const menu = join(pageDir, 'samples/menu.rip');
    const text = await listingText(page);
    const count = text.split('\n').length;
    const packed = vexpack(firstLines('menu.lst', text, count)).length;
    await recordParts(page);
    await page.selectOption('#playback-speed', '2400');
    await page.focus('#playback-play');
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.__parts.some((p) => p.line === n && !p.playing), count);

    const shown = await playback(page);
    assert.equal(shown.totalSeconds, (packed * 10) / 2400, 'the time the whole screen takes at 2400 bps');
    const [bytes, seconds] = [packed.toLocaleString('en-US'), ((packed * 10) / 2400).toFixed(1)];
    assert.equal(shown.text, `${bytes} of ${bytes} bytes, ${seconds} s of ${seconds} s at 2400 bps`);
    await assertPictureIs(page, vexdrawPng(menu), 'the end of the playing');
    assert.deepEqual([shown.state, shown.slider, await markedLine(page)], ['stopped', count, count]);

    // The parts came in order, each only once its bytes had come.
    const played = (await parts(page)).filter((p) => p.playing);
    assert.ok(new Set(played.map((p) => p.line)).size > 3, `only ${played.length} parts shown while playing`);
    for (let i = 0; i < played.length; i++) {
      const { line, lineBytes, received } = played[i];
      assert.ok(i === 0 || line >= played[i - 1].line, `part ${i}: line ${line} after ${played[i - 1]?.line}`);
      assert.ok(lineBytes <= received, `line ${line} shown with ${received} of its ${lineBytes} bytes received`);
    }
    const middle = played[played.length >> 1];
    assert.equal(middle.lineBytes, vexpack(firstLines('middle.lst', text, middle.line)).length,
      `the bytes through line ${middle.line}`);

    await slideTo(page, 2);
    await page.selectOption('#playback-speed', '0');
    await page.click('#playback-play');
    await shownIs(page, count);
    await assertPictureIs(page, vexdrawPng(menu), 'played instantly');
    assert.deepEqual(page.vexErrors, []);
  });

  test('an edit while playing ends the playback and the whole picture comes back', async () => {
    const page = await openPage(fixture.browser, fixture.server.url);
    // Long enough (some 8 s at 2400 bps) that the edit comes while it plays.
    const logoListing = await listingText(page); // the first sample, logo.lst
    const long = join(fixture.work, 'long.lst');
    writeFileSync(long, Buffer.from(Array(8).fill(logoListing.trimEnd()).join('\n').replace(/\n/g, '\r\n'), 'latin1'));
    await afterDraw(page, () => page.setInputFiles('#file-input', long));
    await recordParts(page);
    await page.click('#playback-play');
    await page.waitForFunction(() => window.__parts.filter((p) => p.playing).length >= 2);
    const linesBefore = await page.evaluate(() => window.__vex.view().state.doc.lines);

    await afterDraw(page, async () => {
      await page.focus('#listing');
      await page.keyboard.press('Control+End');
      await page.keyboard.type('\nRIP.BAR (0,0,30,30)');
    });
    const text = await listingText(page);
    const count = text.split('\n').length;
    await shownIs(page, count);
    // Two frames later it still stands: no part drawn after the edit.
    const partsAtEdit = (await parts(page)).length;
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal((await parts(page)).length, partsAtEdit, 'parts shown after the edit');
    // The playing was ended by the edit's first key (Enter: one line more), not by its end.
    assert.equal((await parts(page)).find((p) => !p.playing).line, linesBefore + 1);
    const shown = await playback(page);
    assert.deepEqual([shown.state, shown.slider], ['stopped', count]);
    assert.equal(await markedLine(page), 0);
    await assertPictureIs(page, vexdrawPng(firstLines('edited.lst', text, count)), 'after the edit');
    assert.deepEqual(page.vexErrors, []);
  });
});
