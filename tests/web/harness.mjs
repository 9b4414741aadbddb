// SPDX-License-Identifier: MIT
// What the page's browser tests share: their arguments, their checks and the
// count that their last line gives, and the Chromium they launch.
import { execFileSync } from 'node:child_process';

export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

export const results = { passed: 0, failed: 0 };

export function check(name, ok, detail = '') {
  if (ok) results.passed += 1;
  else results.failed += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

export function measure(text) {
  console.log(`     ${text}`);
}

// The line every test ends with, "N checks passed, M failed"; more failed
// where a watchdog ends the test before its checks have all run.
export function summary(unfinished = 0) {
  return `${results.passed} checks passed, ${results.failed + unfinished} failed`;
}

// Chromium: the one --browser names, or the first on PATH; '' where none is.
export function findBrowser() {
  const named = option('--browser', '');
  if (named) return named;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  return '';
}

// The launch settings of every test's browser.
export function launchSettings(executablePath) {
  return {
    executablePath,
    headless: true,
    // Chromium's sandbox needs a user namespace that root does not get.
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  };
}

// Ends the test, as failed, where it has not finished within seconds (a page
// that hangs must not hold the whole run); the caller clears the timer it
// returns once its checks are done.
export function watchdog(what, seconds) {
  return setTimeout(() => {
    console.log(`FAIL the ${what} did not finish within ${seconds} s`);
    console.log(summary(1));
    process.exit(1);
  }, seconds * 1000);
}
