#!/bin/bash
# SPDX-License-Identifier: MIT
# The instruments in a real window under Xvfb: with the dipole chosen, F3
# draws the field's arrows over the picture and F4 the probes; two presses
# with Shift held place probes A and B, which changes the window's picture
# but never reaches the program (its F12 screenshot, the pointer at the same
# place, is the same as before the presses); a press of the right button moves
# the nearer probe and does not reach the program either; a press without
# Shift does reach it (the potential readout changes). Alt+S, Alt+C then leave
# with status 0. In a lesson that shows the probes, a press of the right
# button places a probe and the lesson plays on, where a left click stops it.
# Full screen at 1920x1080, the probes' values are in the margin right of the
# picture, and the picture's top-left corner, where they go in a 4:3 window,
# is as the arrows alone leave it.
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
need_tools Xvfb xdotool import compare convert timeout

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
# A press of the right button at ($1, $2) of the window: its picture with the
# pointer there before the press, and after it, as $tmp/$3-before.png and $tmp/$3.png.
right_press() {
  timeout 5 xdotool mousemove --window "$window" "$1" "$2" || fail "cannot move the pointer"
  sleep 0.4
  window_picture "$3-before.png"
  timeout 5 xdotool click 3 || fail "xdotool cannot press the right button"
  sleep 0.4
  window_picture "$3.png"
}
right_press 600 500 moved
n=$(pixels_differing moved-before.png moved.png)
[ "$n" -gt 100 ] 2>/dev/null || fail "a press of the right button changed $n pixels, not a probe's"
echo "a press of the right button moved the nearer probe ($n pixels changed)"
program_screen after-probes.png
n=$(pixels_differing before-program.png after-probes.png)
[ "$n" = 0 ] || fail "the presses with Shift or the right button reached the program: its screen changed in $n pixels"
echo "the program's own screen is unchanged by the presses with Shift and of the right button"
timeout 5 xdotool mousemove --window "$window" 300 300 click 1 || fail "xdotool cannot click"
sleep 0.5
program_screen after-click.png
n=$(pixels_differing after-probes.png after-click.png)
[ "$n" -gt 0 ] 2>/dev/null || fail "a press without Shift did not reach the program either"
echo "a press without Shift reached it ($n pixels of its screen changed)"
leave_fieldlab "after the instruments"

# A lesson with the probes shown: the right button places one and the lesson
# plays on (its next caption comes); a left click then stops it.
printf '%s\n' 'key alt+d alt+e alt+i' 'show probes' 'say antes' 'wait 3000' 'say depois' \
  'wait 60000' >"$tmp/lesson.txt"
start_in_folder lesson --mute --pace 50 --script ../lesson.txt
title() { timeout 5 xdotool getwindowname "$window"; }
before_press() { [ "$(title)" = "FieldLab — antes" ]; }
wait_for 100 before_press || fail "the lesson's first caption did not come"
right_press 300 300 lesson-probe
n=$(pixels_differing lesson-probe-before.png lesson-probe.png)
[ "$n" -gt 100 ] 2>/dev/null || fail "in the lesson a press of the right button changed $n pixels, not a probe's"
after_press() { [ "$(title)" = "FieldLab — depois" ]; }
wait_for 50 after_press || fail "the lesson did not play on after the right button's press: $(title)"
grep -q 'stopped by the user' "$tmp/stderr-lesson" && fail "the right button's press stopped the lesson"
echo "in a lesson a press of the right button placed a probe ($n pixels) and the lesson played on"
timeout 5 xdotool mousemove --window "$window" 300 300 click 1 || fail "xdotool cannot click"
stopped() { grep -q 'stopped by the user' "$tmp/stderr-lesson"; }
wait_for 30 stopped || fail "a left click did not stop the lesson"
echo "a left click stopped it"
leave_fieldlab "after the lesson"

# Full screen at 1920x1080: the picture at 240..1680, 2.25 output pixels a
# screen pixel; the margin right of it holds the probes' panel.
restart_xvfb 1920x1080
start_in_folder wide --mute --fullscreen
grab() { timeout 10 import -window root "$tmp/$1" 2>/dev/null || fail "cannot take the screen's picture"; }
# The box round the white pixels of the region WxH+X+Y of the picture $1, as
# WIDTH HEIGHT X Y; nothing when there are none.
white_box() {
  convert "$tmp/$1" -crop "$2" +repage -fill black -fuzz 5% +opaque white \
    -format '%@' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p' |
    grep -v '^0 0 ' || true
}
corner_differing() {
  convert "$tmp/$1" -crop 500x300+240+0 +repage "$tmp/corner-$1" || fail "cannot crop $1"
  convert "$tmp/$2" -crop 500x300+240+0 +repage "$tmp/corner-$2" || fail "cannot crop $2"
  pixels_differing "corner-$1" "corner-$2"
}
sleep 1
key alt+d alt+e alt+i F3
sleep 1
grab wide-arrows.png
[ -z "$(white_box wide-arrows.png 240x1080+1680+0)" ] || fail "at 1920x1080 the right margin shows something before the probes"
key F4
sleep 0.4
shift_press 915 450
shift_press 1140 675
grab wide-probes.png
read -r w h x y <<<"$(white_box wide-probes.png 240x1080+1680+0)"
[ -n "${h:-}" ] || fail "at 1920x1080 the probes' values are not in the margin right of the picture"
# Eleven lines of letters 1080 / 50 high or more, a line 14 grid units of 9 to a letter's height.
[ "$h" -ge $((10 * 1080 / 50 * 14 / 9)) ] || fail "at 1920x1080 the panel in the margin is $h pixels high, too small for its lines"
n=$(corner_differing wide-arrows.png wide-probes.png)
[ "$n" = 0 ] || fail "at 1920x1080 the picture's top-left corner changed in $n pixels with the probes: their panel is still over it"
echo "1920x1080 full screen: the probes' values in the right margin, ${w}x$h at x $((1680 + x)), y $y; the picture's top-left corner as the arrows leave it"
leave_fieldlab "full screen at 1920x1080"
echo "1 passed, 0 failed"
