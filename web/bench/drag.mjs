// How smoothly the picture follows a dragged handle on the corpus's largest
// screen (set1_FINISHLN): the pictures painted per second while the end of
// one of its lines is dragged about, each a drawing of the whole listing by
// the module. Run after `cmake --workflow --preset web`:
//
//   node web/bench/drag.mjs [SECONDS]
//
// VEX_PAGE_DIR and VEX_CORPUS_DIR override where the page and the corpus are.

import { existsSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { WIDTH, HEIGHT, launch, missingPage, openPage, repo, serve } from '../tests/helpers.mjs';

const seconds = Number(process.argv[2]) || 3;
const corpus = resolve(process.env.VEX_CORPUS_DIR || join(repo, '../shared/corpus/rip'));
const SCREEN = 'set1_FINISHLN';
const GOAL_FPS = 30;
const ROUNDS = 3;

const missing = missingPage() ||
  (!existsSync(corpus) ? `no corpus folder at ${corpus}` : '');
const screen = !missing && readdirSync(corpus).map((f) => join(corpus, f)).find((f) => f.split('/').pop().startsWith(`${SCREEN}.`));
if (missing || !screen) {
  console.log(`drag: skipped, ${missing || `${SCREEN} is not in the corpus`}`);
  process.exit(0);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const server = await serve();
const browser = await launch();
let failed = false;
try {
  const page = await openPage(browser, server.url);
  await page.setInputFiles('#file-input', screen);
  const name = screen.split('/').pop();
  await page.waitForFunction((n) => document.getElementById('file-name').textContent === n && !window.__vexBusy,
    name, { timeout: 120000 });
  await page.selectOption('#zoom', '1');

  // The first RIP.LINE of the listing, selected as a click on it would.
  const line = await page.evaluate(() => {
    const view = window.__vex.view();
    const { doc } = view.state;
    for (let i = 1; i <= doc.lines; i++) {
      const at = doc.line(i);
      if (/^RIP\.LINE \(/.test(at.text)) {
        view.dispatch({ selection: { anchor: at.from, head: at.to } });
        view.focus();
        return { number: i, text: at.text, lines: doc.lines };
      }
    }
    return null;
  });
  const handles = await page.evaluate(() => window.__vex.handles());
  if (!line || !handles.length) throw new Error(`${SCREEN} has no RIP.LINE with handles`);
  console.log(`screen: ${SCREEN} (${line.lines} listing lines), dragging the end of line ${line.number}: ${line.text}`);

  const box = await page.locator('#picture').boundingBox();
  const centre = (x, y) => [box.x + ((x + 0.5) * box.width) / WIDTH, box.y + ((y + 0.5) * box.height) / HEIGHT];
  const { sx, sy } = handles[0];
  await page.evaluate(() => {
    document.addEventListener('vex-preview', (e) => {
      window.__drag?.times.push(performance.now());
      window.__drag?.ms.push(e.detail.ms);
    });
  });
  // Round and round a circle about the handle, as fast as the mouse events go,
  // and back to where it was.
  const drag = async (duration) => {
    await page.evaluate(() => { window.__drag = { times: [], ms: [] }; });
    await page.mouse.move(...centre(sx, sy));
    await page.mouse.down();
    const until = Date.now() + duration * 1000;
    for (let step = 0; Date.now() < until; step++) {
      const angle = step / 10;
      const x = Math.min(WIDTH - 1, Math.max(0, Math.round(sx + 40 * Math.cos(angle))));
      const y = Math.min(HEIGHT - 1, Math.max(0, Math.round(sy + 30 * Math.sin(angle))));
      await page.mouse.move(...centre(x, y));
    }
    await page.mouse.move(...centre(sx, sy));
    await page.mouse.up();
    await page.waitForFunction(() => !window.__vexBusy);
    return page.evaluate(() => window.__drag);
  };
  await drag(1); // the module's code is compiled for speed once it has run a while
  const rates = [];
  for (let round = 1; round <= ROUNDS; round++) {
    const { times, ms } = await drag(seconds);
    const span = times[times.length - 1] - times[0];
    const fps = ((times.length - 1) * 1000) / span;
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    rates.push(fps);
    console.log(`  drag ${round}: ${times.length} pictures in ${(span / 1000).toFixed(1)} s: ${fps.toFixed(1)} frames ` +
      `per second; from the pointer to the picture painted: median ${median(ms).toFixed(1)} ms ` +
      `(max ${Math.max(...ms).toFixed(1)}); longest gap between pictures ${Math.max(...gaps).toFixed(1)} ms`);
  }
  if (page.vexErrors.length) console.log(`  errors on the page: ${page.vexErrors.join('; ')}`);
  const met = median(rates) >= GOAL_FPS;
  failed = !met;
  console.log(`  median ${median(rates).toFixed(1)} frames per second; goal: at least ${GOAL_FPS}: ${met ? 'met' : 'NOT met'}`);
} finally {
  await browser.close();
  await server.close();
}
process.exitCode = failed ? 1 : 0;
