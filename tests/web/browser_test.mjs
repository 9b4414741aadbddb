// SPDX-License-Identifier: MIT
// FieldLab's page in a real browser: Debian's Chromium, headless, driven by
// Playwright. Started by run.sh, which builds the page and serves it.
//
//   node browser_test.mjs --url http://127.0.0.1:PORT/ --out DIR [--desktop FIELDLAB] [--group G]
//
// --group runs one group of the checks below (road, lessons, arrangements,
// desktop, touch, layouts, lessonpage, instruments, recording; each needs nothing of another), so that the groups
// can run side by side, each in a browser of its own; without it, all of them.
//
// The road of a typical use: the dipole (Alt+D, Alt+E, Alt+I), its field lines
// (Alt+O, Alt+G, Alt+L, Alt+O); the WebAssembly fetched once, compressed, from
// the start; the charges and the lines checked by their pixels in the screen,
// the screenshot checked to show the screen crisply at a whole scale factor,
// the page idle afterwards with its sound suspended, which the next chirp
// resumes; then Alt+S, Alt+C end the program. Also: settings from the address
// (CGA, no mouse, no sound), a bad setting, and, with --desktop (a desktop
// build of fieldlab, run headless with the same keys), the same pictures pixel
// for pixel as on the desktop: the dipole's and the quadrupole's field lines, a
// charge typed in and placed, and the dipole's lines and map in the paper
// palette (palette=paper in the address).
// Arrangements: ?charges=... and ?open=URL (a file of the site) show what the
// desktop shows with --open, a file of another site or a wrong one is refused,
// and F2 downloads the file and puts the arrangement's address in the address
// bar, which shows the same picture again.
// Lessons: ?script= a lesson at ?pace=50 shows the lesson's captions in turn
// under the picture and ends on the picture the desktop draws headless from
// the same script; the stop control, or a key of the user's, stops a lesson
// half-way and leaves the program working. The lessons are the site's own,
// dipolo.txt and carga-livre.txt, with their waits shortened (headless runs
// check them as they are).
// Then by touch alone, on a phone (390 x 844) and a tablet (1024 x 768): the
// on-screen keys' sizes and places, a charge typed on them and placed by a
// finger whose moves the coordinates follow, an example chosen, the field
// lines, a help page, "Sair" confirmed; and the keys shown, used and hidden
// with a mouse. Last, the picture at the viewports of laptops, desktops, a
// tablet and a phone, at device pixel ratios of 1, 1.25 and 2, after a resize
// and a change of the ratio: its place and size, its crispness in the
// screenshot, and clicks on its pixels (against the desktop's screen after the
// same click). And a lesson made by doing it: "Gravar" records keys, a click,
// F12 and F2 into a file the page downloads, the lines the window's --record
// writes, which played headless writes F12's very picture and F2's
// arrangement, and played in the page ends on the same picture; "Gravar" again
// and ?record=1, and a page reloaded half-way offering what it kept; "Gravar"
// and "Lições" beside the picture on phones and a laptop, and "Lições" leading
// to the index, where a lesson picked plays.
//
// Prints one line per check, the measurements (time to the first drawn screen,
// idle share of the main thread), and "N checks passed, M failed" last; exits
// non-zero when a check failed. Every wait is bounded.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { check, findBrowser, launchSettings, measure, option, results, summary, watchdog } from './harness.mjs';

const kScreen = { w: 640, h: 480 };
const kSidePanel = { x: 600, y: 150 }; // between the "Dados" button and the "Potencial (V)" label
const kPositive = { x: 170, y: 240 }; // the dipole's charges, 100 pixels either side of the centre
const kNegative = { x: 370, y: 240 };
const kMidColumn = 270;
const kGrey = 0xaaaaaa;
const kRed = 0xaa0000;
const kBlue = 0x0000aa; // the field lines, and the negative charge
const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

// --- Arguments and results ------------------------------------------------------

const baseUrl = option('--url', '');
const outDir = option('--out', fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-web-out-')));
const desktop = option('--desktop', '');
const group = option('--group', '');
fs.mkdirSync(outDir, { recursive: true });


// --- Pictures -------------------------------------------------------------------

// A PNG, not interlaced: 8-bit RGB or RGBA, as Chromium writes them, or colour
// numbers of 1, 2, 4 or 8 bits with their palette, as the desktop program does.
function decodePng(buffer) {
  let width = 0;
  let height = 0;
  let colourType = 0;
  let depth = 8;
  let palette = null;
  const data = [];
  for (let at = 8; at < buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      const rgb = (colourType === 2 || colourType === 6) && depth === 8;
      const indexed = colourType === 3 && [1, 2, 4, 8].includes(depth);
      if (body[12] !== 0 || !(rgb || indexed)) throw new Error('unsupported PNG');
    } else if (type === 'PLTE') {
      palette = [];
      for (let i = 0; i + 2 < body.length; i += 3) {
        palette.push((body[i] << 16) | (body[i + 1] << 8) | body[i + 2]);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  if (colourType === 3 && palette === null) throw new Error('PNG without its palette');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const channels = colourType === 2 ? 3 : colourType === 6 ? 4 : 1;
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) / 8);  // the bytes the filters look back by
  const rgb = new Uint32Array(width * height);
  const previous = new Uint8Array(stride);
  const row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? row[i - step] : 0;
      const b = previous[i];
      const c = i >= step ? previous[i - step] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x) {
      if (colourType === 3) {
        const bit = x * depth;
        const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        rgb[y * width + x] = palette[index];
      } else {
        const o = x * channels;
        rgb[y * width + x] = (row[o] << 16) | (row[o + 1] << 8) | row[o + 2];
      }
    }
    previous.set(row);
  }
  return { width, height, rgb };
}

function at(picture, x, y) {
  return picture.rgb[y * picture.width + x];
}

function count(picture, x1, y1, x2, y2, colour) {
  let n = 0;
  for (let y = y1; y <= y2; ++y) for (let x = x1; x <= x2; ++x) if (at(picture, x, y) === colour) ++n;
  return n;
}

function hex(colour) {
  return '#' + colour.toString(16).padStart(6, '0').toUpperCase();
}

// Whether a screenshot shows the screen (fb) crisply in rect, as sharp bilinear
// scaling shows it: an output pixel that lies within one screen pixel has its
// colour exactly, one over an edge between screen pixels a colour between
// theirs; the rows and columns around rect are black.
function crispness(shot, fb, rect) {
  // The screen pixels an output column or row covers, first and last.
  const span = (i, size, count) => [Math.floor((i * count) / size),
                                    Math.floor(((i + 1) * count - 1) / size)];
  let wrong = 0;
  let blended = 0;
  let first = '';
  for (let j = 0; j < rect.h; ++j) {
    const [ya, yb] = span(j, rect.h, fb.height);
    for (let i = 0; i < rect.w; ++i) {
      const [xa, xb] = span(i, rect.w, fb.width);
      const got = at(shot, rect.x + i, rect.y + j);
      let ok = true;
      if (xa === xb && ya === yb) {
        ok = got === at(fb, xa, ya);
      } else {
        for (const shift of [16, 8, 0]) {
          let low = 255;
          let high = 0;
          for (let y = ya; y <= yb; ++y) {
            for (let x = xa; x <= xb; ++x) {
              const c = (at(fb, x, y) >> shift) & 255;
              low = Math.min(low, c);
              high = Math.max(high, c);
            }
          }
          const c = (got >> shift) & 255;
          ok = ok && c >= low && c <= high;
        }
        if (ok && got !== at(fb, xa, ya) && got !== at(fb, xb, yb)) ++blended;
      }
      if (!ok && wrong++ === 0) {
        first = `(${rect.x + i}, ${rect.y + j}) shows ${hex(got)} over screen pixels ` +
                `(${xa}-${xb}, ${ya}-${yb})`;
      }
    }
  }
  let bars = 0;
  for (let i = -1; i <= rect.w; ++i) {
    for (const y of [rect.y - 1, rect.y + rect.h]) {
      const x = rect.x + i;
      if (x >= 0 && x < shot.width && y >= 0 && y < shot.height && at(shot, x, y) !== 0) ++bars;
    }
  }
  for (let j = 0; j < rect.h; ++j) {
    for (const x of [rect.x - 1, rect.x + rect.w]) {
      const y = rect.y + j;
      if (x >= 0 && x < shot.width && at(shot, x, y) !== 0) ++bars;
    }
  }
  return {
    ok: wrong === 0 && bars === 0,
    blended,
    detail: `${wrong} of ${rect.w * rect.h} pixels wrong${first ? ', first ' + first : ''}, ` +
            `${blended} blended over edges, ${bars} pixels beside the picture not black`,
  };
}

// --- The page -------------------------------------------------------------------

// The screen as the program drew it (the page keeps it at its own size).
async function canvasPicture(page) {
  return canvasPixels(page, false);
}

// The pixels of the program's screen (shown false: the framebuffer's canvas)
// or of the picture as the page shows it (true: the page's canvas at the
// picture's place, in device pixels, the instruments laid over the screen),
// as 0xRRGGBB.
async function canvasPixels(page, shown) {
  // The bytes come over as base64: far quicker than an array of numbers.
  const { width, height, data } = await page.evaluate((s) => {
    const p = s ? FieldLabPage.picture() : null;
    const canvas = s ? document.getElementById('screen') : FieldLabPage.framebuffer;
    const box = s ? p : { x: 0, y: 0, width: canvas.width, height: canvas.height };
    const pixels = canvas.getContext('2d').getImageData(box.x, box.y, box.width, box.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return { width: box.width, height: box.height, data: btoa(text) };
  }, shown);
  const bytes = Buffer.from(data, 'base64');
  const rgb = new Uint32Array(width * height);
  for (let i = 0; i < rgb.length; ++i) {
    rgb[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  }
  return { width, height, rgb };
}

async function stats(page) {
  return page.evaluate(() => ({ ...FieldLabPage.stats, now: performance.now() }));
}

// Waits until the program has drawn something since `since` presents and then
// shown nothing new for quietMs: it has taken the key and waits again.
async function settle(page, since, quietMs, timeoutMs) {
  await page
    .waitForFunction((n) => FieldLabPage.stats.presents > n, since, { timeout: 3000, polling: 20 })
    .catch(() => {});
  await page.waitForFunction(
    (quiet) => performance.now() - FieldLabPage.stats.lastPresentMs > quiet,
    quietMs,
    { timeout: timeoutMs, polling: 50 },
  );
}

async function press(page, keys, quietMs = 250, timeoutMs = 10000) {
  for (const key of keys) {
    const before = (await stats(page)).presents;
    await page.keyboard.press(key);
    await settle(page, before, quietMs, timeoutMs);
  }
}

async function open(context, query) {
  const page = await context.newPage();
  const errors = [];
  const wasm = { requests: 0, encoding: '' };
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('response', async (r) => {
    if (!new URL(r.url()).pathname.endsWith('/fieldlab.wasm')) return;
    wasm.requests += 1;
    wasm.encoding = (await r.allHeaders())['content-encoding'] || 'none';
  });
  await page.goto(new URL('index.html' + query, baseUrl).href, { timeout: 15000 });
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, {
    timeout: 20000,
  });
  return { page, errors, wasm };
}

// The page's sound, once a key or click started it, is suspended while nothing sounds.
async function soundSuspends(page) {
  return page
    .waitForFunction(() => FieldLabPage.soundState() === 'suspended', null,
                     { timeout: 5000, polling: 50 })
    .then(() => true)
    .catch(() => false);
}

async function waitMainScreen(page, face = kGrey, where = kSidePanel) {
  // The side panel's face (or another colour) at its place: the main screen is drawn.
  return page.waitForFunction(
    ({ x, y, face }) => {
      const canvas = FieldLabPage.framebuffer;
      if (canvas.width !== 640) return false;
      const p = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
      return ((p[0] << 16) | (p[1] << 8) | p[2]) === face ? performance.now() : false;
    },
    { ...where, face },
    { timeout: 20000, polling: 'raf' },
  );
}

async function leave(page, name) {
  await press(page, ['Alt+S'], 150, 5000).catch(() => {});
  await page.keyboard.press('Alt+C');
  const ended = await page
    .waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 10000 })
    .then(() => true)
    .catch(() => false);
  const status = await page.evaluate(() => document.body.dataset.exitStatus);
  check(`${name}: Alt+S, Alt+C end the program with status 0`, ended && status === '0',
        `state ${ended ? 'ended' : 'still running'}, exit status ${status}`);
}

// --- The road with the dipole ---------------------------------------------------

const kDipoleKeys = ['Alt+D', 'Alt+E', 'Alt+I'];
const kFieldLineKeys = ['Alt+O', 'Alt+G', 'Alt+L', 'Alt+O'];

