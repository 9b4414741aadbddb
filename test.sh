#!/usr/bin/env bash
# Builds FieldLab and runs every test (installing what is missing): the normal
# build with the window test under Xvfb and the web tests, at the same time
# aarch64 cross-built and run under qemu, the Release build of
# the program that run.sh makes (warnings as errors there too), then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, and last
# the fuzzers for a short while.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs="$(nproc)"

echo "== build"
cmake -S . -B build-test -DFIELDLAB_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
cmake --build build-test -j"$jobs" --target physics_pictures
# aarch64 under qemu beside the tests: a cross build and a run on four cores.
arm64_log=$(mktemp "${TMPDIR:-/tmp}/fieldlab-arm64-log.XXXXXX")
tools/arm64_check.sh --desktop build-test/physics_pictures >"$arm64_log" 2>&1 &
arm64_pid=$!
echo "== tests"
ctest --test-dir build-test -j"$jobs" --output-on-failure
echo "== aarch64, cross-built and run under qemu-aarch64-static (tools/arm64_check.sh)"
arm64_status=0
wait "$arm64_pid" || arm64_status=$?
cat "$arm64_log"
rm -f "$arm64_log"
[ "$arm64_status" -eq 0 ] || { echo "aarch64: failed" >&2; exit 1; }

echo "== Release build of fieldlab, as run.sh builds it"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_TESTS=OFF -DFIELDLAB_WERROR=ON >/dev/null
cmake --build build-release -j"$jobs" --target fieldlab

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DFIELDLAB_WERROR=ON -DFIELDLAB_SANITIZE=ON -DFIELDLAB_WINDOW_TEST=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
echo "== tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j"$jobs" --output-on-failure

echo "== fuzzers, 30 s each"
tools/fuzz.sh 30
