// How smoothly the page plays the corpus's largest screen (set1_FINISHLN) at
// 28800 bps: how often a new part of the screen is put on the canvas, and
// what each part costs, as the page draws (on its own thread while that is
// quick) and with every drawing sent to the worker. Run after
// `cmake --workflow --preset web`:
//
//   node web/bench/playback.mjs [SECONDS]
//
// VEX_PAGE_DIR and VEX_CORPUS_DIR override where the page and the corpus are.

import { existsSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { afterDraw, launch, missingPage, openPage, repo, serve } from '../tests/helpers.mjs';

const seconds = Number(process.argv[2]) || 6;
const corpus = resolve(process.env.VEX_CORPUS_DIR || join(repo, '../shared/corpus/rip'));
const NAME = 'set1_FINISHLN';
const BPS = '28800';

const missing = missingPage();
if (missing) {
  console.log(`playback: skipped, ${missing}`);
  process.exit(0);
}
const screen = existsSync(corpus) && readdirSync(corpus).find((f) => f.startsWith(`${NAME}.`));
if (!screen) {
  console.log(`playback: skipped, no ${NAME} in ${corpus}`);
  process.exit(0);
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

const server = await serve();
const browser = await launch();
try {
  for (const [way, drawsHere] of [['as the page draws', true], ['in the worker', false]]) {
    const page = await openPage(browser, server.url);
    await afterDraw(page, () => page.setInputFiles('#file-input', join(corpus, screen)));
    await page.evaluate((yes) => { window.__vexDrawHere = yes; }, drawsHere);
    // The totals come from a drawing of the whole listing, made once typing pauses.
    await page.waitForFunction(() => 'totalBytes' in document.getElementById('playback-time').dataset);
    await page.evaluate(() => {
      window.__parts = [];
      document.addEventListener('vex-playback', (event) => {
        if (event.detail.playing) window.__parts.push({ line: event.detail.line, at: performance.now() });
      });
    });
    await page.selectOption('#playback-speed', BPS);
    await page.click('#playback-play');
    await page.waitForTimeout(seconds * 1000);
    const parts = await page.evaluate(() => window.__parts);
    const lines = await page.evaluate(() => window.__vex.view().state.doc.lines);
    const gaps = parts.slice(1).map((part, i) => part.at - parts[i].at);
    const rate = (parts.length - 1) / ((parts.at(-1).at - parts[0].at) / 1000);
    console.log(`${NAME} at ${BPS} bps, ${way}: ${parts.length} parts in ${seconds} s (${rate.toFixed(1)} a second), ` +
      `up to line ${parts.at(-1).line} of ${lines}; between parts median ${percentile(gaps, 0.5).toFixed(1)} ms, ` +
      `90th percentile ${percentile(gaps, 0.9).toFixed(1)} ms; ${await page.textContent('#playback-time')}`);
    if (page.vexErrors.length) console.log(page.vexErrors.join('\n'));
    await page.context().close();
  }
} finally {
  await browser.close();
  await server.close();
}
