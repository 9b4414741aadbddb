// SPDX-License-Identifier: MIT
// FieldLab's page as an app, and on tablets and phones, in Debian's Chromium
// (headless, driven by Playwright). Started by run.sh --test offline_test.mjs,
// which builds the page; this test serves copies of the site itself with
// tools/serve-web.py, so that it can stop the server and change the files.
//
//   node offline_test.mjs --site SITE_FOLDER [--only GROUP,...]
//   (FIELDLAB_SERVER_LOG=1 in the environment shows the servers' requests)
//
// Checks: the page is installable (Chromium's installability check finds no
// error); after one visit it reloads with the server stopped, its "Lições"
// leads to the lessons' index, and it plays a lesson; a new build is taken at the next visit, its cache named by its
// version; the page of one file runs from file:// alone in a folder, a lesson
// inside it, and its "Lições" lists the lessons it holds; a download of fieldlab.wasm, fieldlab.js or page.js that fails or
// stalls ends in a message and a button that tries again; F2 after a lesson
// shares the arrangement only; no button over the picture at 390 x 844,
// 844 x 390, 1024 x 768 and 768 x 1024, with the keys shown and hidden, and
// every button (and link) at least 44 CSS pixels; a wrong address value said in
// Portuguese, in a box that scrolls; the readouts' live region after a click
// and during a lesson; Tab from the picture to the page's buttons, with a
// focus ring, and back; the browser's pointer over the black bars.
//
// Prints one line per check, the offline reload's time, and "N checks passed,
// M failed" last; exits non-zero when a check failed. Every wait is bounded.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { check, findBrowser, launchSettings, measure, option, results, summary, watchdog } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const kServer = path.join(root, 'tools', 'serve-web.py');
const kSiteTool = path.join(root, 'tools', 'web-site.py');
const kSidePanel = { x: 600, y: 150 };
const kGrey = 0xaaaaaa;

const site = option('--site', '');
const only = option('--only', ''); // names of the groups below, to run only those
function group(name) {
  return only === '' || only.split(',').includes(name);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-offline-'));


// --- A server of our own, over a copy of the site ---------------------------------

function copySite(name) {
  const folder = path.join(scratch, name);
  fs.cpSync(site, folder, { recursive: true });
  return folder;
}

async function serve(folder) {
  const server = spawn('python3', ['-u', kServer, folder, '--port', '0'],
                       { stdio: ['ignore', 'pipe', process.env.FIELDLAB_SERVER_LOG ? 'inherit' : 'ignore'] });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('serve-web.py did not start')), 10000);
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /(http:\/\/[0-9.]+:[0-9]+\/)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    server.on('exit', () => reject(new Error('serve-web.py ended')));
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (server.exitCode !== null) return resolve();
      server.on('exit', resolve);
      server.kill();
    }),
  };
}

// --- The page -----------------------------------------------------------------------

async function settled(page, quietMs = 300, timeoutMs = 10000) {
  await page.waitForFunction(
    (quiet) => FieldLabPage.stats.presents > 0 &&
      performance.now() - FieldLabPage.stats.lastPresentMs > quiet,
    quietMs, { timeout: timeoutMs, polling: 50 });
}

async function mainScreen(page, timeout = 20000) {
  return page.waitForFunction(
    ({ x, y, face }) => {
      if (typeof FieldLabPage === 'undefined') return false;
      const canvas = FieldLabPage.framebuffer;
      if (canvas.width !== 640) return false;
      const p = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
      return ((p[0] << 16) | (p[1] << 8) | p[2]) === face;
    },
    { ...kSidePanel, face: kGrey },
    { timeout, polling: 50 },
  ).then(() => true).catch(() => false);
}

async function lessonEnds(page, timeout = 30000) {
  return page.waitForFunction(() => document.body.dataset.lesson === 'ended', null,
                              { timeout, polling: 50 }).then(() => true).catch(() => false);
}

