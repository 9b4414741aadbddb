#!/usr/bin/env bash
# Builds FieldLab (installing what is missing) and starts it; arguments go to fieldlab.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target fieldlab >/dev/null
exec build/fieldlab "$@"
