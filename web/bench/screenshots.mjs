// Makes the page's screenshots for the documentation: docs/page-open.png (a
// sample open), docs/page-edited.png (after an edit and a move) and
// docs/page-drawing.png (the README's tour: a framed button bar drawn on an
// empty screen with the tools, then saved and listed). Run after
// `cmake --workflow --preset web`:
//
//   node web/bench/screenshots.mjs

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  HEIGHT, WIDTH, afterDraw, launch, missingPage, missingNative, openPage, openSample, repo, save, serve, vexlistK,
} from '../tests/helpers.mjs';

const missing = missingPage();
if (missing) {
  console.error(`cannot make the screenshots: ${missing}`);
  process.exit(1);
}

const server = await serve();
const browser = await launch();
try {
  const page = await openPage(browser, server.url, { viewport: { width: 1440, height: 820 } });
  await openSample(page, 'logo.rip');
  // Show what the star's line drew: click inside the star.
  const box = await page.locator('#picture').boundingBox();
  await page.mouse.click(box.x + (495.5 / 640) * box.width, box.y + (85.5 / 350) * box.height);
  // The pointer over the star names its pixel and line.
  await page.mouse.move(box.x + (500.5 / 640) * box.width, box.y + (90.5 / 350) * box.height);
  await page.waitForFunction(() => !window.__vexBusy && window.__vex.panelState());
  const open = join(repo, 'docs/page-open.png');
  await page.screenshot({ path: open });
  console.log(`wrote ${open}`);

  // Make the swoosh green, then move the letters 20 pixels right.
  const text = () => page.evaluate(() => window.__vex.text());
  const lines = (await text()).split('\n');
  const colour = lines.indexOf('RIP.COLOR (12)');
  const firstLetter = lines.findIndex((l) => l.startsWith('RIP.POLYLINE'));
  const lastLetter = lines.findLastIndex((l) => l.startsWith('RIP.LINE ('));
  await page.focus('#listing');
  await page.keyboard.press('Control+Home');
  for (let i = 0; i < colour; i++) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  await afterDraw(page, async () => {
    for (let i = 0; i < 3; i++) await page.keyboard.press('Backspace');
    await page.keyboard.type('10)');
  });
  await page.keyboard.press('Control+Home');
  for (let i = 0; i < firstLetter; i++) await page.keyboard.press('ArrowDown');
  for (let i = firstLetter; i <= lastLetter; i++) await page.keyboard.press('Shift+ArrowDown');
  await afterDraw(page, () => page.keyboard.press('Alt+Shift+ArrowRight'));
  await afterDraw(page, () => page.keyboard.press('Alt+Shift+ArrowRight'));
  // A word vexpack copies as it stands, to show how it is marked.
  await page.keyboard.press('Control+End');
  await afterDraw(page, () => page.keyboard.type('\nRIP.HOME oops'));
  // The caret on a stroke of the X: what that line drew is outlined.
  // A line whose parameters do not fit its command, to show how it is marked.
  await afterDraw(page, () => page.keyboard.type('\nRIP.BAR (10,20,30)'));
  const stroke = (await text()).split('\n').indexOf('RIP.LINE (370,110,460,230)');
  await page.keyboard.press('Control+Home');
  for (let i = 0; i < stroke; i++) await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => !window.__vexBusy && window.__vex.panelState());
  const edited = join(repo, 'docs/page-edited.png');
  await page.screenshot({ path: edited });
  console.log(`wrote ${edited}`);
  if (page.vexErrors.length) console.error(`errors on the page: ${page.vexErrors.join('; ')}`);
  await page.context().close();
  await drawButtonBar();
} finally {
  await browser.close();
  await server.close();
}

// The README's tour: from an empty screen, a blue bar framed in yellow with
// four buttons on it, drawn with the tools and the state panel.
async function drawButtonBar() {
  const page = await openPage(browser, server.url, { viewport: { width: 1440, height: 900 } });
  await afterDraw(page, () => page.click('#new-screen'));
  await page.selectOption('#zoom', '1');
  const at = async (x, y) => {
    const box = await page.locator('#picture').boundingBox();
    return [box.x + ((x + 0.5) * box.width) / WIDTH, box.y + ((y + 0.5) * box.height) / HEIGHT];
  };
  const drag = async (tool, [x0, y0], [x1, y1]) => {
    await page.click(`#tool-${tool}`);
    await afterDraw(page, async () => {
      await page.mouse.move(...(await at(x0, y0)));
      await page.mouse.down();
      await page.mouse.move(...(await at((x0 + x1) >> 1, (y0 + y1) >> 1)));
      await page.mouse.move(...(await at(x1, y1)));
      await page.mouse.up();
    });
  };
  const setting = async (change) => afterDraw(page, change);
  await setting(() => page.selectOption('#fill-colour', '1'));
  await drag('bar', [20, 296], [619, 341]);
  await setting(() => page.click('.swatch[data-index="14"]'));
  await drag('rectangle', [16, 292], [623, 345]);
  // A bevelled style for the buttons, typed in: each button takes the style at the cursor.
  await page.focus('#listing');
  await page.keyboard.press('Control+End');
  await afterDraw(page, () => page.keyboard.type('\nRIP.BUTTON.STYLE (0,0,2,0,768,2,0,15,15,8,7,0,0,0,4,0,0,0)'));
  const labels = ['Files', 'Mail', 'Chat', 'Logoff'];
  for (const [i, label] of labels.entries()) {
    await page.click('#tool-button');
    await page.fill('#option-text', label);
    await drag('button', [40 + i * 148, 306], [148 + i * 148, 330]);
  }
  // The pointer ready on the last button: the select tool shows its handles.
  await page.click('#tool-select');
  await page.mouse.click(...(await at(600, 318)));
  await page.waitForFunction(() => !window.__vexBusy && window.__vex.panelState());
  const shot = join(repo, 'docs/page-drawing.png');
  await page.screenshot({ path: shot });
  console.log(`wrote ${shot}`);
  if (!missingNative()) {
    const rip = await save(page, 'save-rip');
    const file = join(repo, 'build', rip.name);
    writeFileSync(file, rip.bytes);
    console.log(`saved ${file}; vexlist lists it as:\n${vexlistK(file).toString('latin1')}`);
  }
  if (page.vexErrors.length) console.error(`errors on the page: ${page.vexErrors.join('; ')}`);
}