// Polls an async function in the page until it gives something truthy (or
// null at the timeout): waitForFunction takes a promise itself as truthy.
async function poll(page, fn, arg, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const value = await page.evaluate(fn, arg).catch(() => null);
    if (value) return value;
    await page.waitForTimeout(100);
  }
  return null;
}

function errorsOf(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return errors;
}

// In CSS pixels.
async function pictureRect(page) {
  return page.evaluate(() => {
    const p = FieldLabPage.picture();
    const d = window.devicePixelRatio;
    return { x: p.x / d, y: p.y / d, width: p.width / d, height: p.height / d };
  });
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every button the page shows (and link, which looks like one), with its box in CSS pixels.
async function shownButtons(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('button, a[href]')).filter((b) => {
    const r = b.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(b).visibility !== 'hidden';
  }).map((b) => {
    const r = b.getBoundingClientRect();
    return { name: b.id || b.dataset.key || b.textContent, x: r.x, y: r.y, width: r.width,
             height: r.height };
  }));
}

// --- Installable, and offline after one visit ---------------------------------------

async function installableAndOffline(context, cdp) {
  const folder = copySite('visited');
  const server = await serve(folder);
  const page = await context.newPage();
  const errors = errorsOf(page);
  await page.goto(new URL('index.html', server.url).href, { timeout: 15000 });
  const drawn = await mainScreen(page);
  check('the page served over HTTP draws its main screen', drawn);
  const controlled = await poll(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && registration.active && registration.active.state === 'activated' &&
      (await caches.keys()).length === 1;
  }, null, 20000);
  const caches = await page.evaluate(async () => {
    const names = await caches.keys();
    const kept = names.length === 1 ? (await (await caches.open(names[0])).keys()) : [];
    return { names, kept: kept.map((r) => new URL(r.url).pathname) };
  });
  const wanted = ['/', '/page.js', '/touch.js', '/touch.css', '/fieldlab.js', '/fieldlab.wasm',
                  '/manifest.webmanifest', '/icon.svg', '/lessons/dipolo.txt',
                  '/lessons/carga-livre.txt'];
  check('after one visit the service worker keeps the site and its lessons in one cache ' +
        'named by the version',
        controlled && caches.names.length === 1 && /^fieldlab-[0-9a-f]{16}$/.test(caches.names[0]) &&
          wanted.every((p) => caches.kept.includes(p)),
        `${caches.names.join(', ')}: ${caches.kept.join(' ')}`);

  const { installabilityErrors } = await cdp(page, 'Page.getInstallabilityErrors');
  // The check itself finds what is missing: a page with no manifest.
  const bare = await context.newPage();
  await bare.goto(new URL('lessons/dipolo.txt', server.url).href, { timeout: 15000 });
  const { installabilityErrors: bareErrors } = await cdp(bare, 'Page.getInstallabilityErrors');
  await bare.close();
  check('Chromium finds the page installable (and a file of the site without the manifest not)',
        installabilityErrors.length === 0 && bareErrors.length > 0,
        installabilityErrors.map((e) => e.errorId).join(', ') + ' / ' +
          bareErrors.map((e) => e.errorId).join(', '));
  const manifest = await (await page.request.get(new URL('manifest.webmanifest', server.url).href))
    .json();
  check('the manifest names the app, its icon and colours, and shows it full screen',
        manifest.name === 'FieldLab' && ['fullscreen', 'standalone'].includes(manifest.display) &&
          manifest.icons.length > 0 && manifest.background_color === '#000000',
        JSON.stringify(manifest).slice(0, 120));

  // The server gone: the page and a lesson from the cache.
  await server.stop();
  const started = Date.now();
  await page.reload({ timeout: 15000 });
  const again = await mainScreen(page);
  const reloadMs = Date.now() - started;
  check('with the server stopped the page reloads and draws its main screen', again);
  measure(`offline reload to the main screen: ${reloadMs} ms`);
  // "Lições" and the index it leads to, from the cache.
  await page.click('#lessons-link').catch(() => {});
  const index = await page.waitForFunction(() => /\/lessons\/index\.html$/.test(window.location.pathname) &&
                                           document.querySelectorAll('li a').length >= 2, null,
                                           { timeout: 10000 }).then(() => true, () => false);
  check('with the server stopped Lições leads to the lessons\' index', index, page.url());
  await page.goto(new URL('index.html?script=lessons/dipolo.txt&pace=0&mute=1', server.url).href,
                  { timeout: 15000 });
  const played = await lessonEnds(page);
  check('with the server stopped a lesson of the program plays to its end', played,
        await page.evaluate(() => document.getElementById('status').textContent));
  check('no script errors in the page offline', errors.length === 0, errors.join('; '));
  await page.close();
}

