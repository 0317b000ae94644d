// Makes the page's screenshots for the documentation: docs/page-open.png (a
// sample open) and docs/page-edited.png (after an edit and a move). Run after
// `cmake --workflow --preset web`:
//
//   node web/bench/screenshots.mjs

import { join } from 'node:path';

import { afterDraw, launch, missingPage, openPage, openSample, repo, serve } from '../tests/helpers.mjs';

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
  const edited = join(repo, 'docs/page-edited.png');
  await page.screenshot({ path: edited });
  console.log(`wrote ${edited}`);
  if (page.vexErrors.length) console.error(`errors on the page: ${page.vexErrors.join('; ')}`);
} finally {
  await browser.close();
  await server.close();
}
