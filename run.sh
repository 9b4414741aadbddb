#!/usr/bin/env bash
# Builds FieldLab (installing what is missing) and starts it; arguments go to fieldlab.
# It runs in the folder it was started from, where F12 writes its screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target fieldlab >/dev/null
exec "$root/build/fieldlab" "$@"