// A new build in the same place: its service worker keeps it in a new cache at
// the next visit and drops the old one; the visit after shows it.
async function newVersion(context) {
  const folder = copySite('updated');
  const server = await serve(folder);
  const address = new URL('index.html?mute=1', server.url).href;
  const page = await context.newPage();
  const cacheNames = () => page.evaluate(() => caches.keys());
  await page.goto(address, { timeout: 15000 });
  await mainScreen(page);
  const first = (await poll(page, async () => {
    const names = await caches.keys();
    const registration = await navigator.serviceWorker.getRegistration();
    return names.length === 1 && registration?.active?.state === 'activated' ? names : null;
  }, null, 20000)) || [];

  const index = path.join(folder, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>FieldLab</title>',
                                                                 '<title>FieldLab 2</title>'));
  const files = /var kFiles = \[(.*)\];/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1]
    .split(',').map((f) => JSON.parse(f.trim())).map((f) => (f === './' ? 'index.html' : f));
  execFileSync('python3', [kSiteTool, 'service-worker', folder, path.join(root, 'web', 'sw.js'),
                           ...files]);
  for (const copy of ['index.html.gz', 'index.html.br', 'sw.js.gz', 'sw.js.br']) {
    fs.rmSync(path.join(folder, copy), { force: true });
  }

  await page.goto(address, { timeout: 15000 });
  const oldShown = await page.title();
  const second = (await poll(page, async (old) => {
    const names = await caches.keys();
    const registration = await navigator.serviceWorker.getRegistration();
    return names.length === 1 && names[0] !== old && registration?.active?.state === 'activated'
      ? names : null;
  }, first[0], 20000)) || (await cacheNames());
  await page.goto(address, { timeout: 15000 });
  const newShown = await page.title();
  check('a new build is kept at the next visit, in a cache of its new version, the old one dropped',
        first.length === 1 && second.length === 1 && second[0] !== first[0] &&
          oldShown === 'FieldLab' && newShown === 'FieldLab 2',
        `${first} then ${second}; titles "${oldShown}", "${newShown}"`);
  await page.close();
  await server.stop();
}

// --- The page of one file -----------------------------------------------------------

