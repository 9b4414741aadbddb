#!/bin/bash
# SPDX-License-Identifier: MIT
# The instruments in a real window under Xvfb: with the dipole chosen, F3
# draws the field's arrows over the picture and F4 the probes; two presses
# with Shift held place probes A and B, which changes the window's picture
# but never reaches the program (its F12 screenshot, the pointer at the same
# place, is the same as before the presses); a press without Shift does reach
# it (the potential readout changes). Alt+S, Alt+C then leave with status 0.
#
# usage: instruments_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool and ImageMagick's import and compare. Every wait is
# bounded. The last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-instruments

[ -x "$binary" ] || fail "usage: instruments_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool import compare timeout

start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
start_in_folder w

key() { timeout 5 xdotool key "$@" || fail "xdotool cannot send $*"; }
# The window's picture as the X server shows it, into $tmp/$1.
window_picture() { timeout 10 import -window "$window" "$tmp/$1" || fail "cannot take the window's picture"; }
pixels_differing() { compare -metric AE "$tmp/$1" "$tmp/$2" null: 2>&1; }
shots() { find "$tmp/w" -name 'fieldlab-*.png' | wc -l; }
# An F12 screenshot of the program's own screen, the pointer at (100, 100) of
# the window so that the coordinate readouts read the same, as $tmp/$1.
program_screen() {
  local before
  before=$(shots)
  timeout 5 xdotool mousemove --window "$window" 100 100 || fail "cannot move the pointer"
  sleep 0.3
  key F12
  more_shots() { [ "$(shots)" -gt "$before" ]; }
  wait_for 50 more_shots || fail "F12 wrote no screenshot"
  sleep 0.3
  cp "$(find "$tmp/w" -name 'fieldlab-*.png' -newer "$tmp/marker" | sort | tail -n 1)" "$tmp/$1"
  touch "$tmp/marker"
}
shift_press() {
  timeout 5 xdotool mousemove --window "$window" "$1" "$2" keydown shift click 1 keyup shift ||
    fail "xdotool cannot press with Shift"
  sleep 0.4
}

touch "$tmp/marker"
sleep 1
key alt+d alt+e alt+i
sleep 1
program_screen before-program.png
window_picture plain.png
key F3
sleep 0.6
window_picture arrows.png
n=$(pixels_differing plain.png arrows.png)
[ "$n" -gt 20000 ] 2>/dev/null || fail "F3 changed $n pixels of the window's picture, not the arrows' many"
echo "F3: the arrows changed $n pixels of the window's picture"
key F4
sleep 0.4
shift_press 300 300
shift_press 650 550
window_picture probes.png
n=$(pixels_differing arrows.png probes.png)
[ "$n" -gt 1000 ] 2>/dev/null || fail "F4 and two Shift-presses changed $n pixels, not the probes' and their panel's"
echo "F4 and two presses with Shift: the probes and their panel changed $n pixels"
program_screen after-probes.png
n=$(pixels_differing before-program.png after-probes.png)
[ "$n" = 0 ] || fail "the presses with Shift reached the program: its screen changed in $n pixels"
echo "the program's own screen is unchanged by the presses with Shift"
timeout 5 xdotool mousemove --window "$window" 300 300 click 1 || fail "xdotool cannot click"
sleep 0.5
program_screen after-click.png
n=$(pixels_differing after-probes.png after-click.png)
[ "$n" -gt 0 ] 2>/dev/null || fail "a press without Shift did not reach the program either"
echo "a press without Shift reached it ($n pixels of its screen changed)"
leave_fieldlab "after the instruments"
echo "1 passed, 0 failed"
