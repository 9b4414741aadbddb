#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer harnesses of fuzz/ with clang++ in build-fuzz (installing
# clang when it is missing) and runs each for the given number of seconds, all
# at once:
#   tools/fuzz.sh SECONDS [NAME ...]     (names: script options entry real48 arrangement session; default all)
# Each harness starts from its seeds (fuzz/corpus/NAME) copied into
# build-fuzz/corpus/NAME, which the run may grow; the seeds in the tree stay as
# they are. An input that crashes, leaks or hangs a harness is kept in
# build-fuzz/crashes/NAME/, its path printed, and the script exits with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [NAME ...]" >&2
  exit 2
fi
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=()
  for source in fuzz/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
for name in "${names[@]}"; do
  [ -f "fuzz/$name.cpp" ] || { echo "tools/fuzz.sh: no harness fuzz/$name.cpp" >&2; exit 2; }
done

tools/install-deps.sh fuzz
build="build-fuzz"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DFIELDLAB_FUZZ=ON \
  -DFIELDLAB_WERROR=ON >/dev/null
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Leaks end a run as crashes do; a hang is an input that takes over 10 s.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for name in "${names[@]}"; do
  rm -rf "$build/corpus/$name"
  mkdir -p "$build/corpus/$name" "$build/crashes/$name" "$build/logs"
  cp fuzz/corpus/"$name"/* "$build/corpus/$name/"
  touch "$build/crashes/$name/.run-start"
  "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -dict="fuzz/$name.dict" \
    -artifact_prefix="$build/crashes/$name/" -print_final_stats=1 \
    "$build/corpus/$name" >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  # The last status line: executions, coverage (cov: edges, ft: features), corpus.
  summary=$(grep -a -E '^#[0-9]+' "$build/logs/$name.log" | tail -n 1 || true)
  echo "$name: ${summary:-no status line}"
  found=$(find "$build/crashes/$name" -type f -newer "$build/crashes/$name/.run-start" \
            ! -name 'slow-unit-*' | sort)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    failed=1
    echo "$name: FAILED (status $status); the log is $build/logs/$name.log" >&2
    # What went wrong, and the input in Base64 (for a small one) to copy from a CI log.
    grep -a -E 'ERROR: |runtime error|SUMMARY: |^(entry|options|real48|script|arrangement|session): |^Base64: ' \
      "$build/logs/$name.log" | head -n 20 >&2 || true
    for f in $found; do echo "$name: input kept in $f" >&2; done
  fi
done
exit "$failed"