async function oneFile(browser) {
  const alone = path.join(scratch, 'stick');
  fs.mkdirSync(alone);
  const file = path.join(alone, 'fieldlab-offline.html');
  fs.copyFileSync(path.join(site, 'fieldlab-offline.html'), file);
  const size = fs.statSync(file).size;
  measure(`the page of one file: ${size} bytes`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 1024 } });
  const page = await context.newPage();
  const errors = errorsOf(page);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const url = pathToFileURL(file).href;
  await page.goto(url + '?mute=1', { timeout: 15000 });
  const drawn = await mainScreen(page);
  check('the page of one file, alone in a folder, runs from file://', drawn,
        await page.evaluate(() => document.getElementById('status').textContent));
  // No index beside it: "Lições" lists the lessons it holds, by their first lines.
  await page.click('#lessons-link');
  const listed = await page.evaluate(() => [...document.querySelectorAll('#lessons-list a')]
    .map((l) => ({ href: l.getAttribute('href'), title: l.textContent })));
  const dipole = fs.readFileSync(path.join(site, 'lessons', 'dipolo.txt'), 'utf8');
  const title = dipole.split('\n')[0].replace(/^#\s*/, '').trim();
  const caption = dipole.split('\n').find((l) => /^say\s/.test(l)).slice(3).trim();
  const wanted = fs.readdirSync(path.join(site, 'lessons')).filter((n) => n.endsWith('.txt')).length;
  await page.click('#lessons-list a[href$="dipolo.txt"]').catch(() => {});
  const picked = await page.waitForFunction((c) => document.getElementById('caption').textContent === c,
                                            caption, { timeout: 15000 }).then(() => true, () => false);
  check('in the page of one file, Lições lists the lessons it holds, and one picked plays',
        listed.length === wanted && picked &&
          listed.some((l) => l.href === '?script=lessons/dipolo.txt' && l.title === title),
        JSON.stringify(listed));
  await page.goto(url + '?script=lessons/dipolo.txt&pace=0&mute=1', { timeout: 15000 });
  const played = await lessonEnds(page);
  const others = requests.filter((r) => !r.startsWith(url) && !r.startsWith('data:'));
  check('the page of one file plays the lesson it holds, and asks for no other file',
        played && others.length === 0,
        `lesson ${await page.evaluate(() => document.body.dataset.lesson)}; ${others.join(' ')}`);
  check('no script errors in the page of one file', errors.length === 0, errors.join('; '));
  await context.close();
}

// --- A failed download --------------------------------------------------------------

async function failedDownloads(browser, baseUrl) {
  const cases = [
    ['fieldlab.wasm', 'abort'],
    ['fieldlab.js', 'abort'],
    ['page.js', 'abort'],
    ['fieldlab.wasm', 404],
    ['fieldlab.wasm', 'stall'],
    ['fieldlab.js', 'stall'],
    ['page.js', 'stall'],
  ];
  for (const [file, how] of cases) {
    // No service worker: the files come from the server each time.
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    let broken = true;
    await page.route(`**/${file}`, (route) => {
      if (!broken) return route.continue();
      if (how === 'abort') return route.abort('connectionreset');
      if (how === 404) return route.fulfill({ status: 404, body: 'not here' });
      return undefined; // stalled: never answered
    });
    const started = Date.now();
    await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000,
                                                                   waitUntil: 'commit' });
    const failedState = await page
      .waitForFunction(() => document.body.dataset.state === 'failed', null,
                       { timeout: 15000, polling: 50 })
      .then(() => true).catch(() => false);
    const ms = Date.now() - started;
    const said = await page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      retry: !!document.querySelector('#status button'),
    }));
    check(`${file} ${how === 'stall' ? 'stalled' : how === 404 ? 'not found' : 'cut off'}: ` +
          'the page says so in Portuguese with a button to try again',
          failedState && ms < (how === 'stall' ? 14000 : 4000) &&
            said.text.startsWith(`Não foi possível descarregar ${file}.`) && said.retry,
          `${ms} ms: ${said.text}`);
    if (how === 'abort' && file === 'fieldlab.wasm') {
      broken = false;
      await page.click('#status button');
      check('fieldlab.wasm: trying again once it can be downloaded starts the program',
            await mainScreen(page));
    }
    await context.close();
  }
}

// --- F2 after a lesson --------------------------------------------------------------

async function shareAfterLesson(context, baseUrl) {
  const page = await context.newPage();
  await page.goto(new URL('index.html?mute=1&script=lessons/dipolo.txt&pace=0', baseUrl).href,
                  { timeout: 15000 });
  const played = await lessonEnds(page);
  await settled(page);
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                         page.keyboard.press('F2')]);
  const address = new URL(page.url());
  const names = [...address.searchParams.keys()];
  check('F2 after a lesson shares the arrangement only: no script= or pace=, the settings kept',
        played && download !== undefined && !names.includes('script') && !names.includes('pace') &&
          names.includes('charges') && address.searchParams.get('mute') === '1',
        address.search);
  await page.close();
  // The shared address shows the arrangement, and plays nothing.
  const shared = await context.newPage();
  await shared.goto(address.href, { timeout: 15000 });
  const drawn = await mainScreen(shared);
  check('the shared address opens the arrangement with no lesson',
        drawn && (await shared.evaluate(() => document.body.dataset.lesson)) === undefined);
  await shared.close();
}

