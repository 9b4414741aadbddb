#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds FieldLab and runs every test (installing what is missing): the
# formatting of the C++ files (clang-format), the scripts (shellcheck) and the
# functions' size (clang-tidy); the normal build with the window tests under
# Xvfb and the web tests; aarch64 cross-built and run under qemu; the Release
# build of the program that run.sh makes (warnings as errors there too); then
# the same tests, the window's among them, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and last the fuzzers for a short while.
#
# The builds run side by side, and so do the test runs; each stage's output is
# shown whole when it ends, with its time.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs="$(nproc)"
build_jobs=$(((jobs + 1) / 2))  # three builds at once
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"

# Stages started by stage and not yet waited for by finish: pid, name, start.
pids=()
names=()
starts=()
stage() {
  local name=$1
  shift
  echo "== $name: started"
  (set -euo pipefail; "$@") >"$logs/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
  starts+=("$SECONDS")
}
# Waits for every stage started, in order, showing each one's output; fails
# after the last when one of them failed.
finish() {
  local i failed=0 result
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then result=passed; else result=FAILED; failed=1; fi
    echo "== ${names[$i]}"
    cat "$logs/${names[$i]}.log"
    echo "== ${names[$i]}: $result, $((SECONDS - starts[i])) s after it started"
  done
  pids=()
  names=()
  starts=()
  return "$failed"
}

sanitizers=(env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

format_and_scripts() {
  find src tests tools fuzz bench -name node_modules -prune -o \( -name '*.cpp' -o -name '*.h' \) \
    -print0 | xargs -0 clang-format-14 --dry-run --Werror
  echo "clang-format: every C++ file as .clang-format lays it out"
  find . -path './build*' -prune -o -name node_modules -prune -o -name '*.sh' -print0 |
    xargs -0 shellcheck --severity=warning -x
  shellcheck --severity=warning -x .ci/run
  echo "shellcheck: no warnings in the scripts"
}
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DFIELDLAB_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$build_jobs"
}
# The normal build, and the physics' pictures that aarch64's are compared with.
build_test() {
  configure_and_build build-test
  cmake --build build-test -j"$build_jobs" --target physics_pictures
}
# clang-tidy's checks of .clang-tidy over src/, with the normal build's compile commands.
function_sizes() {
  run-clang-tidy-14 -p build-test -j "$jobs" -quiet "$PWD/src/" >"$logs/clang-tidy.out" 2>&1 ||
    { grep -v '^clang-tidy\|warnings generated' "$logs/clang-tidy.out"; return 1; }
  echo "clang-tidy: every function of src/ within .clang-tidy's sizes"
}

stage format format_and_scripts
stage build build_test
stage build-release configure_and_build build-release -DCMAKE_BUILD_TYPE=Release \
  -DFIELDLAB_TESTS=OFF
stage build-sanitize configure_and_build build-sanitize -DFIELDLAB_SANITIZE=ON
finish

stage function-sizes function_sizes
stage tests ctest --test-dir build-test -j"$jobs" --output-on-failure
stage arm64 tools/arm64_check.sh --desktop build-test/physics_pictures
stage tests-sanitize "${sanitizers[@]}" ctest --test-dir build-sanitize -j"$jobs" --output-on-failure
finish

echo "== fuzzers, 30 s each"
tools/fuzz.sh 30