async function dipoleRoad(context, cdp) {
  const { page, errors, wasm } = await open(context, '');
  const first = await waitMainScreen(page);
  const firstScreenMs = await first.jsonValue();
  check('the page shows the main screen', firstScreenMs > 0);
  const timing = await page.evaluate(() => {
    const n = performance.getEntriesByType('navigation')[0];
    const started = (file) => {
      const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/' + file));
      return e ? { start: e.startTime, sent: e.encodedBodySize, size: e.decodedBodySize } : null;
    };
    return { firstPresent: FieldLabPage.stats.firstPresentMs, loaded: n ? n.loadEventEnd : -1,
             wasm: started('fieldlab.wasm'), js: started('fieldlab.js') };
  });
  // The page's preload starts it before the loader that uses it, which takes
  // that response rather than asking again.
  check('fieldlab.wasm is asked for once, before fieldlab.js',
        wasm.requests === 1 && timing.wasm !== null && timing.js !== null &&
          timing.wasm.start < timing.js.start,
        `${wasm.requests} request(s)` + (timing.wasm && timing.js
          ? `, started at ${timing.wasm.start.toFixed(0)} ms, fieldlab.js at ${timing.js.start.toFixed(0)} ms`
          : ''));
  check('fieldlab.wasm comes compressed', ['br', 'gzip'].includes(wasm.encoding) &&
          timing.wasm !== null && timing.wasm.sent < timing.wasm.size / 2,
        `Content-Encoding ${wasm.encoding}` + (timing.wasm
          ? `, ${timing.wasm.sent} bytes for ${timing.wasm.size}` : ''));
  // The program draws the whole main screen before its first poll presents it.
  measure(`time to the first drawn screen: ${timing.firstPresent.toFixed(0)} ms after ` +
          `navigation (page loaded at ${timing.loaded.toFixed(0)} ms; the test saw the main ` +
          `screen at ${firstScreenMs.toFixed(0)} ms)`);

  // The mouse: the pointer follows it, a click on "Dados" opens the data menu
  // over the drawing area, and Esc closes it.
  // At 1280 x 1024 the picture is 1280 x 960: every screen pixel a block of 2 x 2.
  const box = await page.evaluate(() => FieldLabPage.picture());
  const pageX = (x) => box.x + (x + 0.5) * (box.width / kScreen.w);
  const pageY = (y) => box.y + (y + 0.5) * (box.height / kScreen.h);
  const areaGrey = async () => count(await canvasPicture(page), 0, 0, 539, 479, kGrey);
  let presented = (await stats(page)).presents;
  await page.mouse.move(pageX(100), pageY(100));
  await settle(page, presented, 250, 5000);
  let picture = await canvasPicture(page);
  const nearPointer = 169 - count(picture, 94, 94, 106, 106, 0);
  check('the pointer is drawn where the mouse is', nearPointer >= 4 &&
          count(picture, 300, 300, 400, 400, 0) === 101 * 101,
        `${nearPointer} pixels drawn around (100, 100)`);
  presented = (await stats(page)).presents;
  await page.mouse.click(pageX(590), pageY(45));
  await settle(page, presented, 300, 5000);
  const menuGrey = await areaGrey();
  await press(page, ['Escape']);
  const afterGrey = await areaGrey();
  check('a click on "Dados" opens the data menu, Esc closes it', menuGrey > 2000 && afterGrey === 0,
        `${menuGrey} grey pixels in the drawing area with the menu, ${afterGrey} after Esc`);

  // The pointer rests on the side panel, away from the drawing.
  await page.mouse.move(pageX(kSidePanel.x), pageY(kSidePanel.y + 40));

  await page.evaluate(() => {
    // After the page's own handlers: did they keep the browser from acting on the key?
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
  });
  await press(page, kDipoleKeys);
  await press(page, kFieldLineKeys.slice(0, -1));
  const beforeDrawing = await stats(page);
  await page.keyboard.press(kFieldLineKeys.at(-1));
  await settle(page, beforeDrawing.presents, 1000, 60000);
  const drawn = await stats(page);
  const sound = await page.evaluate(() => FieldLabPage.soundState());
  check('the buttons chirp through Web Audio once a key was pressed',
        ['running', 'suspended'].includes(sound) && drawn.sweeps >= 2,
        `sound ${sound}, ${drawn.sweeps} chirps`);
  check('the sound is suspended once the chirps have ended', await soundSuspends(page),
        await page.evaluate(() => FieldLabPage.soundState()));
  measure(`the dipole's field lines: drawn and shown ` +
          `${(drawn.lastPresentMs - beforeDrawing.now).toFixed(0)} ms after the last Alt+O ` +
          `(with the 200 ms pause of the button)`);

  const shotFile = path.join(outDir, 'dipole-page.png');
  await page.screenshot({ path: shotFile });
  const canvas = await canvasPicture(page);
  const shot = decodePng(fs.readFileSync(shotFile));

  check('the framebuffer holds the screen as it is (640 x 480)',
        canvas.width === kScreen.w && canvas.height === kScreen.h, `${canvas.width} x ${canvas.height}`);
  const p = kPositive;
  const n = kNegative;
  const redAtPositive = count(canvas, p.x - 5, p.y - 5, p.x + 5, p.y + 5, kRed);
  check('the positive charge: a red disc with its black plus sign',
        redAtPositive >= 40 && at(canvas, p.x, p.y) === 0 && at(canvas, p.x, p.y - 2) === 0 &&
          at(canvas, p.x + 2, p.y) === 0 && at(canvas, p.x + 3, p.y + 3) === kRed,
        `${redAtPositive} red pixels around (${p.x}, ${p.y})`);
  const blueAtNegative = count(canvas, n.x - 5, n.y - 5, n.x + 5, n.y + 5, kBlue);
  check('the negative charge: a blue disc with its black minus sign',
        blueAtNegative >= 40 && at(canvas, n.x, n.y) === 0 && at(canvas, n.x + 2, n.y) === 0 &&
          at(canvas, n.x, n.y - 2) === kBlue && at(canvas, n.x, n.y + 2) === kBlue &&
          count(canvas, n.x - 5, n.y - 5, n.x + 5, n.y + 5, kRed) === 0,
        `${blueAtNegative} blue pixels around (${n.x}, ${n.y})`);
  let runs = 0;
  for (let y = 0, inside = false; y < kScreen.h; ++y) {
    const line = at(canvas, kMidColumn, y) === kBlue;
    if (line && !inside) ++runs;
    inside = line;
  }
  const linePixels = count(canvas, 0, 0, 539, 479, kBlue) - blueAtNegative;
  check('field lines cross the middle between the charges', runs >= 8,
        `${runs} lines cross column ${kMidColumn}`);
  check('field lines fill the drawing area', linePixels >= 4000, `${linePixels} blue pixels`);
  check('the side panel is there', at(canvas, kSidePanel.x, kSidePanel.y) === kGrey,
        hex(at(canvas, kSidePanel.x, kSidePanel.y)));

  // Below a strip kept for the keys' button: the page leaves no margin for it.
  const crisp = crispness(shot, canvas, { x: 0, y: 56, w: 1280, h: 960 });
  check('the screenshot shows the screen crisply at 2 x 2, at (0, 56)',
        box.x === 0 && box.y === 56 && box.width === 1280 && box.height === 960 && crisp.ok,
        `the picture is ${box.width} x ${box.height} at (${box.x}, ${box.y}); ${crisp.detail}`);

  // Idle: nothing presented, no turns taken for work, only sleeps.
  const before = await stats(page);
  const metrics = async () =>
    Object.fromEntries((await cdp(page, 'Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await cdp(page, 'Performance.enable');
  const m0 = await metrics();
  await page.waitForTimeout(2000);
  const m1 = await metrics();
  const after = await stats(page);
  const idleSound = await page.evaluate(() => FieldLabPage.soundState());
  const seconds = (after.now - before.now) / 1000;
  check('the waiting page presents nothing, only sleeps, and its sound is suspended',
        after.presents === before.presents && after.yields === before.yields &&
          after.rests > before.rests && idleSound === 'suspended',
        `${after.presents - before.presents} presents, ${after.yields - before.yields} yields, ` +
          `${after.rests - before.rests} sleeps in ${seconds.toFixed(1)} s, sound ${idleSound}`);
  const busy = m1.TaskDuration - m0.TaskDuration;
  const script = m1.ScriptDuration - m0.ScriptDuration;
  measure(`idle: the main thread busy ${(100 * busy / (m1.Timestamp - m0.Timestamp)).toFixed(2)} % ` +
          `of the time (script ${(1000 * script).toFixed(0)} ms in ` +
          `${(m1.Timestamp - m0.Timestamp).toFixed(1)} s), ` +
          `${((after.rests - before.rests) / seconds).toFixed(0)} sleeps a second`);

  // Keys the browser would act on: the program takes them (and ignores them on
  // its main screen), except F11 and F12, which are the browser's (and Tab,
  // which moves the focus to the page's buttons: offline_test.mjs).
  await press(page, ['Backspace', 'F5', 'Alt+ArrowLeft', 'Space', 'F11', 'F12'], 100, 3000);
  const seen = await page.evaluate(() => window.keysSeen);
  const wrongly = seen.filter(([key, prevented]) => prevented !== !['F11', 'F12'].includes(key));
  const keys = seen.filter(([key]) => key !== 'Alt').length;  // Alt itself comes first
  check('the browser does not act on the program\'s keys (Alt combinations, Backspace, F1-F10)',
        keys === kDipoleKeys.length + kFieldLineKeys.length + 6 && wrongly.length === 0,
        `${keys} keys and ${seen.length - keys} Alt presses seen` +
          (wrongly.length ? `; wrong: ${JSON.stringify(wrongly)}` : ''));

  // The next chirp resumes the sound (a chirp counts once scheduled on a running
  // context), and it is suspended again after it.
  const chirps = (await stats(page)).sweeps;
  await press(page, ['Alt+D']);
  const resumed = await page
    .waitForFunction((n) => FieldLabPage.stats.sweeps > n, chirps, { timeout: 3000, polling: 20 })
    .then(() => true)
    .catch(() => false);
  await press(page, ['Escape']);
  const again = (await stats(page)).sweeps - chirps;
  check('a chirp after the sound was suspended resumes it and sounds',
        resumed && (await soundSuspends(page)), `${again} chirps after Alt+D, Esc`);

  // One equipotential: its picking looks at the buttons every 200 ms, and a
  // click of 20 ms between two looks is still taken. Untaken, the picking would
  // go on refreshing the potential, and the page would not settle.
  await press(page, ['Alt+O', 'Alt+G', 'Alt+D']);
  await page.keyboard.press('Alt+O');
  for (let tries = 0; tries < 100 && (await areaGrey()) > 0; ++tries) await page.waitForTimeout(50);
  const beforeClick = await canvasPicture(page);
  presented = (await stats(page)).presents;
  await page.mouse.move(pageX(220), pageY(140));
  await page.mouse.down();
  await page.waitForTimeout(20);
  await page.mouse.up();
  const settled = await settle(page, presented, 1000, 10000).then(() => true, () => false);
  const afterClick = await canvasPicture(page);
  let picked = 0;
  for (let y = 0; y < kScreen.h; ++y) {
    for (let x = 0; x < 539; ++x) if (at(afterClick, x, y) !== at(beforeClick, x, y)) ++picked;
  }
  // More than the crosshair pointer's 28 pixels.
  check('a click of 20 ms picks the point of one equipotential', settled && picked >= 100,
        `${picked} pixels of the drawing area changed; ${settled ? '' : 'not '}waiting again`);

  await leave(page, 'dipole');
  check('no script errors in the page', errors.length === 0, errors.join('; '));
  await page.close();
}

// --- Settings from the page's address --------------------------------------------

async function settingsFromAddress(context) {
  const { page, errors } = await open(context, '?display=cga&mouse=0&mute=1');
  const grown = await page
    .waitForFunction(() => {
      const c = FieldLabPage.framebuffer;
      return c.height === 200 && FieldLabPage.stats.presents > 0;
    }, null, { timeout: 10000 })
    .then(() => true)
    .catch(() => false);
  await page.waitForTimeout(300);
  const canvas = await canvasPicture(page);
  const colours = new Set(canvas.rgb);
  const box = await page.evaluate(() => FieldLabPage.picture());
  check('display=cga: a 640 x 200 screen of two colours, shown at 4:3 (1280 x 960)',
        grown && canvas.width === 640 && canvas.height === 200 && colours.size === 2 &&
          colours.has(0) && colours.has(0xffffff) && box.width === 1280 && box.height === 960,
        `${canvas.width} x ${canvas.height}, ${colours.size} colours, shown ${box.width} x ${box.height}`);
  const muted = await page.evaluate(() => [FieldLabPage.soundState(), FieldLabPage.stats.sweeps]);
  await leave(page, 'display=cga&mouse=0&mute=1');
  check('mute=1: no sound', muted[0] === 'off' && muted[1] === 0, `sound ${muted[0]}, ${muted[1]} chirps`);
  check('no script errors in the CGA page', errors.length === 0, errors.join('; '));
  await page.close();

  for (const [query, words] of [['?display=xyz', 'display'], ['?palette=pink', 'palette'],
                                ['?colour=2', 'colour']]) {
    const bad = await open(context, query);
    const ended = await bad.page
      .waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 10000 })
      .then(() => true)
      .catch(() => false);
    const { status, text } = await bad.page.evaluate(() => ({
      status: document.body.dataset.exitStatus,
      text: document.getElementById('status').textContent,
    }));
    check(`${query}: the page says what is wrong and does not start`,
          ended && status === '2' && text.includes(words), `status ${status}: ${text.split('\n')[0]}`);
    await bad.page.close();
  }
}

// --- The same pictures as the desktop program --------------------------------------

// Steps as the page gets them (Playwright's key names, or text to type) and as
// the desktop's headless script says them, and the palette, if any, given to
// both (palette= in the address, --palette on the desktop).
const kScriptKeys = { Escape: 'esc', Delete: 'del', Enter: 'enter', ArrowRight: 'right',
                      ArrowLeft: 'left', ArrowUp: 'up', ArrowDown: 'down' };
const kSameRoads = [
  ['dipole', ['Alt+D', 'Alt+E', 'Alt+I', ...kFieldLineKeys]],
  ['quadrupole', ['Alt+D', 'Alt+E', 'Alt+Q', ...kFieldLineKeys]],
  // A -3 charge typed into the fixed-charge dialog, placed with the crosshair.
  ['typed-charge', ['Alt+D', 'Alt+C', 'Alt+F', 'Alt+C', 'Delete', 'Delete', 'Delete', 'Delete',
                    { type: '-3' }, 'Enter', 'Alt+P', 'ArrowRight', 'ArrowRight', 'ArrowDown',
                    'Enter', 'Alt+D']],
  ['dipole-paper', ['Alt+D', 'Alt+E', 'Alt+I', 'Alt+O', 'Alt+G', 'Alt+L', 'Alt+E', 'Alt+O'],
   'paper'],
];

function scriptLine(step) {
  if (typeof step === 'object') return `type ${step.type}`;
  return 'key ' + (kScriptKeys[step] || step.toLowerCase());
}

// The desktop program's screen after the script's lines, run headless with the options.
function desktopShot(name, lines, options) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-desktop-'));
  try {
    const file = path.join(dir, `${name}.png`);
    const script = [...lines, `shot ${file}`, 'key alt+s', 'key alt+c', ''];
    fs.writeFileSync(path.join(dir, 'script.txt'), script.join('\n'));
    execFileSync(desktop, ['--headless', ...options, '--script', path.join(dir, 'script.txt')],
                 { timeout: 60000, stdio: ['ignore', 'ignore', 'pipe'] });
    fs.copyFileSync(file, path.join(outDir, `${name}-desktop.png`));
    return decodePng(fs.readFileSync(file));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function desktopPicture(name, steps, palette) {
  return desktopShot(name, steps.map(scriptLine),
                     ['--no-mouse', ...(palette ? ['--palette', palette] : [])]);
}

async function sameAsDesktop(context) {
  for (const [name, steps, palette] of kSameRoads) {
    let wanted = null;
    try {
      wanted = desktopPicture(name, steps, palette);
    } catch (e) {
      check(`${name}: the desktop program's picture`, false, e.message.split('\n')[0]);
      continue;
    }
    if (palette === 'paper') {
      // Else the page showing the classic colours would match a desktop that did too.
      check(`${name}: the desktop's drawing area is white`, at(wanted, 10, 10) === 0xffffff,
            hex(at(wanted, 10, 10)));
    }
    const { page, errors } = await open(context, '?mouse=0&mute=1' +
                                                 (palette ? `&palette=${palette}` : ''));
    await waitMainScreen(page, at(wanted, kSidePanel.x, kSidePanel.y));
    for (const [i, step] of steps.entries()) {
      const before = (await stats(page)).presents;
      if (typeof step === 'object') await page.keyboard.type(step.type);
      else await page.keyboard.press(step);
      // The last step may start a long drawing.
      await settle(page, before, i === steps.length - 1 ? 1000 : 250, 60000);
    }
    const canvas = await canvasPicture(page);
    let differing = 0;
    for (let i = 0; i < wanted.rgb.length; ++i) if (canvas.rgb[i] !== wanted.rgb[i]) ++differing;
    check(`${name}: the same pixels as the desktop program's`,
          canvas.width === wanted.width && canvas.height === wanted.height && differing === 0,
          `${differing} of ${wanted.rgb.length} pixels differ`);
    await leave(page, `${name} without a mouse`);
    check(`no script errors in the ${name} page`, errors.length === 0, errors.join('; '));
    await page.close();
  }
}

// --- Arrangements -----------------------------------------------------------------------

// A dipole low on the screen, drawn in steps of 3 pixels. (Other arrangements
// may show a few pixels of their lines otherwise in the page than on the
// desktop: the browser's long double is not the x87's.)
const kTyped = ['fieldlab-arrangement 1', 'charge +12 170 99', 'charge -15 370 99',
                'precision 40', 'speed 3', 'free-charge -4 -2.5 3 12', ''];
const kTypedAddress = 'charges=12,170,99;-15,370,99&precision=40&speed=3&free-charge=-4,-2.5,3,12';
const kQuadrupoleAddress = 'charges=5,270,164;5,272,312;5,348,241;5,195,239&lines-reference=15';

// The desktop program started with --open on the text, the keys given, its screen.
function desktopOpened(name, text, display, steps) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-desktop-'));
  try {
    const file = path.join(dir, `${name}.png`);
    fs.writeFileSync(path.join(dir, 'arrangement.txt'), text);
    const script = [...steps.map(scriptLine), `shot ${file}`, 'key alt+s', 'key alt+c', ''];
    fs.writeFileSync(path.join(dir, 'script.txt'), script.join('\n'));
    execFileSync(desktop, ['--headless', '--no-mouse', '--display', display, '--open',
                           path.join(dir, 'arrangement.txt'), '--script',
                           path.join(dir, 'script.txt')],
                 { timeout: 60000, stdio: ['ignore', 'ignore', 'pipe'] });
    fs.copyFileSync(file, path.join(outDir, `${name}-desktop.png`));
    return decodePng(fs.readFileSync(file));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function differing(a, b, maxX = a.width - 1) {
  if (a.width !== b.width || a.height !== b.height) return -1;
  let n = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x <= maxX; ++x) if (at(a, x, y) !== at(b, x, y)) ++n;
  }
  return n;
}

async function pressSteps(page, steps) {
  for (const [i, step] of steps.entries()) {
    const before = (await stats(page)).presents;
    await page.keyboard.press(step);
    await settle(page, before, i === steps.length - 1 ? 1000 : 250, 60000);
  }
}

// Waits for the page to end, and gives its exit status and the text it shows.
async function refusal(page) {
  const ended = await page
    .waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 10000 })
    .then(() => true)
    .catch(() => false);
  const { status, text } = await page.evaluate(() => ({
    status: document.body.dataset.exitStatus,
    text: document.getElementById('status').textContent,
  }));
  return { ended, status, text };
}