// --- Buttons and the picture --------------------------------------------------------

const kSizes = [[390, 844], [844, 390], [1024, 768], [768, 1024]];

async function buttonsBesideThePicture(browser, baseUrl) {
  for (const [width, height] of kSizes) {
    for (const touch of [true, false]) {
      const context = await browser.newContext({ viewport: { width, height }, hasTouch: touch,
                                                 isMobile: touch, serviceWorkers: 'block' });
      const page = await context.newPage();
      await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000 });
      await mainScreen(page);
      for (const keys of [true, false]) {
        await page.evaluate((on) => FieldLabTouch.setShown(on), keys);
        await page.waitForTimeout(200);
        const picture = await pictureRect(page);
        const buttons = await shownButtons(page);
        const over = buttons.filter((b) => overlaps(b, picture));
        const small = buttons.filter((b) => b.width < 44 || b.height < 44);
        const named = buttons.filter((b) => ['keys-show', 'keys-share'].includes(b.name));
        check(`${width} x ${height}${touch ? ', touch' : ''}, keys ${keys ? 'shown' : 'hidden'}: ` +
              'no button over the picture, each at least 44 px',
              named.length === 1 && over.length === 0 && small.length === 0 && picture.width > 0,
              `picture ${Math.round(picture.x)},${Math.round(picture.y)} ` +
              `${Math.round(picture.width)} x ${Math.round(picture.height)}; over it: ` +
              `${over.map((b) => b.name).join(' ')}; small: ${small.map((b) => b.name).join(' ')}`);
      }
      // A tap on the drawing's corner is a press there, not a download.
      const picture = await pictureRect(page);
      let downloads = 0;
      page.on('download', () => { downloads += 1; });
      const scale = picture.width / 640;
      const hit = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id,
                                      { x: picture.x + 15 * scale, y: picture.y + 12 * scale });
      check(`${width} x ${height}${touch ? ', touch' : ''}: the picture's (15, 12) is the canvas`,
            hit === 'screen' && downloads === 0, hit);
      await context.close();
    }
  }
}

// --- What the address says wrong ----------------------------------------------------

async function wrongAddress(browser, baseUrl) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             serviceWorkers: 'block' });
  const cases = [
    ['?display=xyz', 'display=xyz: vga, ega, cga ou herc'],
    ['?scale=0', 'scale=0: um número inteiro de 1 a 16'],
    ['?script=lessons/dipolo.txt&pace=fast', 'pace=fast: milissegundos'],
    ['?mouse=talvez', 'mouse=talvez: 0 ou 1'],
  ];
  for (const [query, words] of cases) {
    const page = await context.newPage();
    await page.goto(new URL('index.html' + query, baseUrl).href, { timeout: 15000 });
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null,
                               { timeout: 10000 }).catch(() => {});
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    const lines = text.split('\n');
    check(`${query}: said in Portuguese in two lines, no usage`,
          lines.length === 2 && lines[0] === 'Definições erradas no endereço da página:' &&
            lines[1].startsWith(words) && !/usage|bad value|option/i.test(text), text);
    await page.close();
  }
  // Many at once: the box scrolls, its first line in view.
  const many = Array.from({ length: 40 }, (_, i) => `wrong${i}=1`).join('&');
  const page = await context.newPage();
  await page.goto(new URL(`index.html?${many}`, baseUrl).href, { timeout: 15000 });
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null,
                             { timeout: 10000 }).catch(() => {});
  const box = await page.evaluate(() => {
    const s = document.getElementById('status');
    const range = document.createRange();
    range.setStart(s.firstChild, 0);
    range.setEnd(s.firstChild, 5);
    const first = range.getBoundingClientRect().top;
    const before = s.scrollTop;
    s.scrollTop = s.scrollHeight;
    return { first, scrolls: s.scrollTop > before,
             overflow: getComputedStyle(s).overflowY };
  });
  check('a message longer than the page scrolls, its first line in view at the top',
        box.first >= 0 && box.scrolls && box.overflow === 'auto', JSON.stringify(box));
  await page.close();
  await context.close();
}

