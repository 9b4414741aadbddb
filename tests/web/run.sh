#!/bin/bash
# SPDX-License-Identifier: MIT
# The browser test: builds the web page (tools/build-web.sh), serves its folder
# with tools/serve-web.py (which sends the compressed copies) on a free port of
# 127.0.0.1, and runs browser_test.mjs in Debian's Chromium (found on PATH)
# through playwright-core, which npm installs here from the lock file when it
# is missing.
#
# usage: tests/web/run.sh [--build-dir DIR] [--desktop FIELDLAB_BINARY] [--out DIR]
#                         [--build-only | --no-build] [--group GROUP] [--test FILE]
#   --build-dir  the web build (default: build-web in the source tree)
#   --desktop    a desktop fieldlab: run headless with the same keys, its pictures
#                must match the page's pixel for pixel
#   --out        where the page's screenshots are left (default: BUILD_DIR/web-test)
#   --build-only builds the page and checks its files, and runs nothing in Chromium
#   --no-build   tests the page built before, without building it again (the
#                groups run side by side so, none building while another serves)
#   --group      one group of browser_test.mjs's checks (default: all)
#   --test       the test of tests/web/ to run (default: browser_test.mjs); it is
#                also given the site's folder (--site), to serve copies of its own
#
# Needs node, npm, python3 and chromium on PATH (tools/install-deps.sh test).
# Every wait is bounded; the last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-web
desktop=
out=
build_step=yes
browser_step=yes
group=
test=browser_test.mjs
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --desktop) desktop=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --build-only) browser_step=; shift ;;
    --no-build) build_step=; shift ;;
    --group) group=$2; shift 2 ;;
    --test) test=$2; shift 2 ;;
    *)
      echo "usage: run.sh [--build-dir DIR] [--desktop FIELDLAB_BINARY] [--out DIR]" \
        "[--build-only | --no-build] [--group GROUP] [--test FILE]"
      exit 2
      ;;
  esac
done
case $build in /*) ;; *) build=$PWD/$build ;; esac
out=${out:-$build/web-test${group:+/$group}}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-web.XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "0 passed, 1 failed"
  exit 1
}

for tool in node npm python3 chromium timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not on PATH (tools/install-deps.sh test installs it)"
done

if [ -n "$build_step" ]; then
  echo "== building the page into $build/site"
  if ! timeout 900 "$root/tools/build-web.sh" "$build" >"$tmp/build.log" 2>&1; then
    tail -n 40 "$tmp/build.log"
    fail "tools/build-web.sh failed"
  fi
fi
for file in index.html page.js touch.js touch.css manifest.webmanifest icon.svg sw.js fieldlab.js \
  fieldlab.wasm; do
  for copy in "$file" "$file.gz" "$file.br"; do
    [ -s "$build/site/$copy" ] || fail "the build left no $copy in $build/site"
  done
done

[ -s "$build/site/fieldlab-offline.html" ] || fail "the build left no fieldlab-offline.html in $build/site"

if [ -n "$build_step" ]; then
  echo "== the page's size: as it is, and its compressed copies (.gz, .br)"
  bash "$root/tools/page_size.sh" "$build/site"
fi
# Installed by the build step, before the groups run side by side.
wanted=$(node -p "require('$here/package.json').devDependencies['playwright-core']")
have=$(node -p "try { require('$here/node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$have" != "$wanted" ]; then
  echo "== installing playwright-core $wanted"
  (cd "$here" && timeout 300 npm ci --no-audit --no-fund --loglevel=error) >"$tmp/npm.log" 2>&1 ||
    { cat "$tmp/npm.log"; fail "npm ci failed"; }
fi
if [ -z "$browser_step" ]; then
  echo "1 passed, 0 failed"
  exit 0
fi

group_args=()
[ -z "$group" ] || group_args=(--group "$group")
desktop_args=()
if [ -n "$desktop" ]; then
  [ -x "$desktop" ] || fail "not an executable: $desktop"
  desktop_args=(--desktop "$(cd "$(dirname "$desktop")" && pwd)/$(basename "$desktop")")
fi

# The server picks a free port itself and says which.
python3 -u "$root/tools/serve-web.py" "$build/site" --port 0 >"$tmp/http.log" 2>&1 &
server_pid=$!
port=
for ((i = 0; i < 100; ++i)); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$tmp/http.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$tmp/http.log"; fail "tools/serve-web.py did not start"; }

echo "== the page in Chromium, served at http://127.0.0.1:$port/"
mkdir -p "$out"
timeout 420 node "$here/$test" --url "http://127.0.0.1:$port/" --out "$out" \
  --site "$build/site" "${desktop_args[@]}" "${group_args[@]}"
status=$?
[ $status -eq 124 ] && fail "the browser test did not finish within 420 s"
[ $status -eq 0 ] || fail "$test failed (exit status $status)"
echo "1 passed, 0 failed"