async function arrangements(context) {
  // Files of the site, served to the page by the test itself.
  let fetched = 0;
  await context.route('**/lessons/*.txt', (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop();
    // The service worker keeps the shipped lessons as it installs; only the
    // files the page asks for count.
    if (['typed.txt', 'bad.txt', 'missing.txt'].includes(name)) fetched += 1;
    const files = { 'typed.txt': kTyped.join('\n'), 'bad.txt': 'fieldlab-arrangement 1\ncharge 20 1 1\n' };
    if (files[name] === undefined) return route.fulfill({ status: 404, body: 'not here' });
    return route.fulfill({ status: 200, contentType: 'text/plain', body: files[name] });
  });

  const roads = [
    ['charges', `?display=cga&mouse=0&mute=1&${kTypedAddress}`, 'cga'],
    ['open', '?mouse=0&mute=1&open=lessons/typed.txt', 'vga'],
  ];
  for (const [name, query, display] of roads) {
    const { page, errors } = await open(context, query);
    await waitMainScreen(page, display === 'cga' ? 0xffffff : kGrey).catch(() => {});
    await settle(page, 0, 500, 10000);
    await pressSteps(page, kFieldLineKeys);
    const canvas = await canvasPicture(page);
    const png = await page.evaluate(() => FieldLabPage.framebuffer.toDataURL('image/png'));
    fs.writeFileSync(path.join(outDir, `arrangement-${name}-page.png`),
                     Buffer.from(png.split(',')[1], 'base64'));
    if (desktop) {
      let wanted = null;
      try {
        wanted = desktopOpened(`arrangement-${name}`, kTyped.join('\n'), display, kFieldLineKeys);
      } catch (e) {
        check(`${name}: the desktop program's picture`, false, e.message.split('\n')[0]);
      }
      if (wanted) {
        const n = differing(canvas, wanted);
        check(`${query}: the arrangement and its lines as the desktop draws them with --open`,
              n === 0, `${n} pixels differ`);
      }
    }
    const bottom = canvas.height - 1;
    check(`${query}: the charges stand where the readouts' x and y say`,
          at(canvas, 173, bottom - 99) !== 0 && at(canvas, 373, bottom - 99) !== 0,
          `${hex(at(canvas, 173, bottom - 99))} at (173, ${bottom - 99})`);
    await leave(page, query);
    check(`no script errors in the ${name} page`, errors.length === 0, errors.join('; '));
    await page.close();
  }
  check('?open= fetched its file from the site', fetched === 1, `${fetched} fetches`);

  const refused = [
    ['?open=https://example.org/lesson.txt', 'open=https://example.org/lesson.txt'],
    ['?script=https://example.org/aula.txt', 'script=https://example.org/aula.txt'],
    ['?pace=50', 'pace= vai com script='],
    ['?record=talvez', 'record=talvez: 0 ou 1'],
    ['?open=lessons/typed.txt&charges=1,1,1', 'open= com charges='],
    ['?open=lessons/missing.txt', 'Não foi possível abrir lessons/missing.txt: HTTP 404'],
    ['?open=lessons/bad.txt', "fieldlab: lessons/bad.txt:2: the charge '20' is not a whole number"],
    ['?charges=1,1,1;1,1', 'fieldlab: address, charges, charge 2: charge needs VALUE X Y'],
    ['?display=cga&charges=1,1,300', 'fieldlab: address, charges, charge 1: y 300 lies outside'],
  ];
  for (const [query, words] of refused) {
    const before = fetched;
    const { page } = await open(context, query);
    const { ended, status, text } = await refusal(page);
    check(`${query}: the page says what is wrong and does not start`,
          ended && status === '2' && text.includes(words) &&
            (query.includes('lessons/') && !query.includes('charges') ? fetched === before + 1
                                                                       : fetched === before),
          `status ${status}: ${text.split('\n')[0]}`);
    await page.close();
  }

  // F2: the file downloaded, its address in the address bar; the address shows it again.
  const { page, errors } = await open(context, '?mouse=0&mute=1');
  await waitMainScreen(page);
  await pressSteps(page, ['Alt+D', 'Alt+E', 'Alt+Q']);
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                         page.keyboard.press('F2')]);
  const text = fs.readFileSync(await download.path(), 'utf8');
  const charges = text.split('\n').filter((line) => line.startsWith('charge ')).length;
  check('F2 downloads the arrangement on the screen as fieldlab-YYYYMMDD-HHMMSS.txt',
        /^fieldlab-\d{8}-\d{6}\.txt$/.test(download.suggestedFilename()) &&
          text.includes('\nfieldlab-arrangement 1\n') && charges === 4,
        `${download.suggestedFilename()}, ${charges} charges`);
  const address = page.url();
  const wantedAddress = new URL(`index.html?mouse=0&mute=1&${kQuadrupoleAddress}`, baseUrl).href;
  check('F2 puts the arrangement in the address, the page\'s settings kept',
        address === wantedAddress, address);
  const first = await canvasPicture(page);
  await leave(page, 'F2');
  check('no script errors in the F2 page', errors.length === 0, errors.join('; '));
  await page.close();
  const again = await context.newPage();
  await again.goto(address, { timeout: 15000 });
  await waitMainScreen(again);
  await settle(again, 0, 500, 10000);
  const n = differing(await canvasPicture(again), first, kScreen.w - 101);
  check('the address F2 made shows the same charges', n === 0, `${n} pixels of the drawing area differ`);
  await leave(again, 'the address F2 made');
  await again.close();
}

// --- Lessons -------------------------------------------------------------------------

async function lessonText(context, name) {
  const response = await context.request.get(new URL(`lessons/${name}`, baseUrl).href);
  return response.ok() ? response.text() : '';
}

// The captions of a lesson's say lines, in order.
function captionsOf(text) {
  return text.split('\n').filter((line) => /^say(\s|$)/.test(line)).map((line) => line.slice(3).trim());
}

// The lesson lessons/NAME served with the text given, in place of the site's.
async function serveLesson(context, name, text) {
  await context.route(`**/lessons/${name}`, (route) =>
    route.fulfill({ status: 200, contentType: 'text/plain', body: text }));
}

// Opens a lesson's page and records each caption it shows, from the one there now.
async function openLesson(context, query) {
  const opened = await open(context, query);
  const { page } = opened;
  opened.said = [];
  page.on('console', (message) => opened.said.push(message.text()));
  await page.evaluate(() => {
    const node = document.getElementById('caption');
    window.seenCaptions = [node.textContent];
    new MutationObserver(() => window.seenCaptions.push(node.textContent))
      .observe(node, { childList: true, characterData: true, subtree: true });
  });
  return opened;
}

async function seenCaptions(page) {
  const seen = await page.evaluate(() => window.seenCaptions);
  return seen.filter((c, i) => c !== '' && c !== seen[i - 1]);
}

// The lesson with each wait a tenth as long, but for the one after caption
// number keep (from 0), which stays as it is.
function shortened(text, keep = -1) {
  let said = -1;
  return text.split('\n').map((line) => {
    if (/^say(\s|$)/.test(line)) said += 1;
    const wait = /^wait (\d+)$/.exec(line);
    return wait && said !== keep ? `wait ${Math.ceil(Number(wait[1]) / 10)}` : line;
  }).join('\n');
}

async function lessons(context) {
  const text = shortened(await lessonText(context, 'dipolo.txt'));
  const wanted = captionsOf(text);
  check('the site serves lessons/dipolo.txt, with captions', wanted.length >= 3,
        `${wanted.length} say lines`);
  // Stopped half-way, at the default pace, after its second caption: the wait
  // after it is kept, for the stop to come in it.
  const freeText = shortened(await lessonText(context, 'carga-livre.txt'), 1);
  await context.route('**/lessons/short-*.txt', (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop();
    const body = name === 'short-dipolo.txt' ? text : freeText;
    return route.fulfill({ status: 200, contentType: 'text/plain', body });
  });
  const { page, errors } = await openLesson(context, '?mouse=0&mute=1&pace=50&script=lessons/short-dipolo.txt');
  const ended = await page
    .waitForFunction(() => document.body.dataset.lesson === 'ended', null, { timeout: 40000 })
    .then(() => true)
    .catch(() => false);
  check('?script=lessons/short-dipolo.txt&pace=50 plays the lesson to its end', ended,
        `the lesson is ${await page.evaluate(() => document.body.dataset.lesson)}`);
  const seen = await seenCaptions(page);
  check('the caption line shows each caption of the lesson in turn',
        JSON.stringify(seen) === JSON.stringify(wanted), seen.join(' | '));
  const stopShown = await page.evaluate(
    () => getComputedStyle(document.getElementById('stop-lesson')).display !== 'none');
  check('the stop control goes once the lesson has ended', !stopShown);
  if (desktop) {
    let picture = null;
    try {
      picture = desktopShot('lesson-dipolo', text.split('\n'), ['--no-mouse']);
    } catch (e) {
      check('the lesson: the desktop program\'s picture', false, e.message.split('\n')[0]);
    }
    if (picture) {
      const n = differing(await canvasPicture(page), picture);
      check('the lesson ends on the picture the desktop draws headless from it', n === 0,
            `${n} pixels differ`);
    }
  }
  await leave(page, 'after the lesson');
  check('no script errors in the lesson\'s page', errors.length === 0, errors.join('; '));
  await page.close();

  // Its clicks need a mouse: without one the lesson is refused before it starts.
  {
    const { page: refused } = await open(context, '?mouse=0&mute=1&script=lessons/carga-livre.txt');
    const r = await refusal(refused);
    check('?mouse=0 with a lesson that clicks: refused, the line named, status 2',
          r.ended && r.status === '2' && /script:\d+: click needs a mouse/.test(r.text),
          `${r.status}: ${r.text}`);
    await refused.close();
  }

  // Stopped half-way, at the default pace, after its second caption.
  const free = captionsOf(freeText);
  const stops = [
    ['the stop control', (p) => p.click('#stop-lesson')],
    ['a key of the user\'s', (p) => p.keyboard.press('Escape')],
  ];
  for (const [how, stop] of stops) {
    const lesson = await openLesson(context, '?mute=1&script=lessons/short-carga-livre.txt');
    const reached = await lesson.page
      .waitForFunction((c) => document.getElementById('caption').textContent === c, free[1],
                       { timeout: 20000 })
      .then(() => true)
      .catch(() => false);
    await stop(lesson.page);
    const stopped = await lesson.page
      .waitForFunction(() => document.body.dataset.lesson === 'stopped', null, { timeout: 3000 })
      .then(() => true)
      .catch(() => false);
    const line = lesson.said.find((m) => /^fieldlab: script stopped by the user at line \d+$/.test(m));
    check(`${how} stops a lesson half-way and says where`, reached && stopped && line !== undefined,
          `second caption ${reached ? 'shown' : 'never shown'}, lesson ${
            await lesson.page.evaluate(() => document.body.dataset.lesson)}, ${line}`);
    // Longer than the lesson's next wait: its next caption would show by now.
    await lesson.page.waitForTimeout(2700);
    const after = await lesson.page.evaluate(() => ({
      caption: document.getElementById('caption').textContent,
      stop: getComputedStyle(document.getElementById('stop-lesson')).display,
    }));
    check(`stopped by ${how}, nothing more of the lesson runs, its caption and stop control go`,
          after.caption === '' && after.stop === 'none' &&
            (await seenCaptions(lesson.page)).length === 2,
          `caption '${after.caption}', stop control ${after.stop}`);
    await leave(lesson.page, `stopped by ${how}`);
    await lesson.page.close();
  }
}