// --- Accessibility ------------------------------------------------------------------

// What the readouts say: the potential once a click showed it, the coordinates
// once the pointer was over the drawing.
const kSaid = /^(Potencial -?\d\.\dE[+-]\d\d V)?(; )?(coordenadas x \d+, y \d+ \(x1E-12 m\))?$/;

async function liveRegion(context, baseUrl) {
  const page = await context.newPage();
  await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000 });
  await mainScreen(page);
  await settled(page);
  const label = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = document.getElementById('readouts');
    return { label: c.getAttribute('aria-label') || '', live: r.getAttribute('aria-live') };
  });
  check('the picture has a label, the readouts a live region',
        label.label.startsWith('FieldLab') && label.live === 'polite', JSON.stringify(label));
  // The dipole, then a click left of its positive charge at (170, 240).
  for (const key of ['Alt+D', 'Alt+E', 'Alt+I']) {
    const before = await page.evaluate(() => FieldLabPage.stats.presents);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => FieldLabPage.stats.presents > n, before,
                               { timeout: 3000, polling: 20 }).catch(() => {});
    await settled(page, 250);
  }
  const picture = await pictureRect(page);
  const scale = picture.width / 640;
  // The pointer there first, as a hand moves it: the program reads it between events.
  await page.mouse.move(picture.x + 160.5 * scale, picture.y + 240.5 * scale);
  await page.waitForTimeout(300);
  await page.mouse.down();
  await page.waitForTimeout(100);
  await page.mouse.up();
  const said = await page
    .waitForFunction(() => /^Potencial [^0]/.test(document.getElementById('readouts').textContent) &&
                       document.getElementById('readouts').textContent, null,
                     { timeout: 5000, polling: 50 })
    .then((h) => h.jsonValue())
    .catch(() => page.evaluate(() => document.getElementById('readouts').textContent));
  check('after a click the live region says the potential and the coordinates shown',
        said === 'Potencial 2.1E+03 V; coordenadas x 160, y 239 (x1E-12 m)', said);
  await page.close();

  // During a lesson: what the readouts show as the lesson moves the pointer.
  const lesson = await context.newPage();
  await lesson.goto(new URL('index.html?mute=1&script=lessons/dipolo.txt&pace=150', baseUrl).href,
                    { timeout: 15000 });
  const texts = new Set();
  const until = Date.now() + 20000;
  while (Date.now() < until && texts.size < 3) {
    const t = await lesson.evaluate(() => document.getElementById('readouts').textContent);
    if (t) texts.add(t);
    if ((await lesson.evaluate(() => document.body.dataset.lesson)) !== 'playing') break;
    await lesson.waitForTimeout(100);
  }
  const all = [...texts];
  check('during a lesson the live region follows the readouts',
        all.length >= 2 && all.some((t) => t.startsWith('Potencial')) &&
          all.every((t) => kSaid.test(t)),
        all.join(' | '));
  await lesson.close();
}

