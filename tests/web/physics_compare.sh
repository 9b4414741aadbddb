#!/bin/bash
# SPDX-License-Identifier: MIT
# The page's physics against the desktop's: tools/physics_pictures draws the
# same pictures (every example's field lines, map, launch, equipotential and
# field line on the four displays, charge sets as typed, and seeded random
# sets) built for the desktop and built with Emscripten and run under node,
# and every picture's hash must be the same.
#
# usage: tests/web/physics_compare.sh --build-dir DIR --desktop DESKTOP_TOOL [--random N]
#   --build-dir  the Emscripten build (configured here when it is not yet)
#   --desktop    physics_pictures built for the desktop
#   --random     random charge sets (default 300)
#
# Needs emcmake, cmake and node on PATH. The last line is "1 passed, 0 failed"
# or "0 passed, 1 failed".
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=
desktop=
random=300
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --desktop) desktop=$2; shift 2 ;;
    --random) random=$2; shift 2 ;;
    *) echo "usage: physics_compare.sh --build-dir DIR --desktop DESKTOP_TOOL [--random N]"; exit 2 ;;
  esac
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-physics.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*"
  echo "0 passed, 1 failed"
  exit 1
}

[ -n "$build" ] && [ -n "$desktop" ] || fail "--build-dir and --desktop are needed"
[ -x "$desktop" ] || fail "not an executable: $desktop"
for tool in emcmake cmake node timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not on PATH"
done

echo "== building physics_pictures with Emscripten in $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  timeout 300 emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$tmp/configure.log" 2>&1 ||
    { tail -n 40 "$tmp/configure.log"; fail "configuring with emcmake failed"; }
fi
timeout 900 cmake --build "$build" -j"$(nproc)" --target physics_pictures >"$tmp/build.log" 2>&1 ||
  { tail -n 40 "$tmp/build.log"; fail "building physics_pictures with Emscripten failed"; }

echo "== drawing on the desktop and under node ($random random sets)"
timeout 600 "$desktop" --random "$random" >"$tmp/desktop.txt" || fail "the desktop's pictures failed"
timeout 900 node "$build/physics_pictures.js" --random "$random" >"$tmp/web.txt" ||
  fail "the pictures under node failed"

pictures=$(wc -l <"$tmp/desktop.txt")
[ "$pictures" -gt 0 ] || fail "no pictures were drawn"
if ! diff "$tmp/desktop.txt" "$tmp/web.txt" >"$tmp/diff.txt"; then
  echo "pictures that differ (< desktop, > under node):"
  head -n 40 "$tmp/diff.txt"
  fail "$(grep -c '^>' "$tmp/diff.txt") of $pictures pictures differ"
fi
echo "all $pictures pictures are the same"
echo "1 passed, 0 failed"
