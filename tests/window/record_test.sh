#!/bin/bash
# SPDX-License-Identifier: MIT
# A session recorded with --record in a real window under Xvfb, driven by
# xdotool: the dipole, its field lines, a click on the drawing area, F12, then
# Alt+S, Alt+C. Each line is in the file as it comes (before the program
# ends); the recording then replayed headless writes the very picture F12 wrote
# and leaves with status 0.
#
# usage: record_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool and ImageMagick's compare. Every wait is bounded. The
# last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-record

[ -x "$binary" ] || fail "usage: record_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool compare timeout
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

start_in_folder recorded --mute --pace 400 --record session.txt
keys() {
  local k
  for k in "$@"; do
    timeout 5 xdotool key "$k" || fail "xdotool cannot send $k"
    sleep 0.3
  done
}
sleep 0.5
keys alt+d alt+e alt+i
sleep 1.2 # a pause longer than the pace: a wait line
keys alt+o alt+g alt+l alt+o
sleep 1
timeout 5 xdotool mousemove --window "$window" 300 200 click 1 || fail "xdotool cannot click"
sleep 0.6
keys F12
shot_written() { [ -n "$(find "$tmp/recorded" -maxdepth 1 -name 'fieldlab-*.png')" ]; }
wait_for 50 shot_written || fail "F12 wrote no picture"
sleep 0.3
session=$tmp/recorded/session.txt
keys_written() { grep -qx 'key alt+d' "$session" && grep -qx 'key alt+o' "$session"; }
keys_written || fail "the keys are not in the recording as they came: $(tr '\n' '|' <"$session")"
grep -q '^wait [1-9][0-9]*00$' "$session" || fail "the pause is no wait line: $(tr '\n' '|' <"$session")"
grep -q '^click [0-9]* [0-9]*$' "$session" || fail "the click is not in the recording"
shot=$(basename "$(find "$tmp/recorded" -maxdepth 1 -name 'fieldlab-*.png' | head -n 1)")
grep -qx "shot $shot" "$session" || fail "F12 is no shot line naming $shot: $(tr '\n' '|' <"$session")"
echo "recorded as it came: $(grep -c . "$session") lines, with a wait, a click and 'shot $shot'"
leave_fieldlab "recording"
grep -v '^wait ' "$session" | tail -n 2 | tr '\n' ' ' | grep -qx 'key alt+s key alt+c ' ||
  fail "the leaving keys are not the recording's last lines: $(tail -n 3 "$session" | tr '\n' '|')"

mkdir "$tmp/replayed"
(cd "$tmp/replayed" && timeout 60 "$binary" --headless --script ../recorded/session.txt \
  >"$tmp/stdout-replayed" 2>"$tmp/stderr-replayed")
status=$?
[ "$status" -eq 0 ] || fail "the recording replayed headless ended with status $status, not 0"
[ -s "$tmp/replayed/$shot" ] || fail "the recording replayed headless wrote no $shot"
differing=$(compare -metric AE "$tmp/recorded/$shot" "$tmp/replayed/$shot" null: 2>&1)
[ "$differing" = 0 ] || fail "the replayed picture differs from F12's: $differing pixels"
echo "replayed headless: the same picture as F12's, pixel for pixel, and status 0"
echo "1 passed, 0 failed"
