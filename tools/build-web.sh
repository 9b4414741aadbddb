#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds FieldLab for web browsers: a folder with the page (index.html,
# page.js), the program's JavaScript and its WebAssembly, and a compressed copy
# of each (.gz, .br), which any static web server can serve as it is. Installs
# Emscripten (and brotli) first when they are missing.
#
#   tools/build-web.sh [BUILD_DIR]       the folder is BUILD_DIR/site (build-web/site)
#
# Then:  python3 tools/serve-web.py build-web/site
# and open http://localhost:8000/ (settings go in the address: ?display=cga&mouse=0&mute=1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}

tools/install-deps.sh web
log=$(mktemp "${TMPDIR:-/tmp}/fieldlab-web-configure.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1; then
  cat "$log" >&2
  echo "build-web: configuring with emcmake failed" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)"
echo "build-web: the page is in $build/site"
