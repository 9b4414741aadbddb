#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon's PNG sizes from its SVG into data/icons/SIZExSIZE/ (rsvg-convert,
# from librsvg2-bin). They are kept in the repository, so that a build needs no
# SVG renderer; the install test checks that they are still the SVG's rendering.
#   tools/make-icons.sh [OUTPUT_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/icons}
svg=$root/data/io.github.fieldlab.FieldLab.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$out/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/${size}x${size}/io.github.fieldlab.FieldLab.png"
done
