// How long the page takes from a keystroke in the listing to the new picture
// on the screen, for the largest screen of the corpus; and the size of the
// built page. Run after `cmake --workflow --preset web`:
//
//   node web/bench/keystroke.mjs [RUNS]
//
// VEX_PAGE_DIR and VEX_CORPUS_DIR override where the page and the corpus are.

import { existsSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { launch, missingPage, openPage, pageDir, repo, serve } from '../tests/helpers.mjs';

const runs = Number(process.argv[2]) || 20;
const corpus = resolve(process.env.VEX_CORPUS_DIR || join(repo, '../shared/corpus/rip'));
const GOAL_MS = 50;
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

const missing = missingPage();
if (missing) {
  console.log(`skipped: ${missing}`);
  process.exit(0);
}

// The size of the page a visitor downloads (the samples left out).
const pageFiles = filesUnder(pageDir).filter((f) => !f.startsWith(join(pageDir, 'samples')));
const pageBytes = pageFiles.reduce((sum, f) => sum + statSync(f).size, 0);
const wasm = join(pageDir, 'vex-core.wasm');
const wasmBytes = existsSync(wasm) ? statSync(wasm).size : 0;
console.log(`page size: ${pageBytes} bytes (${kb(pageBytes)}) in ${pageFiles.length} files, samples left out`);
console.log(`vex-core.wasm: ${wasmBytes} bytes (${kb(wasmBytes)})`);
console.log(`goal: under ${GOAL_BYTES} bytes: ${pageBytes < GOAL_BYTES ? 'met' : 'NOT met'}`);

if (!existsSync(corpus)) {
  console.log(`keystroke: skipped, no corpus folder at ${corpus}`);
  process.exit(0);
}
const screens = readdirSync(corpus).map((name) => join(corpus, name))
  .filter((f) => statSync(f).isFile());
if (screens.length === 0) {
  console.log(`keystroke: skipped, the corpus folder ${corpus} is empty`);
  process.exit(0);
}
const bySize = [...screens].sort((a, b) => statSync(a).size - statSync(b).size);
const largest = bySize[bySize.length - 1];
const typical = bySize[bySize.length >> 1];

// Keystrokes at the end of the first line of the focused textarea: a blank,
// then Backspace, so that the listing keeps its size. Each waits for the
// 'vex-drawn' event `detail` that the page reports once the picture of that
// keystroke is painted; the redraw throttle's interval passes before the next.
async function time(page) {
  await page.focus('#listing');
  await page.keyboard.press('Control+Home');
  await page.keyboard.press('End');
  const latency = [];
  const compute = [];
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
  }
  return { latency, compute };
}

// The same keystrokes in a bare textarea that holds the same listing, with
// the page's font: what the browser's own editing and painting costs.
const BARE_PAGE = `<!doctype html><textarea id="listing" spellcheck="false" wrap="off"
  style="width:700px;height:560px;white-space:pre;font:13px/18px monospace"></textarea>
<script>
  const t = document.getElementById('listing');
  let since = 0;
  t.addEventListener('keydown', () => { since = performance.now(); });
  t.addEventListener('input', () => requestAnimationFrame(() => setTimeout(() => {
    document.dispatchEvent(new CustomEvent('vex-drawn', { detail: { ms: performance.now() - since, computeMs: 0 } }));
  }, 0)));
</script>`;

const stats = (values) => `median ${median(values).toFixed(1)} ms ` +
  `(min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`;

const server = await serve();
const browser = await launch();
let worst = 0;
try {
  for (const screen of [typical, largest]) {
    const page = await openPage(browser, server.url);
    await page.setInputFiles('#file-input', screen);
    const name = screen.split('/').pop();
    await page.waitForFunction((n) => document.getElementById('file-name').textContent === n &&
      !window.__vexBusy, name);
    const text = await page.$eval('#listing', (t) => t.value);
    console.log(`\nscreen: ${name} (${statSync(screen).size} bytes, ${text.split('\n').length} listing lines)`);
    const { latency, compute } = await time(page);
    console.log(`  keystroke to painted picture, ${runs} runs: ${stats(latency)}`);
    console.log(`  of which packing, drawing and putting it on the canvas: median ${median(compute).toFixed(1)} ms`);
    if (page.vexErrors.length) console.log(`  errors on the page: ${page.vexErrors.join('; ')}`);
    worst = Math.max(worst, median(latency));

    await page.setContent(BARE_PAGE);
    await page.$eval('#listing', (t, value) => { t.value = value; }, text);
    const bare = await time(page);
    console.log(`  the same keystroke in a bare textarea, to painted text: ${stats(bare.latency)}`);
    await page.context().close();
  }
  console.log(`\ngoal: under ${GOAL_MS} ms on the largest screen: ${worst < GOAL_MS ? 'met' : 'NOT met'}`);
} finally {
  await browser.close();
  await server.close();
}