// --- Touch: the on-screen keys and touches on the picture ---------------------------

// A lesson's caption line on a phone upright and on its side, the keys shown,
// and on a desktop: inside the page, clear of the keys and of the side panel,
// its letters at least a 25th of the page's height; laid out again as the
// caption grows (the picture moves if the line takes room from it); gone with
// the lesson stopped, whose notes are information, not errors.
async function lessonCaptions(browser) {
  const long = 'As linhas de força saem da carga positiva e entram na negativa, ' +
    'e as equipotenciais cortam-nas em ângulo reto';
  const script = `say Dipolo\nkey alt+d alt+e alt+i\nwait 800\nsay ${long}\nwait 60000\n`;
  for (const [name, viewport, touch] of [['phone', { width: 390, height: 844 }, true],
    ['phone-sideways', { width: 844, height: 390 }, true],
    ['desktop', { width: 1280, height: 720 }, false]]) {
    const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch });
    await serveLesson(context, 'caption-test.txt', script);
    const page = await context.newPage();
    const said = [];
    page.on('console', (m) => said.push({ type: m.type(), text: m.text() }));
    await page.goto(new URL('index.html?mute=1&pace=50&script=lessons/caption-test.txt', baseUrl).href,
                    { timeout: 15000 });
    const shows = (c) => page.waitForFunction((t) => document.getElementById('caption').textContent === t,
                                              c, { timeout: 15000 }).then(() => true, () => false);
    const where = () => page.evaluate(() => {
      const rect = (e) => {
        if (!e || getComputedStyle(e).display === 'none') return null;
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      };
      const bar = document.getElementById('lesson');
      const keys = [...document.querySelectorAll('#keys button')].map(rect).filter((r) => r);
      return {
        bar: rect(bar), keys, place: bar.dataset.place, cut: bar.scrollHeight > bar.clientHeight + 1,
        line: parseFloat(getComputedStyle(bar).lineHeight) ||
          1.3 * parseFloat(getComputedStyle(bar).fontSize),
        stop: rect(document.getElementById('stop-lesson')),
        w: window.innerWidth, h: window.innerHeight,
      };
    });
    const first = await shows('Dipolo');
    const small = await where();
    const smallBox = await pictureBox(page);
    const second = await shows(long);
    await page.waitForTimeout(400);
    const big = await where();
    const box = await pictureBox(page);
    await page.screenshot({ path: path.join(outDir, `lesson-caption-${name}.png`) });
    const b = big.bar;
    const inside = b && b.x >= -0.5 && b.y >= -0.5 && b.x + b.width <= big.w + 0.5 &&
      b.y + b.height <= big.h + 0.5;
    const onKeys = b ? big.keys.filter((k) => overlap(b, k)).length : -1;
    const panelLeft = box.x + (box.width * 539) / 640;
    const offPanel = b && (b.y >= box.y + box.height - 0.5 || b.x + b.width <= panelLeft + 0.5);
    check(`${name}: the caption line shows each caption, inside the page (${b ? `${Math.round(b.width)}x${
      Math.round(b.height)} ${big.place}` : 'none'})`, first && second && inside && !big.cut,
          JSON.stringify(big.bar) + ` cut ${big.cut}`);
    check(`${name}: the caption clears the on-screen keys and the side panel`,
          onKeys === 0 && offPanel && (!touch || big.keys.length > 0), `${onKeys} keys under it`);
    check(`${name}: the caption's lines are a 25th of the page's height or more (${big.line.toFixed(1)} px)`,
          big.line >= big.h / 25 - 0.01);
    check(`${name}: the stop control is 44 CSS pixels or more`,
          big.stop && big.stop.width >= 44 && big.stop.height >= 44, JSON.stringify(big.stop));
    const moved = small.bar && b && small.place === 'bottom' && big.place === 'bottom' &&
      small.bar.height !== b.height;
    check(`${name}: a caption that takes more room lays the picture out again`,
          !moved || box.height !== smallBox.height || box.y !== smallBox.y,
          `${JSON.stringify(smallBox)} then ${JSON.stringify(box)}`);
    await page.click('#stop-lesson');
    const gone = await page.waitForFunction(() => getComputedStyle(document.getElementById('lesson')).display === 'none',
                                            null, { timeout: 3000 }).then(() => true, () => false);
    const note = said.find((m) => /script stopped by the user/.test(m.text));
    check(`${name}: once stopped, no empty caption line stays; the note is information`,
          gone && note !== undefined && note.type === 'info', JSON.stringify(note));
    await context.close();
  }
}

// A lesson steered with the page's buttons (and a key): the pause line holds
// it, the pause button pauses it (its wait held) and resumes it, the step
// buttons go back and on, the start button plays it again from its start; the
// buttons are 44 CSS pixels or more, and steering does not stop the lesson.
async function lessonSteering(browser) {
  const script = 'say Um\nkey alt+d alt+e alt+i\npause Prevejam as linhas\nsay Dois\n' +
    'key alt+o alt+g alt+l alt+o\nwait 3000\nsay Três\nwait 60000\n';
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await serveLesson(context, 'steer-test.txt', script);
  const page = await context.newPage();
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  await page.goto(new URL('index.html?mute=1&pace=50&script=lessons/steer-test.txt', baseUrl).href,
                  { timeout: 15000 });
  const shows = (c, ms) => page.waitForFunction((t) => document.getElementById('caption').textContent === t,
                                                c, { timeout: ms }).then(() => true, () => false);
  const press = (steer) => page.click(`#lesson .steer[data-steer="${steer}"]`);
  const caption = () => page.evaluate(() => document.getElementById('caption').textContent);
  const sizes = await page.evaluate(() => [...document.querySelectorAll('#lesson-controls button')]
    .map((b) => b.getBoundingClientRect()).map((r) => Math.min(r.width, r.height)));
  const held = await shows('Prevejam as linhas', 15000);
  await page.waitForTimeout(1500);
  const stillHeld = (await caption()) === 'Prevejam as linhas';
  check('the page: a pause line holds the lesson, its text the caption', held && stillHeld, await caption());
  check('the page: the lesson\'s buttons are 44 CSS pixels or more',
        sizes.length === 5 && sizes.every((v) => v >= 44), sizes.join(', '));
  await press(1);
  const on = await shows('Dois', 5000);
  await press(1);
  const paused = await shows('Em pausa — Dois', 2000);
  await page.waitForTimeout(3500);
  const kept = (await caption()) === 'Em pausa — Dois';
  await press(1);
  const resumed = await shows('Três', 6000);
  check('the page: the pause button goes on from the pause, pauses (its wait held) and resumes',
        on && paused && kept && resumed, await caption());
  await press(3);
  const back = await shows('Dois', 10000);
  await page.waitForTimeout(500);
  await press(2);
  const next = await shows('Três', 1500);
  check('the page: the step buttons go back to the step before and on to the next at once',
        back && next, await caption());
  await press(4);
  const start = await shows('Um', 10000);
  const again = await shows('Prevejam as linhas', 10000);
  await page.keyboard.press('PageDown');
  const key = await shows('Dois', 3000);
  check('the page: the start button plays the lesson again from its start; PgDn lets the pause go on',
        start && again && key, await caption());
  check('the page: steering does not stop the lesson',
        !said.some((m) => /stopped by the user/.test(m)) &&
          (await page.evaluate(() => document.body.dataset.lesson)) === 'playing');
  await context.close();
}

// A lesson's open line opens an arrangement of the same site, fetched with the
// lesson before it starts: its charge is on the picture when the next line runs.
async function lessonOpens(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  await serveLesson(context, 'open-test.txt', 'open uma-carga.txt\nsay aberto\nwait 60000\n');
  await serveLesson(context, 'uma-carga.txt', 'fieldlab-arrangement 1\ncharge 15 170 239\n');
  const page = await context.newPage();
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  await page.goto(new URL('index.html?mute=1&pace=50&script=lessons/open-test.txt', baseUrl).href,
                  { timeout: 15000 });
  const opened = await page.waitForFunction(() => document.getElementById('caption').textContent === 'aberto',
                                            null, { timeout: 15000 }).then(() => true, () => false);
  await page.waitForTimeout(300);
  const charge = positiveChargeNear(await canvasPicture(page), 170, 240);
  check('the page: a lesson\'s open line opens an arrangement of the site', opened && charge.found &&
          !said.some((m) => /passed over/.test(m)), `${charge.detail}; ${said.join(' | ')}`);
  await context.close();
}

