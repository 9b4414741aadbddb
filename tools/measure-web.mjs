// SPDX-License-Identifier: MIT
// The web page's figures, measured in Debian's Chromium (headless) through
// playwright-core: started by tools/measure-web.sh, which builds the page and
// serves it.
//
//   node tools/measure-web.mjs --url URL [--runs N] [--span SECONDS] [--warm-up SECONDS]
//                              [--latency MS --kbps KBITS] [--query ?SETTINGS]
//
// Each run starts a fresh browser, opens the page and measures:
//  - the bytes the page's files took on the wire (their bodies as sent, from
//    the browser's resource timing) and the requests for fieldlab.wasm;
//  - the time from navigation to the first present (the main screen);
//  - the CPU of all the browser's processes while the page waits on its main
//    screen, before any key and again after Alt+D, Esc (the data menu opened and
//    closed, with their chirps: the first key starts the page's sound).
// With --latency and --kbps the browser's network is slowed to that round trip
// and bandwidth (only the time to the first screen is measured then).
// Prints each run and the medians. A measurement, not a test: it asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(
  path.join(root, 'tests/web/node_modules/playwright-core/index.mjs'));

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const url = option('--url', '');
const query = option('--query', ''); // settings in the page's address: ?mute=1
const runs = Number(option('--runs', '5'));
const span = Number(option('--span', '10'));
const warmUp = Number(option('--warm-up', '3'));
const latency = Number(option('--latency', '0'));
const kbps = Number(option('--kbps', '0'));
const slow = latency > 0 || kbps > 0;

// The CPU time (user and system) of this process's descendants, in clock ticks.
const kTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
function descendantsTicks() {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'latin1');
    } catch {
      continue; // ended meanwhile
    }
    // The fields after the name in parentheses: state, ppid, ... utime (14), stime (15).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(fields[1]));
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === process.pid) {
        total += t;
        break;
      }
    }
  }
  return total;
}

async function cpuShare(seconds) {
  const t0 = descendantsTicks();
  const s0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const t1 = descendantsTicks();
  return (100 * (t1 - t0)) / kTicksPerSecond / ((performance.now() - s0) / 1000);
}

function findBrowser() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH');
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

async function run(executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fieldlab-measure-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 1280, height: 1024 },
    timeout: 30000,
  });
  try {
    for (const p of context.pages()) await p.close().catch(() => {});
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (slow) {
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false,
        latency,
        downloadThroughput: kbps > 0 ? (kbps * 1000) / 8 : -1,
        uploadThroughput: kbps > 0 ? (kbps * 1000) / 8 : -1,
      });
    }
    let wasmRequests = 0;
    page.on('request', (r) => {
      if (new URL(r.url()).pathname.endsWith('/fieldlab.wasm')) wasmRequests += 1;
    });
    await page.goto(new URL('index.html' + query, url).href, { timeout: 60000 });
    await page.waitForFunction(() => FieldLabPage.stats.presents > 0, null,
                               { timeout: 60000, polling: 10 });
    await page.waitForLoadState('load');
    const loaded = await page.evaluate(() => {
      const entries = [...performance.getEntriesByType('navigation'),
                       ...performance.getEntriesByType('resource')];
      return {
        firstPresent: FieldLabPage.stats.firstPresentMs,
        bytes: entries.reduce((sum, e) => sum + e.encodedBodySize, 0),
        files: entries.map((e) => `${new URL(e.name).pathname.slice(1) || 'index.html'} ${e.encodedBodySize}`),
      };
    });
    const result = { ...loaded, wasmRequests };
    if (slow) return result;

    await page.mouse.move(1100, 300); // over the side panel, away from the drawing area
    await page.waitForTimeout(warmUp * 1000);
    result.before = await cpuShare(span);
    for (const key of ['Alt+D', 'Escape']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(500);
    }
    result.sound = await page.evaluate(soundState);
    await page.waitForTimeout(warmUp * 1000);
    result.after = await cpuShare(span);
    result.soundAfter = await page.evaluate(soundState);
    return result;
  } finally {
    await context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Pages older than the sound's suspension cannot say its state.
function soundState() {
  return FieldLabPage.soundState ? FieldLabPage.soundState() : 'unknown';
}

const executablePath = findBrowser();
const results = [];
for (let i = 0; i < runs; ++i) {
  const r = await run(executablePath);
  results.push(r);
  let line = `run ${i + 1}: ${r.bytes} bytes (${r.files.join(', ')}), fieldlab.wasm requested ` +
             `${r.wasmRequests} time(s), first screen ${r.firstPresent.toFixed(0)} ms`;
  if (!slow) {
    line += `, idle CPU ${r.before.toFixed(2)} % before the first key, ${r.after.toFixed(2)} % ` +
            `after (sound ${r.sound} after the keys, ${r.soundAfter} while measured)`;
  }
  console.log(line);
}
const conditions = slow ? ` (network: ${latency} ms round trip, ${kbps} kbit/s)` : '';
console.log(`median of ${runs}${conditions}: page ${median(results.map((r) => r.bytes))} bytes, ` +
            `first screen ${median(results.map((r) => r.firstPresent)).toFixed(0)} ms after navigation`);
if (!slow) {
  console.log(`median of ${runs}: idle CPU of the browser, main screen waiting, ${span} s each: ` +
              `${median(results.map((r) => r.before)).toFixed(2)} % of one core before the first ` +
              `key, ${median(results.map((r) => r.after)).toFixed(2)} % after it`);
}