async function tabOrder(context, baseUrl) {
  const page = await context.newPage();
  await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000 });
  await mainScreen(page);
  await settled(page);
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return { id: e ? e.id || e.tagName : '', outline: e ? getComputedStyle(e).outlineStyle : '' };
  });
  const start = await focused();
  const seen = [];
  for (let i = 0; i < 12; ++i) {
    await page.keyboard.press('Tab');
    seen.push(await focused());
    if (seen[seen.length - 1].id === 'screen') break;
  }
  // Past the last button the focus leaves the document (BODY) before it comes round.
  const buttons = seen.slice(0, -1).filter((f) => f.id !== 'BODY');
  check('Tab goes from the picture to the page\'s buttons (the keys\', the instruments\', Gravar, ' +
          'Lições), each with a focus ring, and back',
        start.id === 'screen' &&
          buttons.map((f) => f.id).join() === 'keys-show,key-f3,key-f4,probe-mode,record,lessons-link' &&
          buttons.every((f) => f.outline !== 'none') && seen[seen.length - 1].id === 'screen',
        [start, ...seen].map((f) => `${f.id}(${f.outline})`).join(' > '));
  // Enter on the focused button is the button's, not the program's.
  await page.focus('#keys-show');
  await page.keyboard.press('Enter');
  const shown = await page.evaluate(() => FieldLabTouch.shown());
  check('Enter on the focused button shows the on-screen keys', shown);
  await page.close();
}

async function pointerOverBars(context, baseUrl) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto(new URL('index.html?mute=1', baseUrl).href, { timeout: 15000 });
  await mainScreen(page);
  const picture = await pictureRect(page);
  const cursorAt = async (x, y) => {
    await page.mouse.move(x, y);
    await page.waitForTimeout(50);
    return page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
  };
  const bar = await cursorAt(picture.x / 2, 300);
  const over = await cursorAt(picture.x + picture.width / 2, 300);
  check('the browser\'s pointer shows over the black bars, the program\'s over the picture',
        bar !== 'none' && over === 'none', `bars: ${bar}, picture: ${over}`);
  await page.close();
}

// --- Running it ---------------------------------------------------------------------

let context = null;
let browser = null;
let server = null;
const deadline = watchdog('offline test', 360);
try {
  if (!check('the site was built', site !== '' && fs.existsSync(path.join(site, 'index.html')),
             site)) {
    throw new Error('no site');
  }
  const executablePath = findBrowser();
  if (!check('Chromium is on PATH', executablePath !== '')) throw new Error('no browser');
  const launch = launchSettings(executablePath);
  // A profile of its own, as a browser that installs apps has.
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    ...launch, viewport: { width: 1280, height: 1024 }, acceptDownloads: true, timeout: 30000,
  });
  context.setDefaultTimeout(20000);
  const sessions = new Map();
  const cdp = async (page, method, params = {}) => {
    if (!sessions.has(page)) sessions.set(page, await context.newCDPSession(page));
    return sessions.get(page).send(method, params);
  };
  for (const p of context.pages()) await p.close().catch(() => {});
  if (group('offline')) await installableAndOffline(context, cdp);
  if (group('version')) await newVersion(context);
  await context.close();
  context = null;

  server = await serve(copySite('served'));
  browser = await chromium.launch({ ...launch, timeout: 30000 });
  const plain = await browser.newContext({ viewport: { width: 1280, height: 1024 },
                                           acceptDownloads: true, serviceWorkers: 'block' });
  plain.setDefaultTimeout(20000);
  if (group('onefile')) await oneFile(browser);
  if (group('failed')) await failedDownloads(browser, server.url);
  if (group('share')) await shareAfterLesson(plain, server.url);
  if (group('buttons')) await buttonsBesideThePicture(browser, server.url);
  if (group('address')) await wrongAddress(browser, server.url);
  if (group('live')) await liveRegion(plain, server.url);
  if (group('tab')) await tabOrder(plain, server.url);
  if (group('pointer')) await pointerOverBars(plain, server.url);
} catch (e) {
  check('the offline test ran to its end', false, e.message.split('\n')[0]);
} finally {
  if (context) await context.close().catch(() => {});
  if (browser) await browser.close().catch(() => {});
  if (server) await server.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
  clearTimeout(deadline);
}
console.log(summary());
process.exit(results.failed === 0 ? 0 : 1);
