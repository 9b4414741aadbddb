#!/bin/bash
# Measures the web page's figures (README, "In a web page"): the page's size as
# a server sends it compressed, the time of each example's field lines and map
# in the page in headless Chromium (tools/page_timing.mjs, medians of five),
# and the same drawings' arithmetic under node (tools/physics_pictures --time).
# A measurement, not a test: it prints figures and asserts nothing.
#
# usage: tools/measure-web.sh [BUILD_DIR]   (an Emscripten build; default build-web,
#                                          built with tools/build-web.sh when missing)
# Needs what tests/web/run.sh needs (node, npm, python3, chromium).
set -u
cd "$(dirname "$0")/.." || exit 1
build=${1:-build-web}
runs=5

if [ ! -s "$build/site/fieldlab.wasm" ]; then
  tools/build-web.sh "$build" >/dev/null || exit 1
fi
cmake --build "$build" -j"$(nproc)" --target physics_pictures >/dev/null || exit 1
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >/dev/null || exit 1
fi

echo "== the page's size (gzip -9)"
tools/page_size.sh "$build/site"

echo "== the arithmetic under node: VGA drawings, median of $runs runs (ms)"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-measure-web.XXXXXX")
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
for ((i = 0; i < runs; ++i)); do
  node "$build/physics_pictures.js" --random 0 --time --only vga/ >"$tmp/run$i.txt" || exit 1
done
cat "$tmp"/run*.txt | awk '{ t[$1] = t[$1] " " $3 } END { for (k in t) print k, t[k] }' |
  sort | while read -r name times; do
    echo "$name $(echo "$times" | tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
  done

echo "== in the page, headless Chromium"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$build/site" >"$tmp/http.log" 2>&1 &
server_pid=$!
port=
for ((i = 0; i < 100; ++i)); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$tmp/http.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "measure-web: the server did not start" >&2; exit 1; }
node tools/page_timing.mjs --url "http://127.0.0.1:$port/" --runs "$runs"
