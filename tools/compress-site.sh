#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes a compressed copy beside each FILE, FILE.gz (gzip -9) and FILE.br
# (brotli at its best), for web servers that send such copies as they are
# (tools/serve-web.py, nginx's gzip_static). The copies are dated when written,
# not with their file's date as gzip and brotli would, so that the build sees
# them up to date.
#
# usage: tools/compress-site.sh FILE...
set -euo pipefail
for file in "$@"; do
  gzip -9 -n -c "$file" >"$file.gz.tmp"
  mv -f "$file.gz.tmp" "$file.gz"
  brotli -q 11 -n -f -o "$file.br.tmp" "$file"
  mv -f "$file.br.tmp" "$file.br"
  chmod 644 "$file.gz" "$file.br"  # brotli makes its file readable by its owner alone
done
