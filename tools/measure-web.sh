#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures the web page's figures (the README's "In a web page") on this
# machine, in Debian's Chromium (headless) through playwright-core: builds the
# page (tools/build-web.sh), serves it in each way the README names, and runs
# tools/measure-web.mjs, which prints each run and the medians:
#  - the page's bytes on the wire, served by python3 -m http.server (the files
#    as they are) and by tools/serve-web.py (their compressed copies);
#  - the time from navigation to the first screen, on this machine and over a
#    slowed network (150 ms round trip, 4 Mbit/s);
#  - the browser's CPU while the page waits on its main screen, before the
#    first key and after it;
#  - the time of each example's field lines and map in the page
#    (tools/page_timing.mjs) and of the same drawings' arithmetic under node
#    (tools/physics_pictures --time), medians of the runs.
#
# usage: tools/measure-web.sh [-k] [-n RUNS] [-s SECONDS] [BUILD_DIR]
#   BUILD_DIR  the web build (default build-web); -n runs of each (default 5);
#   -s seconds each CPU span is measured (default 10); -k measures BUILD_DIR as
#   it is, without building it again, so that an older commit's build (made
#   with its own tools/build-web.sh) can be measured beside today's
# Needs what tests/web/run.sh needs; Linux only (/proc). A measurement, not a
# test: it prints figures and asserts nothing.
set -u
cd "$(dirname "$0")/.." || exit 1
runs=5
span=10
keep=
while getopts "kn:s:" option; do
  case $option in
    k) keep=1 ;;
    n) runs=$OPTARG ;;
    s) span=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-build-web}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-measure-web.XXXXXX")
server_pid=
# shellcheck disable=SC2317  # called by the trap
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  server_pid=
}
trap 'stop_server; rm -rf "$tmp"' EXIT

if [ -z "$keep" ]; then
  echo "== build ($build)"
  tools/build-web.sh "$build" >"$tmp/build.log" 2>&1 || { tail -n 40 "$tmp/build.log"; exit 1; }
fi
wanted=$(node -p "require('./tests/web/package.json').devDependencies['playwright-core']")
have=$(node -p "try { require('./tests/web/node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$have" != "$wanted" ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) >"$tmp/npm.log" 2>&1 ||
    { cat "$tmp/npm.log"; exit 1; }
fi

# serve NAME COMMAND...: starts a server that picks a free port and says which; sets port.
serve() {
  local name=$1
  shift
  "$@" >"$tmp/server.log" 2>&1 &
  server_pid=$!
  port=
  for ((i = 0; i < 100; ++i)); do
    port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$tmp/server.log" | head -n 1)
    [ -n "$port" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$tmp/server.log" >&2
  echo "measure-web: $name did not start" >&2
  exit 1
}

if [ -z "$keep" ]; then
  cmake --build "$build" -j"$(nproc)" --target physics_pictures >"$tmp/tools.log" 2>&1 ||
    { tail -n 40 "$tmp/tools.log"; exit 1; }
fi

if [ -s "$build/site/fieldlab.wasm.gz" ]; then
  echo "== the page's size: as it is, and its compressed copies (.gz, .br)"
  tools/page_size.sh "$build/site"
fi

if [ -s "$build/physics_pictures.js" ]; then
  echo "== the arithmetic under node: VGA drawings, median of $runs runs (ms)"
  for ((i = 0; i < runs; ++i)); do
    node "$build/physics_pictures.js" --random 0 --time --only vga/ >"$tmp/node$i.txt" || exit 1
  done
  cat "$tmp"/node*.txt | awk '{ t[$1] = t[$1] " " $3 } END { for (k in t) print k, t[k] }' |
    sort | while read -r name times; do
      echo "$name $(echo "$times" | tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
    done
fi

echo "== served by python3 -m http.server"
serve "python3 -m http.server" python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$build/site"
node tools/measure-web.mjs --url "http://127.0.0.1:$port/" --runs "$runs" --span "$span"
echo "-- over a slowed network"
node tools/measure-web.mjs --url "http://127.0.0.1:$port/" --runs "$runs" --latency 150 --kbps 4000
echo "-- each example's field lines and map in the page"
node tools/page_timing.mjs --url "http://127.0.0.1:$port/" --runs "$runs"
stop_server

[ -s "$build/site/fieldlab.wasm.gz" ] || exit 0 # a build without the compressed copies
echo "== served by tools/serve-web.py"
serve tools/serve-web.py python3 -u tools/serve-web.py "$build/site" --port 0
node tools/measure-web.mjs --url "http://127.0.0.1:$port/" --runs "$runs" --span "$span"
echo "-- over a slowed network"
node tools/measure-web.mjs --url "http://127.0.0.1:$port/" --runs "$runs" --latency 150 --kbps 4000
stop_server
