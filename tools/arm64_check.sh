#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# FieldLab on aarch64: cross-builds the headless program and
# tools/physics_pictures with Debian's cross compiler and the arm64 libraries
# (tools/install-deps.sh arm64), runs them under qemu-aarch64-static, and
# requires the pictures this machine draws: the 1640 hashes of the physics'
# pictures from the x86-64 build given, and a few pinned pictures
# (tests/shell/picture_hashes.txt) written by the headless program.
#
# usage: tools/arm64_check.sh --desktop X86_PHYSICS_PICTURES [--build-dir DIR]
#   --desktop    tools/physics_pictures built for this machine, the reference
#   --build-dir  where to cross-build (default build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=
build="build-arm64"
while [ $# -gt 0 ]; do
  case $1 in
    --desktop) desktop=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    *) echo "usage: arm64_check.sh --desktop X86_PHYSICS_PICTURES [--build-dir DIR]" >&2; exit 2 ;;
  esac
done
fail() {
  echo "arm64_check: $*" >&2
  exit 1
}
[ -x "$desktop" ] || fail "not an executable: $desktop (--desktop)"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-arm64.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

echo "== cross-building for aarch64 in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_WINDOW=OFF -DFIELDLAB_TESTS=OFF -DFIELDLAB_WERROR=ON \
  >"$tmp/build.log" 2>&1 &&
  cmake --build "$build" -j"$(nproc)" --target fieldlab physics_pictures >>"$tmp/build.log" 2>&1 ||
  { tail -n 40 "$tmp/build.log"; fail "the cross build failed"; }
file -L "$build/fieldlab" | grep -q 'ARM aarch64' || fail "$build/fieldlab is not an aarch64 program"

# The C++ runtime comes from the cross compiler's folder, libpng and zlib from multiarch.
arm() {
  timeout 600 qemu-aarch64-static -L /usr/aarch64-linux-gnu \
    -E LD_LIBRARY_PATH=/usr/lib/aarch64-linux-gnu "$@"
}

echo "== the physics' pictures under qemu-aarch64-static and on this machine"
# One process a display, at once: qemu runs a program on one core.
pids=()
for display in vga ega cga herc; do
  arm "$build/physics_pictures" --random 300 --only "$display/" >"$tmp/arm-$display.txt" &
  pids+=($!)
done
timeout 600 "$desktop" --random 300 >"$tmp/desktop.txt" || fail "the desktop's pictures failed"
for pid in "${pids[@]}"; do wait "$pid" || fail "physics_pictures failed under qemu"; done
cat "$tmp"/arm-{vga,ega,cga,herc}.txt >"$tmp/arm.txt"
pictures=$(wc -l <"$tmp/desktop.txt")
[ "$pictures" -gt 0 ] || fail "the desktop drew no pictures"
if ! diff <(sort "$tmp/desktop.txt") <(sort "$tmp/arm.txt") >"$tmp/diff.txt"; then
  echo "pictures that differ (< x86-64, > aarch64):"
  head -n 40 "$tmp/diff.txt"
  fail "aarch64 draws other pictures"
fi
echo "$pictures pictures, every one the same"

echo "== pinned pictures from the headless program under qemu-aarch64-static"
# name in picture_hashes.txt, display, script up to the screen pinned (as picture_pin_test.cpp).
scenes=(
  "vga-lines-condensador|vga|key alt+d alt+e alt+c\nkey alt+o alt+g alt+l alt+o"
  "vga-map-dipolo|vga|key alt+d alt+e alt+i\nkey alt+o alt+g alt+e alt+o"
  "cga-lines-dipolo|cga|key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o"
)
for scene in "${scenes[@]}"; do
  IFS='|' read -r name display script <<<"$scene"
  printf '%b\nshot %s\nkey alt+s alt+c\n' "$script" "$tmp/$name.png" >"$tmp/$name.txt"
  arm "$build/fieldlab" --headless --display "$display" --script "$tmp/$name.txt" ||
    fail "$name: the headless program failed under qemu"
  want=$(awk -v n="$name" '$1 == n { print $2 }' tests/shell/picture_hashes.txt)
  [ -n "$want" ] || fail "$name: not in tests/shell/picture_hashes.txt"
  got=$(python3 tools/pixel_hash.py "$tmp/$name.png") || fail "$name: cannot read its picture"
  [ "$got" = "$want" ] || fail "$name: pixel hash $got, pinned $want"
  echo "$name: $got, as pinned"
done
