// Shared support of the page's browser tests, benchmark and screenshots: a
// static file server for the built page, Debian's Chromium through
// playwright-core, the native programs, and a reader for their PNG files.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { inflateSync } from 'node:zlib';

export const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
// The npm packages live in the build folder, where the web build installs them.
const nodeModules = resolve(process.env.VEX_NODE_MODULES || join(repo, 'build/web/node/node_modules'));
const { chromium } = createRequire(join(nodeModules, '..', 'package.json'))('playwright-core');
export const pageDir = resolve(process.env.VEX_PAGE_DIR || join(repo, 'build/web/page'));
export const nativeDir = resolve(process.env.VEX_NATIVE_BIN_DIR || join(repo, 'build/release'));
export const native = {
  vexlist: join(nativeDir, 'decoder/vexlist'),
  vexpack: join(nativeDir, 'encoder/vexpack'),
  vexdraw: join(nativeDir, 'vexdraw/vexdraw'),
};
export const WIDTH = 640;
export const HEIGHT = 350;

// Why the page cannot be tested here, or '' when it can.
export function missingPage() {
  if (!existsSync(join(pageDir, 'index.html')) || !existsSync(join(pageDir, 'vex.js'))) {
    return `no built page in ${pageDir}: run \`cmake --workflow --preset web\` (or set VEX_PAGE_DIR)`;
  }
  return '';
}
export function missingNative() {
  const absent = Object.values(native).filter((p) => !existsSync(p));
  return absent.length
    ? `native programs missing (${absent.join(', ')}): build them with \`cmake --preset release && cmake --build build/release\` (or set VEX_NATIVE_BIN_DIR)`
    : '';
}

// --- the static server ---------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on a free port of 127.0.0.1; resolves to { url, close() }.
export function serve(root = pageDir) {
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    const type = TYPES[extname(file).toLowerCase()] || 'application/octet-stream';
    response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolvePromise({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// --- the browser ------------------------------------------------------------------

export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

// For a suite of tests: the page served, Chromium launched and a scratch
// folder made before its tests, all gone after them. The fields are set once
// the suite starts.
export function suiteFixture(name) {
  const fixture = { server: null, browser: null, work: null };
  before(async () => {
    fixture.server = await serve();
    fixture.browser = await launch();
    fixture.work = mkdtempSync(join(tmpdir(), `vex-${name}-`));
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
    if (fixture.work) rmSync(fixture.work, { recursive: true, force: true });
  });
  return fixture;
}

// Opens the page in a fresh context and waits until it has drawn its first
// screen. Errors on the page are collected in page.vexErrors.
export async function openPage(browser, url, { viewport = { width: 1500, height: 950 } } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.vexErrors = errors;
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true' && window.__vexDrawCount > 0);
  return page;
}

// Runs `action` and waits until the page has painted the drawing it causes
// and has no redraw waiting.
export async function afterDraw(page, action) {
  const count = await page.evaluate(() => window.__vexDrawCount);
  await action();
  await page.waitForFunction((n) => window.__vexDrawCount > n && !window.__vexBusy, count);
}

// The picture canvas as RGB bytes, 640*350*3.
export async function canvasRgb(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let s = '';
    for (let i = 0; i < rgba.length; i += 4) s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return s;
  });
  return Buffer.from(data, 'latin1');
}

// The listing line (1-based) marked in the editor, or 0.
export async function markedLine(page) {
  return page.evaluate(() => {
    const marked = document.querySelector('.cm-vex-marked');
    const view = window.__vex.view();
    return marked ? view.state.doc.lineAt(view.posAtDOM(marked)).number : 0;
  });
}

// The picture on the page is vexdraw's PNG `nativePng`, pixel for pixel.
export async function assertPictureIs(page, nativePng, what) {
  const wrong = differences(await canvasRgb(page), readIndexedPng(nativePng).rgb, 5);
  assert.deepEqual(wrong, [], `${what}: pixels that differ from vexdraw's picture (first 5)`);
}

// Clicks the Save button `id` and returns the downloaded bytes and name.
export async function save(page, id) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#${id}`)]);
  const path = await download.path();
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

// The editor's listing as a byte string (LF line ends), and as the editor shows it.
export async function listingText(page) {
  return page.evaluate(() => window.__vex.bytes());
}
export async function editorText(page) {
  return page.evaluate(() => window.__vex.text());
}

// Opens a sample through the sample menu.
export async function openSample(page, name) {
  await afterDraw(page, async () => {
    await page.selectOption('#sample-select', name);
    await page.click('#sample-open');
  });
}

// --- the native programs ----------------------------------------------------------

// Runs a native program; its banner goes to standard error, so standard output
// is the result.
export function run(program, args, input) {
  const result = spawnSync(program, args, { input, maxBuffer: 1 << 28 });
  if (result.status !== 0) {
    throw new Error(`${program} ${args.join(' ')} exited ${result.status}: ${result.stderr}`);
  }
  return result.stdout;
}

export const vexlistK = (file) => run(native.vexlist, ['-k', file]);
export const vexpack = (file) => run(native.vexpack, [file]);
export const vexdrawPng = (file) => run(native.vexdraw, ['-o', '-', file]);
export function vexdrawWhich(file, x, y) {
  const out = run(native.vexdraw, ['--which', `${x},${y}`, file]).toString('latin1');
  const m = /^line (\d+): (.*?)\r?\n?$/s.exec(out);
  return m ? { line: Number(m[1]), text: m[2] } : { line: 0, text: out.trim() };
}

// --- PNG -----------------------------------------------------------------------------

// Decodes an indexed-colour PNG (bit depth 1, 2, 4 or 8, not interlaced) into
// { width, height, indices, rgb, palette }: a colour index and 3 bytes a
// pixel, 3 bytes a palette entry.
export function readIndexedPng(bytes) {
  const signature = '89504e470d0a1a0a';
  if (bytes.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let at = 8;
  let header;
  let palette;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
        colorType: body[9], interlace: body[12] };
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  if (!header || header.colorType !== 3 || header.interlace !== 0 || !palette) {
    throw new Error(`unsupported PNG: ${JSON.stringify(header)}`);
  }
  const { width, height, depth } = header;
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * depth) / 8);
  const rows = Buffer.alloc(stride * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    for (let i = 0; i < stride; i++) {
      const left = i > 0 ? out[i - 1] : 0; // bytes per pixel is 1 for indexed colour
      const up = previous[i];
      const upLeft = i > 0 ? previous[i - 1] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      out[i] = value & 0xff;
    }
    previous = out;
  }
  const rgb = Buffer.alloc(width * height * 3);
  const indices = Buffer.alloc(width * height);
  const perByte = 8 / depth;
  const mask = (1 << depth) - 1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const shift = 8 - depth * ((x % perByte) + 1);
      const index = (byte >> shift) & mask;
      indices[y * width + x] = index;
      rgb.set(palette.subarray(index * 3, index * 3 + 3), (y * width + x) * 3);
    }
  }
  return { width, height, indices, rgb, palette };
}

