#!/bin/bash
# SPDX-License-Identifier: MIT
# Arrangements in a real window under Xvfb: FIELDLAB_BINARY shows the
# four-charge example, F2 saves it into the folder it was started from, and an
# F12 screenshot is taken; then a second run started with --open on that file
# must show the very same picture in its F12 screenshot. In both runs Alt+D and
# Esc come after the charges are on the screen, so that the potential readouts
# show the same charges' potential.
#
# usage: arrangement_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool and ImageMagick's compare. Every wait is bounded. The
# last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-arrangement

count() { find "$tmp/$1" -maxdepth 1 -name "$2" | wc -l; }
more_than() { [ "$(count "$1" "$2")" -gt "$3" ]; }
newest() { find "$tmp/$1" -maxdepth 1 -name "$2" -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d ' ' -f 2-; }

# Starts the program in $tmp/$1 with the options after it and gives its window
# the keyboard, the pointer away from the drawing area's middle.
start() {
  start_in_folder "$@"
  timeout 5 xdotool mousemove --window "$window" 20 20 || fail "cannot move the pointer"
}

keys() {
  local k
  for k in "$@"; do
    timeout 5 xdotool key "$k" || fail "xdotool cannot send $k"
    sleep 0.4
  done
}

# Presses a key that writes a file matching $2 into $tmp/$1, until it does; echoes its path.
written_by() {
  local folder=$1 pattern=$2 key=$3 before
  for ((try = 0; try < 10; ++try)); do
    before=$(count "$folder" "$pattern")
    timeout 5 xdotool key "$key" || return 1
    if wait_for 30 more_than "$folder" "$pattern" "$before"; then
      sleep 0.2
      newest "$folder" "$pattern"
      return 0
    fi
  done
  return 1
}

[ -x "$binary" ] || fail "usage: arrangement_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool compare timeout
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

start first
sleep 1  # the main screen drawn, so that the keys reach the main loop
keys alt+d alt+e alt+q alt+d Escape
saved=$(written_by first 'fieldlab-*.txt' F2) || fail "F2 wrote no arrangement into the current folder"
grep -q '^fieldlab-arrangement 1$' "$saved" || fail "$(basename "$saved") is no arrangement: $(head -c 300 "$saved")"
grep -q "^fieldlab: arrangement $(basename "$saved")\$" "$tmp/stderr-first" ||
  fail "F2 did not say which file it wrote"
[ "$(grep -c '^charge ' "$saved")" -eq 4 ] || fail "$(basename "$saved") does not hold the four charges"
echo "F2 wrote $(basename "$saved")"
shot_first=$(written_by first 'fieldlab-*.png' F12) || fail "F12 wrote no screenshot"
leave_fieldlab

start second --open "$saved"
sleep 1
keys alt+d Escape
same=
for ((try = 0; try < 10; ++try)); do
  shot_second=$(written_by second 'fieldlab-*.png' F12) || fail "F12 wrote no screenshot (--open)"
  differing=$(compare -metric AE "$shot_first" "$shot_second" null: 2>&1)
  [ "$differing" = "0" ] && { same=1; break; }
  sleep 0.5
done
[ -n "$same" ] || fail "--open $(basename "$saved") shows another picture: $differing pixels differ"
echo "--open $(basename "$saved") shows the same picture"
leave_fieldlab
echo "1 passed, 0 failed"