// The site's index of its lessons: a title for each, from its first line, and
// a link that plays it.
async function lessonsIndex(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  const page = await context.newPage();
  await page.goto(new URL('lessons/index.html', baseUrl).href, { timeout: 15000 });
  const links = await page.evaluate(() => [...document.querySelectorAll('li a')]
    .map((a) => ({ href: a.getAttribute('href'), title: a.textContent })));
  const text = await lessonText(context, 'dipolo.txt');
  const title = text.split('\n')[0].replace(/^#\s*/, '').trim();
  const dipole = links.find((l) => l.href === '../index.html?script=lessons/dipolo.txt');
  check('lessons/index.html lists each lesson with its first line as its title',
        links.length >= 2 && dipole !== undefined && dipole.title === title, JSON.stringify(links));
  await page.click('li a[href$="dipolo.txt"]');
  const first = captionsOf(text)[0];
  const plays = await page.waitForFunction((c) => {
    const node = document.getElementById('caption');
    return node && node.textContent === c;
  }, first, { timeout: 15000 }).then(() => true, () => false);
  check('a lesson picked from the index plays', plays);
  await context.close();
}

const kTouchViewports = [
  ['phone', { width: 390, height: 844 }],
  ['tablet', { width: 1024, height: 768 }],
];
const kXBox = { x1: 557, y1: 252, x2: 603, y2: 268 }; // inside the side panel's "X" and "Y" boxes
const kYBox = { x1: 557, y1: 282, x2: 603, y2: 298 };
const kTextWindow = { x1: 146, y1: 141, x2: 394, y2: 339 }; // the help pages' text

function region(picture, r) {
  const out = [];
  for (let y = r.y1; y <= r.y2; ++y) for (let x = r.x1; x <= r.x2; ++x) out.push(at(picture, x, y));
  return out.join(',');
}

function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The picture's box in CSS pixels (the canvas covers the page).
async function pictureBox(page) {
  return page.evaluate(() => {
    const p = FieldLabPage.picture();
    const d = window.devicePixelRatio;
    return { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d };
  });
}

// Where things are on the page: the picture's box and a screen pixel's centre in it.
async function screenMap(page) {
  const box = await pictureBox(page);
  return {
    box,
    x: (x) => box.x + ((x + 0.5) * box.width) / kScreen.w,
    y: (y) => box.y + ((y + 0.5) * box.height) / kScreen.h,
  };
}

// Taps, each followed by the program's answer. Alt only latches: nothing to wait for.
async function tapKeys(page, names, quietMs = 250, timeoutMs = 10000) {
  for (const name of names) {
    const key = await page.locator(`#keys [data-key="${name}"]`).boundingBox();
    if (!key) throw new Error(`no on-screen key ${name}`);
    const before = (await stats(page)).presents;
    await page.touchscreen.tap(key.x + key.width / 2, key.y + key.height / 2);
    if (name !== 'Alt') await settle(page, before, quietMs, timeoutMs);
  }
}

async function tapScreen(page, x, y) {
  const map = await screenMap(page);
  const before = (await stats(page)).presents;
  await page.touchscreen.tap(map.x(x), map.y(y));
  await settle(page, before, 300, 10000);
}

// Alt then each letter: Alt+letter.
function alt(...letters) {
  return letters.flatMap((c) => ['Alt', c]);
}

// A red disc with a black plus sign within 6 pixels of (x, y): a positive charge.
function positiveChargeNear(picture, x, y) {
  let x1 = 1e9;
  let x2 = -1;
  let y1 = 1e9;
  let y2 = -1;
  for (let v = y - 8; v <= y + 8; ++v) {
    for (let u = x - 8; u <= x + 8; ++u) {
      if (at(picture, u, v) !== kRed) continue;
      x1 = Math.min(x1, u);
      x2 = Math.max(x2, u);
      y1 = Math.min(y1, v);
      y2 = Math.max(y2, v);
    }
  }
  if (x2 < 0) return { found: false, detail: 'no red pixels' };
  const cx = (x1 + x2) / 2;
  const cy = (y1 + y2) / 2;
  const red = count(picture, x - 8, y - 8, x + 8, y + 8, kRed);
  const plus = [[0, 0], [0, -2], [0, 2], [-2, 0], [2, 0]].every(([dx, dy]) => at(picture, cx + dx, cy + dy) === 0);
  return {
    found: red >= 40 && plus && Math.abs(cx - x) <= 6 && Math.abs(cy - y) <= 6 && x2 - x1 === 8,
    detail: `${red} red pixels centred at (${cx}, ${cy}), ${plus ? 'with' : 'without'} a plus sign`,
  };
}

async function touchRoad(browser, name, viewport) {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const cdpSession = await context.newCDPSession(await context.newPage());
  const page = context.pages()[0];
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(new URL('index.html', baseUrl).href, { timeout: 15000 });
  await waitMainScreen(page);
  await page.waitForTimeout(300);
  const touch = (type, points) => cdpSession.send('Input.dispatchTouchEvent', { type, touchPoints: points });

  // The keys: there on a touch device, each large enough for a finger, within
  // the page and clear of the picture, which takes the rest.
  const layout = await page.evaluate(() => {
    const r = (e) => e.getBoundingClientRect().toJSON();
    const panel = document.getElementById('keys');
    return {
      shown: !panel.hidden && getComputedStyle(panel).display !== 'none',
      panel: r(panel),
      keys: [...panel.querySelectorAll('.key')].map((k) => ({ name: k.dataset.key, ...r(k) })),
      picture: (() => {
        const p = FieldLabPage.picture();
        const d = window.devicePixelRatio;
        return { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d };
      })(),
    };
  });
  const names = layout.keys.map((k) => k.name);
  const wanted = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '.', 'E', 'Del', 'Ins',
                  'Up', 'Down', 'Left', 'Right', 'Enter', 'Esc', 'Alt', ...'acdefghilmopqrsuvxy'];
  const missing = wanted.filter((k) => !names.includes(k));
  const small = layout.keys.filter((k) => k.width < 44 || k.height < 44).map((k) => k.name);
  const outside = layout.keys
    .filter((k) => k.x < 0 || k.y < 0 || k.right > viewport.width + 0.5 || k.bottom > viewport.height + 0.5)
    .map((k) => k.name);
  const c = layout.picture;
  check(`${name}: the on-screen keys show on a touch device, all of them, at least 44 x 44 px`,
        layout.shown && missing.length === 0 && small.length === 0 && outside.length === 0,
        `${layout.keys.length} keys of ${Math.round(layout.keys[0].width)} x ` +
          `${Math.round(layout.keys[0].height)} px` +
          (missing.length ? `; missing ${missing}` : '') + (small.length ? `; too small ${small}` : '') +
          (outside.length ? `; off the page ${outside}` : ''));
  const beside = layout.panel.x >= c.x + c.width - 0.5;
  const below = layout.panel.y >= c.y + c.height - 0.5;
  const portrait = viewport.height > viewport.width;
  check(`${name}: the picture ${portrait ? 'above' : 'beside'} the keys, as large as the rest allows`,
        !overlap(layout.panel, c) && (portrait ? below : beside) && c.x >= 0 && c.y >= 0 &&
          c.x + c.width <= viewport.width && c.y + c.height <= viewport.height &&
          c.width >= Math.min(640, (portrait ? viewport.width : viewport.width - layout.panel.width)) - 1,
        `picture ${c.width} x ${c.height} at (${c.x}, ${c.y}), keys ${Math.round(layout.panel.width)} x ` +
          `${Math.round(layout.panel.height)} at (${Math.round(layout.panel.x)}, ${Math.round(layout.panel.y)})`);
  await page.screenshot({ path: path.join(outDir, `touch-${name}.png`) });

  // A charge typed and placed: Alt+D, Alt+C, Alt+F, the box (Alt+C), 1.2E1
  // typed over the -15 there, Alt+P; then a finger picks the place.
  await tapKeys(page, alt('d', 'c', 'f', 'c'));
  await tapKeys(page, ['Del', 'Del', 'Del', '1', '.', '2', 'E', '1', 'Enter']);
  await tapKeys(page, alt('p'));
  const map = await screenMap(page);
  const from = { x: 200, y: 120 };
  const to = { x: 420, y: 330 };
  const readout = async () => {
    const p = await canvasPicture(page);
    return region(p, kXBox) + '|' + region(p, kYBox);
  };
  const touchAt = async (type, point) => {
    const before = (await stats(page)).presents;
    await touch(type, type === 'touchEnd' ? [] : [{ x: map.x(point.x), y: map.y(point.y) }]);
    await settle(page, before, 250, 5000);
  };
  await touchAt('touchStart', from);
  const atFrom = await readout();
  for (let i = 1; i <= 4; ++i) {
    await touchAt('touchMove', { x: from.x + ((to.x - from.x) * i) / 4, y: from.y + ((to.y - from.y) * i) / 4 });
  }
  const atTo = await readout();
  await touchAt('touchMove', from);
  const backAtFrom = await readout();
  await touchAt('touchMove', to);
  const held = await canvasPicture(page);
  check(`${name}: a finger moving over the drawing area moves the coordinates with it`,
        atFrom !== atTo && backAtFrom === atFrom && (await readout()) === atTo &&
          count(held, to.x - 8, to.y - 8, to.x + 8, to.y + 8, kRed) === 0,
        `${atFrom === atTo ? 'the same readout at both places' : 'the readout changed'}, ` +
          `${backAtFrom === atFrom ? 'and came back' : 'and did not come back'}`);
  await touchAt('touchEnd', to);
  await tapKeys(page, alt('d')); // closes the charges menu
  // "Dados" on the picture: the pointer goes away from the charge, and the data menu opens.
  await tapScreen(page, 590, 45);
  const placed = positiveChargeNear(await canvasPicture(page), to.x, to.y);
  check(`${name}: 1.2E1 typed on the keys and the finger lifted place a charge of 12 there`,
        placed.found, placed.detail);

  // The page's F2 beside the keys: the arrangement downloaded and in the address.
  const share = await page.locator('#keys-share').boundingBox();
  const keysBox = await page.locator('#keys').boundingBox();
  const shareClear = share !== null && !overlap(share, await pictureBox(page)) &&
    !overlap(share, keysBox) &&
    share.x >= 0 && share.y >= 0 && share.x + share.width <= viewport.width &&
    share.y + share.height <= viewport.height;
  let shared = 'no F2 button';
  if (share) {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }).catch(() => null),
      page.touchscreen.tap(share.x + share.width / 2, share.y + share.height / 2),
    ]);
    const text = download ? fs.readFileSync(await download.path(), 'utf8') : '';
    const address = new URL(page.url()).searchParams.get('charges') || '';
    shared = download && /\ncharge \+12 420 149\n/.test(text) && address === '12,420,149' ? '' :
      `download ${download ? download.suggestedFilename() : 'none'}, charges=${address}`;
  }
  check(`${name}: the page's F2 button, beside the picture, downloads the arrangement and puts ` +
          'it in the address', shareClear && shared === '',
        share ? `${shared || 'downloaded, in the address'}; the button at (${Math.round(share.x)}, ` +
          `${Math.round(share.y)})${shareClear ? '' : ', over the picture or the keys, or off the page'}` :
          shared);

  // An example chosen: Alt+E, then a tap on the square of "Dipolo".
  const menuGrey = count(await canvasPicture(page), 0, 0, 539, 479, kGrey);
  await tapKeys(page, alt('e'));
  await tapScreen(page, 350, 180);
  let picture = await canvasPicture(page);
  const dipole = positiveChargeNear(picture, kPositive.x, kPositive.y);
  const negative = count(picture, kNegative.x - 5, kNegative.y - 5, kNegative.x + 5, kNegative.y + 5, kBlue);
  check(`${name}: a tap on "Dados", Alt+E and a tap on "Dipolo" load the dipole`,
        menuGrey > 2000 && dipole.found && negative >= 40 &&
          count(picture, to.x - 8, to.y - 8, to.x + 8, to.y + 8, kRed) === 0,
        `${menuGrey} grey pixels with the menu; ${dipole.detail}; ${negative} blue at the negative charge`);

  // The field lines: Alt+O, Alt+G, Alt+L, Alt+O.
  await tapKeys(page, alt('o', 'g', 'l'));
  await tapKeys(page, alt('o'), 1000, 60000);
  picture = await canvasPicture(page);
  const crossings = (p) => {
    let runs = 0;
    for (let y = 0, inside = false; y < kScreen.h; ++y) {
      const line = at(p, kMidColumn, y) === kBlue;
      if (line && !inside) ++runs;
      inside = line;
    }
    return runs;
  };
  const lines = crossings(picture);
  check(`${name}: the keys draw the field lines`, lines >= 8, `${lines} lines cross column ${kMidColumn}`);

  // A help page read: a tap on "Operaçoes", Alt+A, Alt+U; Alt+P turns the page; Esc, Esc close.
  await tapScreen(page, 590, 20);
  await tapKeys(page, alt('a', 'u'));
  const page1 = await canvasPicture(page);
  await tapKeys(page, alt('p'));
  const page2 = await canvasPicture(page);
  const white1 = count(page1, kTextWindow.x1, kTextWindow.y1, kTextWindow.x2, kTextWindow.y2, 0xffffff);
  const white2 = count(page2, kTextWindow.x1, kTextWindow.y1, kTextWindow.x2, kTextWindow.y2, 0xffffff);
  await tapKeys(page, ['Esc', 'Esc']);
  picture = await canvasPicture(page);
  check(`${name}: a help page shown, turned with Alt+P and closed with Esc`,
        white1 > 500 && white2 > 500 && region(page1, kTextWindow) !== region(page2, kTextWindow) &&
          crossings(picture) === 0 && count(picture, 0, 0, 539, 479, kGrey) === 0,
        `${white1} and ${white2} white pixels on the two pages; after Esc ${crossings(picture)} lines ` +
          `left`);

  // "Sair" and "Confirma?" tapped on the picture.
  await tapScreen(page, 590, 459);
  const map2 = await screenMap(page);
  await page.touchscreen.tap(map2.x(270), map2.y(260));
  const ended = await page
    .waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 10000 })
    .then(() => true)
    .catch(() => false);
  const status = await page.evaluate(() => document.body.dataset.exitStatus);
  check(`${name}: taps on "Sair" and "Confirma?" end the program with status 0`,
        ended && status === '0', `state ${ended ? 'ended' : 'still running'}, exit status ${status}`);
  check(`no script errors in the ${name} page`, errors.length === 0, errors.join('; '));
  await context.close();
}

// With a mouse the keys wait behind a small button; shown, they work with the
// mouse and the picture makes room for them; the last key hides them again.
async function keysWithAMouse(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  const { page, errors } = await open(context, '');
  await waitMainScreen(page);
  const visible = (id) => page.evaluate((id) => {
    const e = document.getElementById(id);
    return !e.hidden && getComputedStyle(e).display !== 'none';
  }, id);
  const hiddenAtFirst = !(await visible('keys')) && (await visible('keys-show'));
  const whole = await pictureBox(page);
  const button = await page.locator('#keys-show').boundingBox();
  check('with a mouse: the button that shows the keys lies in the margin, off the picture',
        button && !overlap(button, whole) && button.width >= 24,
        button ? `${button.width} x ${button.height} at (${button.x}, ${button.y})` : 'no button');
  await page.click('#keys-show');
  await page.waitForFunction(() => {
    const p = FieldLabPage.picture();
    const k = document.getElementById('keys').getBoundingClientRect();
    return k.width > 0 && (p.x + p.width) / window.devicePixelRatio <= k.left;
  }, null, { timeout: 5000 }).catch(() => {});
  const made = await pictureBox(page);
  const keys = await page.locator('#keys').boundingBox();
  check('with a mouse: the keys are hidden until the button shows them, and the picture moves aside',
        hiddenAtFirst && (await visible('keys')) && !(await visible('keys-show')) && !overlap(made, keys),
        `picture ${whole.width} x ${whole.height} at (${whole.x}, ${whole.y}), then at (${made.x}, ` +
          `${made.y}) beside keys at x ${Math.round(keys.x)}`);
  const areaGrey = async () => count(await canvasPicture(page), 0, 0, 539, 479, kGrey);
  for (const key of ['Alt', 'd']) {
    const before = (await stats(page)).presents;
    await page.click(`#keys [data-key="${key}"]`);
    if (key !== 'Alt') await settle(page, before, 300, 5000);
  }
  const menuGrey = await areaGrey();
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  const before = (await stats(page)).presents;
  await page.keyboard.press('Escape');
  await settle(page, before, 300, 5000);
  check('with a mouse: clicks on Alt and D open the data menu, and the keyboard still closes it',
        menuGrey > 2000 && (await areaGrey()) === 0 && focused === 'screen',
        `${menuGrey} grey pixels with the menu; the focus on ${focused}`);
  await page.click('#keys [data-key="hide"]');
  await page.waitForFunction((x) => FieldLabPage.picture().x / window.devicePixelRatio === x,
                             whole.x, { timeout: 5000 }).catch(() => {});
  const back = await pictureBox(page);
  check('with a mouse: the last key hides the keys, and the picture takes its place again',
        !(await visible('keys')) && (await visible('keys-show')) && back.x === whole.x &&
          back.width === whole.width, `picture ${back.width} x ${back.height} at (${back.x}, ${back.y})`);
  await leave(page, 'keys with a mouse');
  check('no script errors in the page with the keys and a mouse', errors.length === 0, errors.join('; '));
  await context.close();
}

// --- The picture at the sizes of screens and devices ---------------------------------

// Viewports in CSS pixels, device pixel ratios, and the picture each shows in
// device pixels ([x, y, width, height]): the largest 4:3 picture that fits, centred.
const kLayouts = [
  { viewport: [1366, 768], density: 1, picture: [171, 0, 1024, 768],
    // The page dragged to a monitor of twice the density: no resize comes.
    redensified: { density: 2, picture: [342, 0, 2048, 1536] } },
  { viewport: [1366, 768], density: 1.25, picture: [213, 0, 1280, 960] }, // 1707 x 960: 2 x 2
  { viewport: [1920, 1080], density: 1, picture: [240, 0, 1440, 1080],
    resized: { viewport: [1366, 768], picture: [171, 0, 1024, 768] } },
  { viewport: [1920, 1080], density: 2, picture: [480, 0, 2880, 2160] },
  // The picture's shape: a strip at the left for the keys' button.
  { viewport: [1024, 768], density: 1, picture: [48, 18, 976, 732] },
  { viewport: [390, 844], density: 1, picture: [0, 275, 390, 293] },
  // A forced scale: centred where it fits, else the largest whole one that does.
  { viewport: [1920, 1080], density: 1, scale: 2, picture: [320, 60, 1280, 960] },
  { viewport: [1366, 768], density: 1, scale: 2, picture: [363, 144, 640, 480] },
];
const kClicks = [[123, 77], [531, 469]];
const kPointerReach = 16; // the drawn pointer covers at most this far from its hot spot

// The desktop's screen after a click on each of kClicks, by pixel.
const clickedOnDesktop = new Map();
function desktopClicked(x, y) {
  const key = `${x},${y}`;
  if (!clickedOnDesktop.has(key)) {
    clickedOnDesktop.set(key, desktopShot(`click-${x}-${y}`, [`click ${x} ${y}`],
                                          ['--mute', '--palette', 'paper']));
  }
  return clickedOnDesktop.get(key);
}

// The rectangle of what is not black in a picture, as [x, y, width, height].
function shownRect(shot) {
  let left = shot.width;
  let top = shot.height;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      if (at(shot, x, y) === 0) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return [left, top, right - left + 1, bottom - top + 1];
}

