#!/bin/bash
# Prints the size of each file of the page's folder, raw and compressed as a
# server sends it (gzip -9), and the compressed total.
#
# usage: tools/page_size.sh SITE_DIR
set -u
site=$1
total=0
for file in index.html page.js touch.js touch.css fieldlab.js fieldlab.wasm; do
  raw=$(stat -c %s "$site/$file")
  packed=$(gzip -9 -c "$site/$file" | wc -c)
  total=$((total + packed))
  printf '     %-14s %8d bytes, %7d compressed\n' "$file" "$raw" "$packed"
done
printf '     %-14s %8s        %7d compressed\n' "all" "" "$total"
