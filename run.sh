#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds FieldLab (installing what is missing) and starts it; arguments go to fieldlab.
# It runs in the folder it was started from, where F12 writes its screenshots.
# The build's progress goes to standard error, so that fieldlab's own output
# (--help, --version) stays alone on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh" run >&2
log="$root/build/configure.log"
mkdir -p "$root/build"
if ! cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_TESTS=OFF >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: cmake could not configure the build (above, and in $log)" >&2
  exit 1
fi
echo "Building FieldLab in $root/build" >&2
cmake --build "$root/build" -j"$(nproc)" --target fieldlab >&2
exec "$root/build/fieldlab" "$@"