// In a page laid out for `name` (in the paper palette, whose picture shows each
// of its edges against the black bars): the canvas covering the page a device
// pixel each, the picture's place and size, clicks on its pixels, and the
// screenshot showing the screen crisply.
async function checkLayout(page, name, density, [px, py, pw, ph], cdp = null) {
  const laidOut = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return { canvas: [c.width, c.height, r.left, r.top, r.width, r.height], picture: FieldLabPage.picture(),
             page: [window.innerWidth, window.innerHeight], ratio: window.devicePixelRatio };
  });
  const [cw, ch, cx, cy, cssW, cssH] = laidOut.canvas;
  const [vw, vh] = laidOut.page;
  check(`${name}: the canvas covers the page, a canvas pixel a device pixel`,
        laidOut.ratio === density && cw === Math.ceil(vw * density) &&
          ch === Math.ceil(vh * density) && cx === 0 && cy === 0 &&
          Math.abs(cssW * density - cw) < 0.05 && Math.abs(cssH * density - ch) < 0.05,
        `canvas ${cw} x ${ch}, ${cssW} x ${cssH} CSS pixels at (${cx}, ${cy}), ` +
          `device pixel ratio ${laidOut.ratio}`);

  const file = path.join(outDir, `layout-${name.replace(/[^0-9a-z.]+/g, '-')}.png`);
  // The button that shows the on-screen keys, the instruments' and the page's own controls sit in a margin: not the picture's.
  const button = (visibility) => page.evaluate((v) => {
    for (const b of document.querySelectorAll('#keys-show, #instrument-keys, .margin-button')) b.style.visibility = v;
  }, visibility);
  await button('hidden');
  if (cdp) {
    // Playwright's screenshot keeps the device pixel ratio it set; the browser's own has the new one.
    const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  } else {
    await page.screenshot({ path: file });
  }
  await button('');
  const shot = decodePng(fs.readFileSync(file));
  const shown = shownRect(shot);
  const p = laidOut.picture;
  check(`${name}: the picture is ${pw} x ${ph} device pixels at (${px}, ${py})`,
        shown.join() === [px, py, pw, ph].join() && [p.x, p.y, p.width, p.height].join() ===
          [px, py, pw, ph].join(),
        `the screenshot shows ${shown[2]} x ${shown[3]} at (${shown[0]}, ${shown[1]}), ` +
          `laid out ${p.width} x ${p.height} at (${p.x}, ${p.y})`);
  const fb = await canvasPicture(page);
  const crisp = crispness(shot, fb, { x: px, y: py, w: pw, h: ph });
  const whole = pw % kScreen.w === 0 && ph % kScreen.h === 0;
  check(`${name}: the screenshot shows the screen crisply` +
          (whole ? `, at ${pw / kScreen.w} x ${ph / kScreen.h}` : ''),
        crisp.ok && (!whole || crisp.blended === 0), crisp.detail);

  // Where a screen pixel spans a CSS pixel or more, a click lands on it: the
  // side panel's coordinates are the desktop's after the same click.
  if (desktop && pw / density >= kScreen.w) {
    const missed = [];
    for (const [x, y] of kClicks) {
      const before = (await stats(page)).presents;
      await page.mouse.click((px + (x + 0.5) * pw / kScreen.w) / density,
                             (py + (y + 0.5) * ph / kScreen.h) / density);
      await settle(page, before, 250, 5000);
      const got = await canvasPicture(page);
      const wanted = desktopClicked(x, y);
      let differing = 0;
      for (let v = 0; v < kScreen.h; ++v) {
        for (let u = 0; u < kScreen.w; ++u) {
          if (Math.abs(u - x) <= kPointerReach && Math.abs(v - y) <= kPointerReach) continue;
          if (at(got, u, v) !== at(wanted, u, v)) ++differing;
        }
      }
      if (differing > 0) missed.push(`(${x}, ${y}): ${differing} pixels differ`);
    }
    check(`${name}: clicks land on the pixels under the pointer`, missed.length === 0,
          missed.length ? missed.join('; ') : kClicks.map(([x, y]) => `(${x}, ${y})`).join(', '));
  }
}

async function layouts(browser) {
  for (const c of kLayouts) {
    const [w, h] = c.viewport;
    const context = await browser.newContext({ viewport: { width: w, height: h },
                                               deviceScaleFactor: c.density });
    context.setDefaultTimeout(20000);
    const { page, errors } = await open(context, '?mute=1&palette=paper' +
                                                 (c.scale ? `&scale=${c.scale}` : ''));
    await waitMainScreen(page, 0xffffff, { x: 10, y: 10 }); // the paper's white drawing area
    const name = `${w} x ${h} at ${c.density}` + (c.scale ? `, scale=${c.scale}` : '');
    await checkLayout(page, name, c.density, c.picture);
    if (c.resized) {
      const [rw, rh] = c.resized.viewport;
      await page.setViewportSize({ width: rw, height: rh });
      const laidOut = await page
        .waitForFunction((width) => FieldLabPage.picture().width === width,
                         c.resized.picture[2], { timeout: 5000 })
        .then(() => true)
        .catch(() => false);
      check(`${name}, resized to ${rw} x ${rh}: the page lays the picture out again`, laidOut);
      await checkLayout(page, `${name} resized to ${rw} x ${rh}`, c.density, c.resized.picture);
    }
    if (c.redensified) {
      const { density, picture } = c.redensified;
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setDeviceMetricsOverride',
                     { width: w, height: h, deviceScaleFactor: density, mobile: false });
      const laidOut = await page
        .waitForFunction((width) => FieldLabPage.picture().width === width, picture[2],
                         { timeout: 5000 })
        .then(() => true)
        .catch(() => false);
      check(`${name}, the device pixel ratio changed to ${density}: the page lays the ` +
            'picture out again', laidOut);
      await checkLayout(page, `${name} changed to ${density}`, density, picture, cdp);
    }
    await leave(page, name);
    check(`no script errors in the ${name} page`, errors.length === 0, errors.join('; '));
    await context.close();
  }
}

// --- The instruments over the picture ------------------------------------------------

// The picture as the page shows it, from its canvas: device pixels, the
// instruments laid over the program's screen.
async function shownPicture(page) {
  return canvasPixels(page, true);
}

// The screen pixels (x, y) at which two pictures of the page differ, each
// picture pixel taken back to the screen's.
function screenDifferences(a, b) {
  const out = [];
  if (a.width !== b.width || a.height !== b.height) return null;
  for (let i = 0; i < a.rgb.length; ++i) {
    if (a.rgb[i] === b.rgb[i]) continue;
    const x = Math.floor((((i % a.width) + 0.5) * kScreen.w) / a.width);
    const y = Math.floor(((Math.floor(i / a.width) + 0.5) * kScreen.h) / a.height);
    out.push([x, y]);
  }
  return out;
}

// The dipole's potential (V) and field (V/m, its direction in degrees
// counter-clockwise from +x, the screen's up positive) at a screen pixel,
// computed here from Coulomb's law: 1440 V and 1.44E15 V/m for one |qe| at
// one pixel (1E-12 m).
const kDipoleCharges = [[15, kPositive.x, kPositive.y], [-15, kNegative.x, kNegative.y]];
const kHydrogenChlorideCharges = [[1, kPositive.x, kPositive.y], [-15, kNegative.x, kNegative.y]];
function dipoleAt(x, y, charges = kDipoleCharges) {
  let v = 0;
  let ex = 0;
  let ey = 0;
  for (const [q, cx, cy] of charges) {
    const r = Math.hypot(x - cx, y - cy);
    v += (1440 * q) / r;
    ex += (1.44e15 * q * (x - cx)) / r ** 3;
    ey += (1.44e15 * q * (y - cy)) / r ** 3;
  }
  let angle = (Math.atan2(-ey, ex) * 180) / Math.PI;
  if (angle < 0) angle += 360;
  return { v, e: Math.hypot(ex, ey), angle };
}

// The probes' values as the live region says them: { A: {v, e, angle}, B: ..., dv, d }.
function probesSaid(text) {
  const out = {};
  for (const name of ['A', 'B']) {
    const m = new RegExp(`(?:^|\\. )${name} +V=(\\S+) V +E=(\\S+) V/m +(\\S+) graus`).exec(text);
    if (m) out[name] = { v: Number(m[1]), e: Number(m[2]), angle: Number(m[3]) };
  }
  const d = /dV=(\S+) V +d=(\S+) m/.exec(text);
  if (d) {
    out.dv = Number(d[1]);
    out.d = Number(d[2]);
  }
  return out;
}

// Within the three significant figures the instruments show.
function near(said, expected) {
  return Number.isFinite(said) && Math.abs(said - expected) <= 0.006 * Math.abs(expected) + 1e-9;
}

// A probe said with the dipole's values at (x, y), or at a pixel next to it
// (a tap's place is whole CSS pixels).
function probeAt(said, x, y, reach = 0, charges = kDipoleCharges) {
  if (!said) return false;
  for (let dy = -reach; dy <= reach; ++dy) {
    for (let dx = -reach; dx <= reach; ++dx) {
      const t = dipoleAt(x + dx, y + dy, charges);
      const angle = Math.abs(((said.angle - t.angle + 540) % 360) - 180);
      if (near(said.v, t.v) && near(said.e, t.e) && angle <= 0.06) return true;
    }
  }
  return false;
}

async function instrumentsText(page) {
  return page.evaluate(() => document.getElementById('instruments').textContent);
}

async function instrumentsOn(page, which, on) {
  return page.waitForFunction(([w, v]) => document.getElementById('instruments').dataset[w] === v,
                              [which, on ? 'on' : 'off'], { timeout: 5000, polling: 20 })
    .then(() => true, () => false);
}

// The arrows: a change of the picture in most squares of the grid's spacing
// over the drawing area (those at a charge are left out), none over the side panel.
function arrowsDrawn(differences) {
  const cells = new Set();
  let panel = 0;
  for (const [x, y] of differences) {
    if (x >= kScreen.w - 101) panel += 1;
    else cells.add(`${Math.floor(x / 20)},${Math.floor(y / 20)}`);
  }
  const all = Math.ceil((kScreen.w - 101) / 20) * (kScreen.h / 20);
  return { share: cells.size / all, panel };
}

// Whether the differences reach within reach screen pixels of (x, y).
function changedNear(differences, x, y, reach) {
  return differences.some(([u, v]) => Math.abs(u - x) <= reach && Math.abs(v - y) <= reach);
}

async function potentialSaid(page) {
  await page.waitForTimeout(400); // the readouts' region is said at most every 300 ms
  const text = await page.evaluate(() => document.getElementById('readouts').textContent);
  const m = /Potencial [^;]*/.exec(text);
  return m ? m[0] : '';
}

// With a keyboard and a mouse: F3 and F4 change the picture (and only the
// page's: the program's screen stays as it was), Shift-presses place the
// nearer probe and never reach the program, and the live region says the
// probes' values.
async function instrumentKeys(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, errors } = await open(context, '?mute=1');
  await waitMainScreen(page);
  await press(page, kDipoleKeys);
  const map = await screenMap(page);
  const plain = await shownPicture(page);
  const screen = await canvasPicture(page);
  await page.keyboard.press('F3');
  const vectorsOn = await instrumentsOn(page, 'vectors', true);
  const arrows = await shownPicture(page);
  const arrowChanges = screenDifferences(plain, arrows) || [];
  const grid = arrowsDrawn(arrowChanges);
  const sameScreen = differing(screen, await canvasPicture(page)) === 0;
  const pressed = await page.evaluate(() =>
    document.querySelector('#instrument-keys button[aria-pressed="true"]')?.textContent);
  check('F3: the field\'s arrows over most of the drawing area, none over the side panel, ' +
          'the program\'s screen unchanged, the F3 button pressed',
        vectorsOn && grid.share > 0.8 && grid.panel === 0 && sameScreen && pressed === 'F3',
        `${Math.round(grid.share * 100)} % of the grid's squares changed, ${grid.panel} pixels ` +
          `over the panel; screen ${sameScreen ? 'unchanged' : 'changed'}; pressed ${pressed}`);
  await page.screenshot({ path: path.join(outDir, 'instruments-arrows-1280x720.png') });
  await page.keyboard.press('F3');
  const vectorsOff = await instrumentsOn(page, 'vectors', false);
  const again = screenDifferences(plain, await shownPicture(page));
  check('F3 again: the picture is as it was without the arrows', vectorsOff && again && again.length === 0,
        again ? `${again.length} pixels differ` : 'the picture changed size');

  await page.keyboard.press('F4');
  const probesOn = await instrumentsOn(page, 'probes', true);
  const emptyText = await instrumentsText(page);
  const potential = await potentialSaid(page);
  const shiftClick = async (x, y) => {
    await page.keyboard.down('Shift');
    await page.mouse.click(map.x(x), map.y(y));
    await page.keyboard.up('Shift');
  };
  await shiftClick(220, 240);
  await shiftClick(320, 240);
  await page.waitForFunction(() => /B-A/.test(document.getElementById('instruments').textContent),
                             null, { timeout: 5000 }).catch(() => {});
  const text = await instrumentsText(page);
  const said = probesSaid(text);
  check('F4, then two Shift-presses: the live region says probe A\'s and B\'s potential, field ' +
          'and direction, their difference and distance, as Coulomb\'s law gives them',
        probesOn && emptyText === '' && probeAt(said.A, 220, 240) && probeAt(said.B, 320, 240) &&
          near(said.dv, dipoleAt(320, 240).v - dipoleAt(220, 240).v) && near(said.d, 100e-12),
        text);
  const beside = await instrumentsBesideBox(page);
  check('the probes\' values show as text in a margin beside the picture, white on black, ' +
          'a value a line at 14 CSS pixels or more, off the picture and the buttons',
        besidePlaced(beside) && beside.lines[0] === 'A' && beside.lines.includes('B-A') &&
          beside.lines.length === 11,
        JSON.stringify(beside));
  const afterPresses = await potentialSaid(page);
  check('the Shift-presses never reach the program: its potential readout stays as it was',
        potential !== '' && afterPresses === potential, `"${potential}", then "${afterPresses}"`);
  const withProbes = await shownPicture(page);
  await page.keyboard.press('F4');
  const probesOff = await instrumentsOn(page, 'probes', false);
  const without = await shownPicture(page);
  const probeChanges = screenDifferences(without, withProbes) || [];
  const hiddenText = await instrumentsBesideBox(page);
  check('F4 again hides the probes: the picture changes at A and at B, not at its top-left corner ' +
          '(the values are beside it), the live region is empty and shows nothing',
        probesOff && changedNear(probeChanges, 220, 240, 4) && changedNear(probeChanges, 320, 240, 4) &&
          !changedNear(probeChanges, 20, 15, 12) && (await instrumentsText(page)) === '' &&
          hiddenText.box.width <= 1,
        `${probeChanges.length} pixels differ; the region ${JSON.stringify(hiddenText.box)}`);
  await page.keyboard.press('F4');
  await instrumentsOn(page, 'probes', true);
  await shiftClick(228, 236);
  await page.waitForFunction((t) => document.getElementById('instruments').textContent !== t, text,
                             { timeout: 5000 }).catch(() => {});
  const moved = probesSaid(await instrumentsText(page));
  check('a Shift-press moves the nearer probe (A), and B stays',
        probeAt(moved.A, 228, 236) && probeAt(moved.B, 320, 240), await instrumentsText(page));
  const beforeRight = await potentialSaid(page);
  await page.mouse.click(map.x(330), map.y(250), { button: 'right' });
  await page.waitForFunction((t) => document.getElementById('instruments').textContent !== t,
                             await instrumentsText(page), { timeout: 5000 }).catch(() => {});
  const right = probesSaid(await instrumentsText(page));
  check('a press of the right button moves the nearer probe (B) and never reaches the program',
        probeAt(right.A, 228, 236) && probeAt(right.B, 330, 250) &&
          (await potentialSaid(page)) === beforeRight, await instrumentsText(page));
  await page.screenshot({ path: path.join(outDir, 'instruments-probes-1280x720.png') });
  const dipoleText = await instrumentsText(page);
  await press(page, ['Alt+D', 'Alt+E', 'Alt+H']);
  await page.waitForFunction((t) => document.getElementById('instruments').textContent !== t, dipoleText,
                             { timeout: 5000 }).catch(() => {});
  const other = probesSaid(await instrumentsText(page));
  check('another example: the probes\' values follow the new charges (HCl)',
        probeAt(other.A, 228, 236, 0, kHydrogenChlorideCharges) &&
          probeAt(other.B, 330, 250, 0, kHydrogenChlorideCharges), await instrumentsText(page));
  await page.mouse.click(map.x(228), map.y(236));
  const clicked = await potentialSaid(page);
  check('a press without Shift is the program\'s: its potential readout changes', clicked !== potential,
        `"${potential}", then "${clicked}"`);
  await leave(page, 'instruments with a mouse');
  check('no script errors in the page with the instruments', errors.length === 0, errors.join('; '));
  await context.close();
}

