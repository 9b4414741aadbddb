#!/bin/bash
# SPDX-License-Identifier: MIT
# Lessons in a real window under Xvfb at 1366 x 768, without a window manager
# (as xvfb-run and kiosks run it):
# - a lesson that picks one equipotential with a click goes on at once, where
#   it waited 60 s for the picking's readout to stop changing;
# - a shot or view line that cannot be written is said and passed over: the
#   lesson goes on, and the program is the user's after it (status 0);
# - a click line with --no-mouse is a bad line: status 2 before anything shows;
# - --fullscreen covers the whole screen (the side panel on it), and Alt+Enter
#   goes back to the window and to full screen again.
#
# usage: lesson_faults_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool, xwininfo and ImageMagick's import and convert. Every
# wait is bounded. The last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-lesson-faults

[ -x "$binary" ] || fail "usage: lesson_faults_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool xwininfo import convert timeout
xvfb_screen=1366x768
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

# --- One equipotential picked with a click -----------------------------------

printf '%s\n' 'key alt+d alt+e alt+i' 'key alt+o alt+g alt+d alt+o' 'click 170 190' \
  'shot picked.png' >"$tmp/equipotential.txt"
start_in_folder equipotential --mute --pace 50 --script ../equipotential.txt
picked() { [ -s "$tmp/equipotential/picked.png" ]; }
wait_for 150 picked || fail "the lesson did not go on past the equipotential's click within 15 s"
grep -q 'did not settle' "$tmp/stderr-equipotential" && fail "the equipotential's picking did not settle"
echo "one equipotential picked with a click: the lesson went on at once"
leave_fieldlab "after the equipotential"

# --- A shot and a view that cannot be written --------------------------------

printf '%s\n' 'key alt+d alt+e alt+i' 'shot no-such-folder/lost.png' 'say seguiu' \
  'view no-such-folder/lost-view.png 1280' 'save kept.txt' >"$tmp/unwritten.txt"
start_in_folder unwritten --mute --pace 50 --script ../unwritten.txt
kept() { [ -s "$tmp/unwritten/kept.txt" ]; }
wait_for 150 kept || fail "the lesson did not go on past the shot and view it could not write"
# Said in the caption's place too, for two seconds: the title shows the note meanwhile.
case $(timeout 5 xdotool getwindowname "$window") in
  "FieldLab: cannot write no-such-folder/lost-view.png: "*) ;;
  *) fail "the unwritten view's note is not shown: the title is $(xdotool getwindowname "$window")" ;;
esac
fieldlab_ended && fail "the program ended at a shot or view it could not write"
grep -q '^fieldlab: script:2: cannot write no-such-folder/lost.png: .*; line passed over$' \
  "$tmp/stderr-unwritten" || fail "the unwritten shot was not said on standard error"
grep -q '^fieldlab: script:4: cannot write no-such-folder/lost-view.png: .*; line passed over$' \
  "$tmp/stderr-unwritten" || fail "the unwritten view was not said on standard error"
echo "a shot and a view that could not be written were said and passed over; the lesson went on"
leave_fieldlab "after the unwritten shot"

# --- A click without a mouse -------------------------------------------------

printf '%s\n' 'key alt+d alt+e alt+i' 'click 170 190' >"$tmp/click.txt"
(cd "$tmp" && timeout 20 "$binary" --mute --no-mouse --script click.txt >"$tmp/stdout-click" \
  2>"$tmp/stderr-click")
status=$?
[ "$status" -eq 2 ] || fail "a click line with --no-mouse ended with status $status, not 2"
[ "$(cat "$tmp/stderr-click")" = "script:2: click needs a mouse, and FieldLab runs without one" ] ||
  fail "a click line with --no-mouse was not named"
echo "a click line with --no-mouse: status 2, the line named"

# --- Full screen without a window manager ------------------------------------

# The window's place and size as X has it: WIDTHxHEIGHT+X+Y.
placed() {
  xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *-geometry \([0-9x+-]*\)$/\1/p'
}
covers() { [ "$(placed)" = "1366x768+0+0" ]; }
# The side panel's grey, right of the picture's middle at 171 + 1024 * 590 / 640.
panel_shown() {
  timeout 10 import -window root "$tmp/grab.png" 2>/dev/null &&
    [ "$(convert "$tmp/grab.png" -format '%[hex:p{1115,500}]' info:)" = AAAAAA ]
}
start_in_folder fullscreen --mute --fullscreen
wait_for 50 covers || fail "in full screen the window is $(placed), not 1366x768+0+0"
wait_for 30 panel_shown || fail "in full screen the side panel is not on the screen"
timeout 5 xdotool key alt+Return || fail "xdotool cannot send Alt+Enter"
back() { [ "$(placed)" != "1366x768+0+0" ]; }
wait_for 30 back || fail "Alt+Enter did not leave full screen"
timeout 5 xdotool key alt+Return || fail "xdotool cannot send Alt+Enter"
wait_for 30 covers || fail "Alt+Enter again left the window at $(placed)"
wait_for 30 panel_shown || fail "in full screen again the side panel is not on the screen"
echo "--fullscreen without a window manager covers 1366x768, the side panel on it; Alt+Enter both ways"
leave_fieldlab "in full screen"
echo "1 passed, 0 failed"