// The pixels where two RGB pictures differ, as [x, y] pairs (at most `limit`).
export function differences(a, b, limit = Infinity) {
  const found = [];
  for (let i = 0; i < WIDTH * HEIGHT && found.length < limit; i++) {
    const o = i * 3;
    if (a[o] !== b[o] || a[o + 1] !== b[o + 1] || a[o + 2] !== b[o + 2]) found.push([i % WIDTH, Math.floor(i / WIDTH)]);
  }
  return found;
}

export const rgbAt = (rgb, x, y) => {
  const o = (y * WIDTH + x) * 3;
  return [rgb[o], rgb[o + 1], rgb[o + 2]];
};

// Deterministic pseudo-random numbers (xorshift32), each below `below`.
function randomNumbers(seed) {
  let s = seed >>> 0 || 1;
  return (below) => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s % below;
  };
}

// Pseudo-random bytes, any of the 256.
export function randomBytes(length, seed) {
  const next = randomNumbers(seed);
  return Buffer.from(Array.from({ length }, () => next(256)));
}

// Pseudo-random bytes shaped like a damaged screen: RIP lines of random
// commands with random MegaNum digits, continuations, lone CRs, escapes and
// stray bytes of any value between them.
export function randomScreen(length, seed) {
  const next = randomNumbers(seed);
  // Mostly small MegaNums, so that much of what is drawn lands on the screen.
  const digits = '000111222333444555666777888999ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  const codes = 'cLRCpPlZ@TY=oOAIVXmWsgH>#1$!';
  const pick = (text) => text[next(text.length)];
  let out = '';
  while (out.length < length) {
    switch (next(9)) {
      case 0: out += '\r\n!|'; break;
      case 1: out += '\n!|'; break;
      case 2: out += `|${pick(codes)}`; break;
      case 3: case 4: for (let n = next(12); n > 0; n--) out += pick(digits); break;
      case 5: for (let n = next(6); n > 0; n--) out += String.fromCharCode(next(256)); break;
      case 6: out += pick(['\\\r\n', '\r', '\\|', '\x01|', '\x02|', '\x1b[1;33m']); break;
      default: out += pick(['Hi there', ' ', ',', '<>', 'OK^M', 'abc']);
    }
  }
  return Buffer.from(out.slice(0, length), 'latin1');
}