// The live region of the probes' values as the page shows it: its box, its
// lines as laid out, its letters' size and colours, and what it must keep off.
async function instrumentsBesideBox(page) {
  return page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const region = document.getElementById('instruments');
    const style = getComputedStyle(region);
    const p = FieldLabPage.picture();
    const d = window.devicePixelRatio;
    const tops = new Map();
    for (const span of region.querySelectorAll('span')) {
      const top = Math.round(span.getBoundingClientRect().top);
      tops.set(top, `${tops.get(top) || ''}${span.textContent}`.trim());
    }
    return {
      box: rect(region),
      lines: [...tops.keys()].sort((a, b) => a - b).map((t) => tops.get(t)),
      fontSize: parseFloat(style.fontSize),
      colour: style.color,
      ground: style.backgroundColor,
      clipped: style.clipPath !== 'none',
      picture: { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d },
      buttons: [...document.querySelectorAll('#instrument-keys button, #keys-show, #keys-share, .margin-button')]
        .filter((e) => !e.hidden && getComputedStyle(e).display !== 'none').map(rect),
      page: { width: window.innerWidth, height: window.innerHeight },
    };
  });
}

function besidePlaced(b) {
  const r = b.box;
  return !b.clipped && r.width > 100 && r.height > 100 && b.fontSize >= 14 &&
    b.colour === 'rgb(255, 255, 255)' && b.ground === 'rgb(0, 0, 0)' && !overlap(r, b.picture) &&
    b.buttons.length > 0 && b.buttons.every((o) => !overlap(r, o)) && r.x >= 0 && r.y >= 0 &&
    r.x + r.width <= b.page.width && r.y + r.height <= b.page.height;
}

// The instruments' buttons: at least 44 CSS pixels, on the page, off the
// picture, the on-screen keys and one another.
async function instrumentButtons(page) {
  return page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const p = FieldLabPage.picture();
    const d = window.devicePixelRatio;
    const keys = document.getElementById('keys');
    return {
      buttons: [...document.querySelectorAll('#instrument-keys button')].map(rect),
      picture: { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d },
      keys: keys.hidden ? null : rect(keys),
      caption: getComputedStyle(document.getElementById('lesson')).display === 'none' ? null
        : rect(document.getElementById('lesson')),
      others: ['keys-show', 'keys-share'].map((id) => document.getElementById(id))
        .filter((e) => !e.hidden)
        .concat([...document.querySelectorAll('.margin-button')]
          .filter((e) => getComputedStyle(e).display !== 'none'))
        .map(rect),
      page: { width: window.innerWidth, height: window.innerHeight },
    };
  });
}

function buttonsPlaced(b) {
  const all = [...b.buttons, ...b.others];
  if (b.caption && b.others.some((r) => overlap(r, b.caption))) return false;
  const clear = (r, i) => all.every((o, j) => j === i || !overlap(r, o)) && !overlap(r, b.picture) &&
    !(b.keys && overlap(r, b.keys)) && !(b.caption && overlap(r, b.caption)) && r.x >= 0 && r.y >= 0 && r.x + r.width <= b.page.width &&
    r.y + r.height <= b.page.height;
  return b.buttons.length === 3 && b.buttons.every((r, i) => r.width >= 44 && r.height >= 44 && clear(r, i));
}

// By touch alone: the buttons' places, F3 by a tap, and the "Sondas" mode, in
// which taps place the probes and never reach the program.
async function instrumentTouches(browser, name, viewport) {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000 });
  await waitMainScreen(page);
  const placed = await instrumentButtons(page);
  check(`${name}: the F3, F4 and Sondas buttons are 44 CSS pixels or more, off the picture and the keys`,
        buttonsPlaced(placed), JSON.stringify(placed.buttons.map((r) => [r.x, r.y, r.width, r.height].map(Math.round))));
  await tapKeys(page, alt('d', 'e', 'i'));
  const tapButton = async (label) => {
    const box = await page.locator('#instrument-keys button', { hasText: label }).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const plain = await shownPicture(page);
  await tapButton('F3');
  const vectorsOn = await instrumentsOn(page, 'vectors', true);
  const grid = arrowsDrawn(screenDifferences(plain, await shownPicture(page)) || []);
  await page.screenshot({ path: path.join(outDir, `instruments-${name.replace(/ /g, "-")}.png`) });
  await tapButton('F3');
  const vectorsOff = await instrumentsOn(page, 'vectors', false);
  check(`${name}: a tap on F3 shows the arrows, another hides them`,
        vectorsOn && grid.share > 0.8 && vectorsOff, `${Math.round(grid.share * 100)} % of the squares`);
  await tapButton('Sondas');
  const probesOn = await instrumentsOn(page, 'probes', true);
  const mode = () => page.evaluate(() =>
    [...document.querySelectorAll('#instrument-keys button')].map((b) => b.getAttribute('aria-pressed')).join());
  const modeOn = await mode();
  const screen = await canvasPicture(page);
  const before = await shownPicture(page);
  await page.touchscreen.tap((await screenMap(page)).x(220), (await screenMap(page)).y(240));
  await page.waitForFunction(() => /A /.test(document.getElementById('instruments').textContent), null,
                             { timeout: 5000 }).catch(() => {});
  const map = await screenMap(page);
  await page.touchscreen.tap(map.x(320), map.y(240));
  await page.waitForFunction(() => /B-A/.test(document.getElementById('instruments').textContent), null,
                             { timeout: 5000 }).catch(() => {});
  await page.waitForTimeout(300);
  const said = probesSaid(await instrumentsText(page));
  const changes = screenDifferences(before, await shownPicture(page)) || [];
  const untouched = differing(screen, await canvasPicture(page)) === 0;
  check(`${name}: "Sondas" shows the probes, and its taps place A and B (their values said) ` +
          'and never reach the program (its screen unchanged)',
        probesOn && modeOn === 'false,true,true' && probeAt(said.A, 220, 240, 1) &&
          probeAt(said.B, 320, 240, 1) && changedNear(changes, 220, 240, 4) && untouched,
        `${modeOn}; ${await instrumentsText(page)}; screen ${untouched ? 'unchanged' : 'changed'}`);
  await page.screenshot({ path: path.join(outDir, `instruments-probes-${name.replace(/ /g, "-")}.png`) });
  // No margin beside the picture is free for them: the picture shows the
  // values' panel at its top-left corner, and the text stays unseen.
  const unseen = await instrumentsBesideBox(page);
  check(`${name}: the probes' values are drawn over the picture's top-left corner, their text unseen`,
        unseen.clipped && unseen.box.width <= 1 && changedNear(changes, 20, 15, 12),
        JSON.stringify(unseen.box));
  await tapButton('Sondas');
  await page.waitForTimeout(200);
  await page.touchscreen.tap(map.x(420), map.y(300));
  await settle(page, 0, 300, 5000);
  const tapped = differing(screen, await canvasPicture(page)) > 0;
  await tapButton('F4');
  await instrumentsOn(page, 'probes', false);
  await tapButton('Sondas');
  await instrumentsOn(page, 'probes', true);
  await tapButton('F4');
  await instrumentsOn(page, 'probes', false);
  await page.waitForTimeout(200);
  const modeAfter = await mode();
  check(`${name}: out of the mode a tap is the program's again; hiding the probes ends the mode`,
        tapped && modeAfter === 'false,false,false', `${tapped ? 'the screen changed' : 'no change'}; ${modeAfter}`);
  check(`${name}: no script errors in the page`, errors.length === 0, errors.join('; '));
  await context.close();
}

// A lesson's instrument lines: shown, probes placed, a measure line in the caption.
async function instrumentLesson(browser) {
  const script = 'key alt+d alt+e alt+i\nshow vectors\nshow probes\nprobe 220 240\nprobe 320 240\n' +
    'measure 270 240\nwait 60000\n';
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await serveLesson(context, 'instruments-test.txt', script);
  const page = await context.newPage();
  await page.goto(new URL('index.html?mute=1&pace=50&script=lessons/instruments-test.txt', baseUrl).href,
                  { timeout: 15000 });
  const measured = await page.waitForFunction(
    () => /^measure 270 240: /.test(document.getElementById('caption').textContent), null,
    { timeout: 20000 }).then(() => true, () => false);
  const caption = await page.evaluate(() => document.getElementById('caption').textContent);
  const m = /V=(\S+) E=(\S+) angle=(\S+)$/.exec(caption);
  const mid = dipoleAt(270, 240);
  check('a lesson\'s measure line shows in its caption line (a live region), with the values ' +
          'Coulomb\'s law gives',
        measured && m && Number(m[1]) === 0 && near(Number(m[2]), mid.e) && m[3] === '0.0' &&
          (await page.evaluate(() => document.getElementById('caption').getAttribute('aria-live'))) === 'polite',
        caption);
  const said = probesSaid(await instrumentsText(page));
  const state = await page.evaluate(() => ({ ...document.getElementById('instruments').dataset,
                                            lesson: document.body.dataset.lesson }));
  check('a lesson\'s show and probe lines: the arrows and both probes shown, their values said, ' +
          'the lesson playing on',
        state.vectors === 'on' && state.probes === 'on' && probeAt(said.A, 220, 240) &&
          probeAt(said.B, 320, 240) && state.lesson === 'playing',
        `${JSON.stringify(state)}; ${await instrumentsText(page)}`);
  await context.close();
  // On a phone the caption line takes the margin below the picture: the
  // buttons keep a strip of their own.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const phone = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
    await phone.route('**/lessons/instruments-test.txt', (route) =>
      route.fulfill({ status: 200, contentType: 'text/plain', body: script }));
    const shown = await phone.newPage();
    await shown.goto(new URL('index.html?mute=1&pace=50&script=lessons/instruments-test.txt', baseUrl).href,
                     { timeout: 15000 });
    await shown.waitForFunction(() => /^measure /.test(document.getElementById('caption').textContent),
                                null, { timeout: 20000 }).catch(() => {});
    await shown.waitForTimeout(300);
    const placed = await instrumentButtons(shown);
    check(`${viewport.width} x ${viewport.height}, a lesson's caption shown: the buttons are off it, ` +
            'the picture and the keys',
          placed.caption !== null && buttonsPlaced(placed),
          JSON.stringify({ caption: placed.caption, buttons: placed.buttons, others: placed.others }));
    await phone.close();
  }
}

// The buttons' places where the page leaves them a strip or a margin.
async function instrumentPlaces(browser) {
  for (const [w, h] of [[1024, 768], [768, 1024], [1366, 768]]) {
    const context = await browser.newContext({ viewport: { width: w, height: h } });
    const { page } = await open(context, '?mute=1');
    await waitMainScreen(page);
    const placed = await instrumentButtons(page);
    check(`${w} x ${h} with a mouse: the instruments' buttons are 44 CSS pixels or more, off the picture`,
          buttonsPlaced(placed),
          JSON.stringify(placed.buttons.map((r) => [r.x, r.y, r.width, r.height].map(Math.round))));
    await context.close();
  }
}

// --- Recording a lesson, and the lessons' index --------------------------------------

