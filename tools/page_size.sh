#!/bin/bash
# SPDX-License-Identifier: MIT
# Prints the size of each file of the page's folder: as it is (what a server
# that sends the files as they are sends) and its compressed copies (.gz, .br),
# with the totals.
#
# usage: tools/page_size.sh SITE_DIR
set -u
site=$1
totals=(0 0 0)
for file in index.html page.js touch.js touch.css fieldlab.js fieldlab.wasm; do
  sizes=()
  for copy in "$file" "$file.gz" "$file.br"; do sizes+=("$(stat -c %s "$site/$copy")"); done
  for i in 0 1 2; do totals[i]=$((totals[i] + sizes[i])); done
  printf '     %-14s %8d bytes, %7d gzip, %7d brotli\n' "$file" "${sizes[@]}"
done
printf '     %-14s %8d bytes, %7d gzip, %7d brotli\n' "all" "${totals[@]}"
