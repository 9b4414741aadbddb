#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures what large headless scripts cost: the peak memory (maximum resident
# set, GNU time) and the wall time of a headless run of
#  - lines of `key a`, MB megabytes of them;
#  - one `type` line of MB megabytes;
#  - the same `type` line followed by `key alt+s alt+c`;
# next to the script's size and to twice that size plus 20 MB.
#
# usage: tools/script_memory.sh [-m MB] FIELDLAB_BINARY
#   -m  the size of each script in megabytes (default 16, the largest script
#       FieldLab reads being 16 MiB)
# Needs GNU time (/usr/bin/time); measure a Release build. A run of 16 MB of
# key lines takes a while: every line waits for FieldLab to take its key.
# A measurement, not a test: it prints figures and asserts nothing.
set -u
mb=16
while getopts "m:" option; do
  case $option in
    m) mb=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
binary=${1:?usage: script_memory.sh [-m MB] FIELDLAB_BINARY}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-script-memory.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

bytes=$((mb * 1000 * 1000))
# `key a` and its line end are six bytes.
yes 'key a' | head -n $((bytes / 6)) >"$tmp/keys.txt"
{
  printf 'type '
  head -c $((bytes - 6)) /dev/zero | tr '\0' a
  echo
} >"$tmp/type.txt"
cp "$tmp/type.txt" "$tmp/type-then-leave.txt"
echo 'key alt+s alt+c' >>"$tmp/type-then-leave.txt"

echo "== headless runs (status 3: the script ran out with FieldLab still running)"
for name in keys type type-then-leave; do
  script=$tmp/$name.txt
  size=$(stat -c %s "$script")
  /usr/bin/time -f '%M %e' -o "$tmp/time" "$binary" --headless --script "$script" \
    >/dev/null 2>&1
  status=$?
  read -r peak_kb seconds < <(tail -n 1 "$tmp/time")
  awk -v name="$name" -v size="$size" -v peak="$peak_kb" -v s="$seconds" -v status="$status" \
    'BEGIN { printf "%-16s script %.1f MB: peak %.1f MB (bound %.1f MB), %.1f s, status %d\n",
             name, size / 1e6, peak * 1024 / 1e6, (2 * size + 20e6) / 1e6, s, status }'
done
