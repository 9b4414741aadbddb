// SPDX-License-Identifier: MIT
// Times the drawings of the examples in the web page, in Debian's Chromium
// (headless, through the playwright-core that tests/web installs): for each
// example, its field lines and its map, each in a fresh page, RUNS times, and
// prints the median. A measurement, not a test: it prints figures and asserts
// nothing. The time runs from the key that closes the drawings panel to the
// last picture the page presents, so it includes the button's 200 ms pause.
//
//   node tools/page_timing.mjs --url http://127.0.0.1:PORT/ [--runs 5]
// (tools/measure-web.sh serves a build and runs it.)
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const baseUrl = option('--url', '');
const runs = Number(option('--runs', '5'));
if (!baseUrl) {
  console.error('usage: node tools/page_timing.mjs --url URL [--runs N]');
  process.exit(2);
}

const examples = [['dipole', 'Alt+I'], ['hcl', 'Alt+H'], ['four', 'Alt+Q'], ['capacitor', 'Alt+C']];
const drawings = [['lines', 'Alt+L'], ['map', 'Alt+E']];

async function stats(page) {
  return page.evaluate(() => ({ ...FieldLabPage.stats, now: performance.now() }));
}

// Until the program has presented since `since` and then nothing for quietMs.
async function settle(page, since, quietMs) {
  await page
    .waitForFunction((n) => FieldLabPage.stats.presents > n, since, { timeout: 3000, polling: 10 })
    .catch(() => {});
  await page.waitForFunction(
    (quiet) => performance.now() - FieldLabPage.stats.lastPresentMs > quiet,
    quietMs, { timeout: 120000, polling: 20 });
}

async function press(page, key, quietMs = 250) {
  const before = (await stats(page)).presents;
  await page.keyboard.press(key);
  await settle(page, before, quietMs);
}

async function timeOnce(context, exampleKey, drawingKey) {
  const page = await context.newPage();
  await page.goto(new URL('index.html?mute=1&mouse=0', baseUrl).href, { timeout: 15000 });
  await page.waitForFunction(() => document.body.dataset.state === 'running' ||
                                   FieldLabPage.stats.presents > 0, null, { timeout: 20000 });
  await settle(page, 0, 300);
  for (const key of ['Alt+D', 'Alt+E', exampleKey, 'Alt+O', 'Alt+G', drawingKey]) {
    await press(page, key);
  }
  const before = await stats(page);
  await page.keyboard.press('Alt+O');
  await settle(page, before.presents, 1000);
  const after = await stats(page);
  await page.close();
  return after.lastPresentMs - before.now;
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-timing-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
  headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
  viewport: { width: 1280, height: 1024 },
});
try {
  for (const [example, exampleKey] of examples) {
    for (const [drawing, drawingKey] of drawings) {
      const times = [];
      for (let i = 0; i < runs; ++i) times.push(await timeOnce(context, exampleKey, drawingKey));
      console.log(`${example} ${drawing}: ${median(times).toFixed(0)} ms (median of ${runs}: ` +
                  `${times.map((t) => t.toFixed(0)).join(' ')})`);
    }
  }
} finally {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
