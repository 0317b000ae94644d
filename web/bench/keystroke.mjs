// How the page answers typing, for a typical screen of the corpus
// (set1_STPATS95) and its largest (set1_FINISHLN): from the keydown's time
// stamp to the end of the frame that shows the new picture, as the page
// draws (on its own thread while that is quick), and, for comparison, with
// every drawing sent to the worker. Then how it
// answers input while it opens 5 MB of random bytes, and the page's weight.
// Run after `cmake --workflow --preset web`:
//
//   node web/bench/keystroke.mjs [RUNS]
//
// VEX_PAGE_DIR and VEX_CORPUS_DIR override where the page and the corpus are.

import { existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launch, missingPage, openPage, pageDir, randomBytes, repo, serve } from '../tests/helpers.mjs';

const runs = Number(process.argv[2]) || 20;
const corpus = resolve(process.env.VEX_CORPUS_DIR || join(repo, '../shared/corpus/rip'));
const GOALS = { set1_STPATS95: 20, set1_FINISHLN: 50 };
const GOAL_INPUT_MS = 100;
const GOAL_BYTES = 1 << 20;

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const stats = (values) => `median ${median(values).toFixed(1)} ms ` +
  `(min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`;

const missing = missingPage();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(0);
}

// The size of the page a visitor downloads (the samples left out).
const pageFiles = filesUnder(pageDir).filter((f) => !f.startsWith(join(pageDir, 'samples')));
const pageBytes = pageFiles.reduce((sum, f) => sum + statSync(f).size, 0);
console.log(`page weight: ${pageBytes} bytes (${kb(pageBytes)}) in ${pageFiles.length} files, samples left out`);
for (const f of pageFiles) console.log(`  ${f.slice(pageDir.length + 1)}: ${kb(statSync(f).size)}`);
console.log(`goal: at most ${GOAL_BYTES} bytes: ${pageBytes <= GOAL_BYTES ? 'met' : 'NOT met'}`);

let failed = pageBytes > GOAL_BYTES;

// Keystrokes at the end of the first line: a blank, then Backspace, so that
// the listing keeps its size. Each waits for the page's 'vex-drawn' event for
// it, then a pause, as a typist's next key comes.
async function time(page) {
  await page.focus('#listing');
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('End');
  const latency = [];
  const compute = [];
  const parts = { sent: [], back: [], shown: [], worker: [] };
  let here = 0;
  for (let i = 0; i < runs + 2; i++) {
    const waiter = page.evaluate(() => new Promise((done) => {
      document.addEventListener('vex-drawn', (e) => done(e.detail), { once: true });
    }));
    await page.keyboard.press(i % 2 ? 'Backspace' : ' ');
    const detail = await waiter;
    await page.waitForTimeout(80);
    if (i < 2) continue; // warm-up
    latency.push(detail.ms);
    compute.push(detail.computeMs);
    for (const part of Object.keys(parts)) parts[part].push(detail[part]);
    here += detail.here ? 1 : 0;
  }
  return { latency, compute, parts, here };
}

async function openAndWait(page, file) {
  const name = file.split('/').pop();
  await page.setInputFiles('#file-input', file);
  await page.waitForFunction((n) => document.getElementById('file-name').textContent === n &&
    !window.__vexBusy, name, { timeout: 120000 });
}

const server = await serve();
const browser = await launch();
const work = mkdtempSync(join(tmpdir(), 'vex-bench-'));
try {
  if (!existsSync(corpus)) {
    console.log(`keystroke: skipped, no corpus folder at ${corpus}`);
  } else {
    for (const [name, goal] of Object.entries(GOALS)) {
      const screen = readdirSync(corpus).map((f) => join(corpus, f)).find((f) => f.split('/').pop().startsWith(`${name}.`));
      if (!screen) {
        console.log(`\n${name}: not in the corpus, skipped`);
        continue;
      }
      let lines = 0;
      let latency = [];
      for (const [way, drawsHere] of [['as the page draws', true], ['all in the worker', false]]) {
        const page = await openPage(browser, server.url);
        await openAndWait(page, screen);
        await page.evaluate((yes) => { window.__vexDrawHere = yes; }, drawsHere);
        // The module on the page's thread is warmed after the open; the keys wait for it.
        await page.waitForFunction((yes) => window.__vex.drawsHere() === yes, drawsHere, { timeout: 10000 })
          .catch(() => {});
        lines = await page.evaluate(() => window.__vex.view().state.doc.lines);
        if (drawsHere) console.log(`\nscreen: ${name} (${statSync(screen).size} bytes, ${lines} listing lines)`);
        const timed = await time(page);
        console.log(`  ${way}: keystroke to the painted picture, ${runs} runs: ${stats(timed.latency)}, ` +
          `${timed.here} of them drawn on the page's thread`);
        const { parts } = timed;
        console.log(`    medians from the keydown: listing handed to the module ${median(parts.sent).toFixed(1)} ms, ` +
          `drawing back ${median(parts.back).toFixed(1)} ms, on the canvas with marks and outline ` +
          `${median(parts.shown).toFixed(1)} ms, frame painted ${median(timed.latency).toFixed(1)} ms`);
        console.log(`    the module's packing and drawing with the picture taken out: median ` +
          `${median(parts.worker).toFixed(1)} ms; from hand-over to drawing back ${median(timed.compute).toFixed(1)} ms`);
        if (page.vexErrors.length) console.log(`    errors on the page: ${page.vexErrors.join('; ')}`);
        await page.context().close();
        if (drawsHere) latency = timed.latency;
      }
      const met = median(latency) <= goal;
      failed ||= !met;
      console.log(`  goal: at most ${goal} ms as the page draws: ${met ? 'met' : 'NOT met'}`);
    }
  }

  // 5 MB of random bytes: while it opens, a key is pressed every 50 ms; each
  // key's delay (from its time stamp to its handler) and the longest task on
  // the page's thread are taken.
  const noise = join(work, 'noise-5mb.bin');
  writeFileSync(noise, randomBytes(5 << 20, 0x5eed));
  const page = await openPage(browser, server.url);
  await page.evaluate(() => {
    window.__bench = { delays: [], longest: 0 };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__bench.longest = Math.max(window.__bench.longest, entry.duration);
    }).observe({ type: 'longtask' });
    document.addEventListener('keydown', (e) => window.__bench.delays.push(performance.now() - e.timeStamp), true);
  });
  await page.focus('#zoom');
  const started = Date.now();
  let opened = false;
  const opening = openAndWait(page, noise).then(() => { opened = true; });
  while (!opened) {
    await page.keyboard.press('Shift');
    await page.waitForTimeout(50);
  }
  await opening;
  const seconds = (Date.now() - started) / 1000;
  const { delays, longest } = await page.evaluate(() => window.__bench);
  const lines = await page.evaluate(() => window.__vex.view().state.doc.lines);
  console.log(`\n5 MB of random bytes: opened and drawn in ${seconds.toFixed(1)} s (${lines} listing lines)`);
  console.log(`  input delay over ${delays.length} keys during the open: ${stats(delays)}`);
  console.log(`  longest task on the page's thread: ${longest.toFixed(0)} ms`);
  const met = Math.max(...delays) <= GOAL_INPUT_MS;
  failed ||= !met;
  console.log(`  goal: every key answered within ${GOAL_INPUT_MS} ms: ${met ? 'met' : 'NOT met'}`);
  if (page.vexErrors.length) console.log(`  errors on the page: ${page.vexErrors.join('; ')}`);
  await page.context().close();
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
process.exitCode = failed ? 1 : 0;