// The lines of a recorded lesson that say what was done: no comments, no waits.
function doneLines(text) {
  return text.split('\n').filter((line) => line !== '' && !/^(#|wait )/.test(line));
}

// Those of a recording begun with the program under way, but for the move to
// where the pointer was, which it starts with (after an open line, if any):
// null without it.
function afterFirstMove(text) {
  const lines = doneLines(text);
  const at = lines.findIndex((line) => /^move \d+ \d+$/.test(line));
  return at >= 0 && lines.slice(0, at).every((line) => /^open /.test(line))
    ? [...lines.slice(0, at), ...lines.slice(at + 1)] : null;
}

// The text of a download, and its name.
async function downloaded(download) {
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: file ? fs.readFileSync(file) : Buffer.alloc(0) };
}

// A download the page offers within a bounded time, or null.
function nextDownload(page, ms = 10000) {
  return page.waitForEvent('download', { timeout: ms }).then(downloaded, () => null);
}

// "Gravar" records keys, a click, F12 and F2 as the window's --record writes
// them, each kept (in the tab's storage) as it comes; the program's end
// offers the lesson as a file; the file played headless writes F12's very
// picture and leaves with status 0, and played in the page ends on the picture
// the page showed.
async function recordedLesson(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const { page, errors } = await open(context, '?mute=1');
  await waitMainScreen(page);
  await page.click('#record');
  const on = await page.waitForFunction(() => document.body.dataset.recording === 'on', null,
                                        { timeout: 5000 }).then(() => true, () => false);
  const focus = await page.evaluate(() => document.activeElement && document.activeElement.id);
  check('Gravar starts a recording and leaves the keys with the picture',
        on && focus === 'screen' &&
          (await page.getAttribute('#record', 'aria-pressed')) === 'true', `focus on ${focus}`);
  await press(page, kDipoleKeys);
  await page.waitForTimeout(1300); // longer than the pace: a wait line
  await press(page, kFieldLineKeys, 1000, 30000);
  const map = await screenMap(page);
  let before = (await stats(page)).presents;
  await page.mouse.click(map.x(300), map.y(200));
  await settle(page, before, 300, 5000);
  const shown = await canvasPicture(page);
  const shotCame = nextDownload(page);
  await page.keyboard.press('F12');
  const shot = await shotCame;
  const saveCame = nextDownload(page);
  await page.keyboard.press('F2');
  const save = await saveCame;
  const kept = await page.evaluate(() => sessionStorage.getItem('fieldlab-recording') || '');
  check('while it records, F12 offers the screen as a PNG file and F2 the arrangement',
        shot !== null && /^fieldlab-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$/.test(shot.name) &&
          save !== null && /^fieldlab-[0-9-]+\.txt$/.test(save.name) &&
          /^fieldlab-arrangement 1$/m.test(save.bytes.toString()),
        `${shot && shot.name}, ${save && save.name}`);
  check('each line is kept in the tab\'s storage as it comes',
        save !== null && kept.split('\n').includes(`save ${save.name}`) && kept.includes('key alt+d'),
        kept.split('\n').slice(-3).join(' | '));
  const lessonCame = nextDownload(page);
  await leave(page, 'the recorded session');
  const lesson = await lessonCame;
  const text = lesson ? lesson.bytes.toString() : '';
  const wanted = [...kDipoleKeys, ...kFieldLineKeys].map((k) => `key ${k.toLowerCase()}`)
    .concat(['click 300 200', `shot ${shot && shot.name}`, `save ${save && save.name}`,
             'key alt+s', 'key alt+c']);
  check('the program\'s end offers the recorded lesson, the lines --record writes',
        lesson !== null && /^licao-.*\.txt$/.test(lesson.name) &&
          JSON.stringify(afterFirstMove(text)) === JSON.stringify(wanted),
        `${lesson && lesson.name}: ${doneLines(text).join(' | ')}`);
  const waits = text.split('\n').filter((l) => /^wait /.test(l));
  const pause = text.split('\n').slice(text.split('\n').indexOf('key alt+i') + 1)[0];
  check('a pause longer than the pace is a wait line, in steps of 100 ms',
        /^wait (1[2-9]00|[2-9][0-9]00|10000)$/.test(pause) && waits.every((l) => /^wait [1-9][0-9]*00$/.test(l)),
        waits.join(', '));
  check('the recording leaves the storage once offered, and the page no errors',
        (await page.evaluate(() => sessionStorage.getItem('fieldlab-recording'))) === null &&
          errors.length === 0, errors.join('; '));
  await page.close();

  if (desktop && shot && lesson) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-replay-'));
    try {
      fs.writeFileSync(path.join(dir, 'licao.txt'), text);
      let status = 0;
      try {
        execFileSync(desktop, ['--headless', '--script', 'licao.txt'],
                     { cwd: dir, timeout: 60000, stdio: ['ignore', 'ignore', 'pipe'] });
      } catch (e) {
        status = e.status === null ? -1 : e.status;
      }
      const file = path.join(dir, shot.name);
      const replayed = fs.existsSync(file) ? decodePng(fs.readFileSync(file)) : null;
      const n = replayed ? differing(replayed, decodePng(shot.bytes)) : -1;
      fs.writeFileSync(path.join(outDir, 'recorded-shot-page.png'), shot.bytes);
      const saved = path.join(dir, save.name);
      const same = fs.existsSync(saved) && fs.readFileSync(saved).equals(save.bytes);
      check('played headless, the recording writes F12\'s very picture and F2\'s very arrangement, ' +
            'and ends with status 0', status === 0 && n === 0 && same,
            `status ${status}, ${n} pixels differ, the arrangement ${same ? 'the same' : 'differs'}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }

  // Played in the page (but for its leaving keys): its shot and save lines are
  // passed over, and it ends on the picture the page showed before F12 (the
  // drawn pointer aside).
  if (lesson) {
    const played = doneLines(text).length > 2 ? text.replace(/key alt\+s\n(wait \d+\n)?key alt\+c\n$/, '') : '';
    await serveLesson(context, 'recorded.txt', played);
    const replay = await openLesson(context, '?mute=1&pace=50&script=lessons/recorded.txt');
    const ended = await replay.page.waitForFunction(() => document.body.dataset.lesson === 'ended', null,
                                                    { timeout: 60000 }).then(() => true, () => false);
    await replay.page.waitForTimeout(300);
    const got = await canvasPicture(replay.page);
    let n = 0;
    for (let y = 0; y < kScreen.h; ++y) {
      for (let x = 0; x < kScreen.w; ++x) {
        if (Math.abs(x - 300) <= kPointerReach && Math.abs(y - 200) <= kPointerReach) continue;
        if (at(got, x, y) !== at(shown, x, y)) n += 1;
      }
    }
    const passed = replay.said.filter((m) => /line passed over/.test(m)).length;
    check('played in the page, the recording ends on the picture the page showed',
          played !== text && ended && n === 0 && passed === 2, `${n} pixels differ; ${passed} lines passed over`);
    await replay.page.close();
  }
  await context.close();
}

// "Gravar" pressed again stops the recording and offers it; ?record=1 records
// from the start, and a page reloaded in the middle of a recording offers what
// it had kept.
async function recordingStops(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const { page } = await open(context, '?mute=1');
  await waitMainScreen(page);
  await page.click('#record');
  await page.waitForFunction(() => document.body.dataset.recording === 'on', null, { timeout: 5000 })
    .catch(() => {});
  await press(page, ['Alt+D', 'Escape']);
  const came = nextDownload(page);
  await page.click('#record');
  const first = await came;
  const off = await page.evaluate(() => document.body.dataset.recording === undefined &&
                                  document.getElementById('record').getAttribute('aria-pressed') === 'false');
  await press(page, ['Alt+O', 'Escape']); // not recorded any more
  const again = nextDownload(page, 1500);
  check('Gravar pressed again stops the recording and offers the lesson as a file',
        first !== null && off && JSON.stringify(afterFirstMove(first.bytes.toString())) ===
          JSON.stringify(['key alt+d', 'key esc']) && (await again) === null,
        first ? doneLines(first.bytes.toString()).join(' | ') : 'no download');
  await page.close();

  const recorded = await open(context, '?mute=1&record=1');
  await waitMainScreen(recorded.page);
  const onAtOnce = await recorded.page.evaluate(() => document.body.dataset.recording === 'on');
  await press(recorded.page, ['Alt+D', 'Alt+E']);
  const keptCame = nextDownload(recorded.page);
  await recorded.page.reload({ timeout: 15000 });
  const kept = await keptCame;
  check('?record=1 records from the start; reloaded half-way, the page offers what it kept',
        onAtOnce && kept !== null && JSON.stringify(doneLines(kept.bytes.toString())) ===
          JSON.stringify(['key alt+d', 'key alt+e']),
        kept ? `${kept.name}: ${doneLines(kept.bytes.toString()).join(' | ')}` : 'no download');
  await recorded.page.close();
  await context.close();
}

// Begun on charges of the user's (here the address's), a recording opens them
// first, from a file the page offers with it: played headless on a new
// program beside that file, it writes F12's very picture.
async function recordingOnCharges(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const { page, errors } = await open(context, `?mute=1&${kTypedAddress}`);
  await waitMainScreen(page);
  const startCame = nextDownload(page);
  await page.click('#record');
  const start = await startCame;
  await press(page, kFieldLineKeys, 1000, 30000);
  const shotCame = nextDownload(page);
  await page.keyboard.press('F12');
  const shot = await shotCame;
  const lessonCame = nextDownload(page);
  await leave(page, 'a recording begun on charges');
  const lesson = await lessonCame;
  const lines = lesson ? afterFirstMove(lesson.bytes.toString()) || [] : [];
  check('begun on charges, the recording first opens them from a file offered with it',
        start !== null && /^fieldlab-.*\.txt$/.test(start.name) && lines[0] === `open ${start.name}` &&
          /^charge \+?12 170 99$/m.test(start.bytes.toString()),
        `${start && start.name}: ${lines.join(' | ')}`);
  if (desktop && start && shot && lesson) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-replay-'));
    try {
      fs.writeFileSync(path.join(dir, 'licao.txt'), lesson.bytes);
      fs.writeFileSync(path.join(dir, start.name), start.bytes);
      let status = 0;
      try {
        execFileSync(desktop, ['--headless', '--script', 'licao.txt'],
                     { cwd: dir, timeout: 60000, stdio: ['ignore', 'ignore', 'pipe'] });
      } catch (e) {
        status = e.status === null ? -1 : e.status;
      }
      const file = path.join(dir, shot.name);
      const n = fs.existsSync(file) ? differing(decodePng(fs.readFileSync(file)), decodePng(shot.bytes)) : -1;
      fs.writeFileSync(path.join(outDir, 'charges-shot-page.png'), shot.bytes);
      if (fs.existsSync(file)) fs.copyFileSync(file, path.join(outDir, 'charges-shot-headless.png'));
      check('played headless on a new program, it writes F12\'s very picture, with status 0',
            status === 0 && n === 0, `status ${status}, ${n} pixels differ`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  check('no script errors in the page recording on charges', errors.length === 0, errors.join('; '));
  await context.close();
}

// "Gravar" and "Lições" in a margin of the page on a phone upright and on its
// side (the keys shown) and on a laptop: at least 44 CSS pixels, inside the
// page, clear of the picture, the keys and each other; "Lições" leads to the
// index, where a lesson picked plays.
async function lessonsLink(browser) {
  for (const [name, viewport, touch] of [['phone', { width: 390, height: 844 }, true],
    ['phone-sideways', { width: 844, height: 390 }, true],
    ['laptop', { width: 1280, height: 720 }, false]]) {
    const context = await browser.newContext({ viewport, hasTouch: touch, isMobile: touch });
    const { page, errors } = await open(context, '?mute=1');
    await waitMainScreen(page);
    await page.waitForTimeout(300);
    const seen = await page.evaluate(() => {
      const box = (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      };
      const shown = (e) => e && !e.hidden && getComputedStyle(e).display !== 'none';
      const p = FieldLabPage.picture();
      const d = window.devicePixelRatio;
      return {
        controls: ['record', 'lessons-link'].map((id) => document.getElementById(id)).filter(shown).map(box),
        others: [...document.querySelectorAll('#keys .key, #keys-show, #keys-share, #instrument-keys button')]
          .filter(shown).map(box),
        picture: { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d },
      };
    });
    const [record, link] = seen.controls;
    const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= viewport.width + 0.5 &&
      b.y + b.height <= viewport.height + 0.5;
    const clear = seen.controls.length === 2 && seen.controls.every((b) => b.width >= 44 && b.height >= 44 &&
      inside(b) && !overlap(b, seen.picture) && !seen.others.some((o) => overlap(b, o))) &&
      !overlap(record, link);
    await page.screenshot({ path: path.join(outDir, `controls-${name}.png`) });
    check(`${name}: Gravar and Lições are 44 px or more, in the page, clear of the picture and the keys`,
          clear, JSON.stringify(seen.controls) + ` picture ${JSON.stringify(seen.picture)}`);
    if (!touch) {
      // Enter on the focused link is the page's, not the program's.
      await page.focus('#lessons-link');
      await page.keyboard.press('Enter');
      const atIndex = await page.waitForURL(/\/lessons\/index\.html$/, { timeout: 10000 })
        .then(() => true, () => false);
      const text = await lessonText(context, 'dipolo.txt');
      await page.click('li a[href$="dipolo.txt"]').catch(() => {});
      const plays = await page.waitForFunction((c) => {
        const node = document.getElementById('caption');
        return node && node.textContent === c;
      }, captionsOf(text)[0], { timeout: 15000 }).then(() => true, () => false);
      check('Lições (Enter on it) leads to the lessons\' index, and a lesson picked there plays',
            atIndex && plays,
            page.url());
    }
    check(`no script errors in the ${name} page with Gravar and Lições`, errors.length === 0, errors.join('; '));
    await context.close();
  }
}

// --- Running it ----------------------------------------------------------------------

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-chromium-'));
let context = null;
let browser = null;
const deadline = watchdog('browser test', 360);
// The groups of checks; each takes the persistent context or a browser.
const kGroups = {
  road: async (c, b, cdp) => {
    await dipoleRoad(c(), cdp);
    await settingsFromAddress(c());
  },
  lessons: async (c) => lessons(c()),
  arrangements: async (c) => arrangements(c()),
  desktop: async (c) => {
    if (desktop) await sameAsDesktop(c());
  },
  touch: async (c, b) => {
    for (const [name, viewport] of kTouchViewports) await touchRoad(await b(), name, viewport);
    await keysWithAMouse(await b());
  },
  layouts: async (c, b) => layouts(await b()),
  instruments: async (c, b) => {
    await instrumentKeys(await b());
    await instrumentTouches(await b(), 'phone', { width: 390, height: 844 });
    await instrumentTouches(await b(), 'phone sideways', { width: 844, height: 390 });
    await instrumentLesson(await b());
    await instrumentPlaces(await b());
  },
  lessonpage: async (c, b) => {
    await lessonCaptions(await b());
    await lessonSteering(await b());
    await lessonOpens(await b());
    await lessonsIndex(await b());
  },
  recording: async (c, b) => {
    await recordedLesson(await b());
    await recordingStops(await b());
    await recordingOnCharges(await b());
    await lessonsLink(await b());
  },
};
try {
  if (group !== '' && kGroups[group] === undefined) throw new Error(`no group ${group}`);
  const executablePath = findBrowser();
  if (!check('Chromium is on PATH', executablePath !== '')) throw new Error('no browser');
  const launch = launchSettings(executablePath);
  context = await chromium.launchPersistentContext(profile, {
    ...launch,
    viewport: { width: 1280, height: 1024 },
    acceptDownloads: true,
    timeout: 30000,
  });
  context.setDefaultTimeout(20000);
  const sessions = new Map();
  const cdp = async (page, method, params = {}) => {
    if (!sessions.has(page)) sessions.set(page, await context.newCDPSession(page));
    return sessions.get(page).send(method, params);
  };
  for (const p of context.pages()) await p.close().catch(() => {});
  // Touch and the device pixel ratios need contexts of their own: a browser
  // without a persistent profile.
  const newBrowser = async () => {
    if (!browser) browser = await chromium.launch({ ...launch, timeout: 30000 });
    return browser;
  };
  for (const [name, run] of Object.entries(kGroups)) {
    if (group === '' || group === name) await run(() => context, newBrowser, cdp);
  }
} catch (e) {
  check('the browser test ran to its end', false, e.message.split('\n')[0]);
} finally {
  if (context) await context.close().catch(() => {});
  if (browser) await browser.close().catch(() => {});
  fs.rmSync(profile, { recursive: true, force: true });
  clearTimeout(deadline);
}
console.log(`pictures in ${outDir}`);
console.log(summary());
process.exit(results.failed === 0 ? 0 : 1);
