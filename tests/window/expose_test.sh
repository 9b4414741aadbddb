#!/bin/bash
# SPDX-License-Identifier: MIT
# The window shows its whole picture again after X lost it: with the dipole
# chosen and the field's arrows shown, the window is unmapped and mapped
# again (Xvfb keeps no copy of a hidden window's pixels), and its picture,
# grabbed before and after, is the same; so is it after a present that sent
# only a few changed rows (the pointer moved). Alt+S, Alt+C then leave with
# status 0. Run through the window's surface and through the renderer
# (FIELDLAB_WINDOW_PRESENT).
#
# usage: expose_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool and ImageMagick's import and compare. Every wait is
# bounded. The last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-expose

[ -x "$binary" ] || fail "usage: expose_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool import compare timeout

start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
start_in_folder w --mute

key() { timeout 5 xdotool key "$@" || fail "xdotool cannot send $*"; }
window_picture() { timeout 10 import -window "$window" "$tmp/$1" || fail "cannot take the window's picture"; }
pixels_differing() { compare -metric AE "$tmp/$1" "$tmp/$2" null: 2>&1; }

sleep 1
key alt+d alt+e alt+i
timeout 5 xdotool mousemove --window "$window" 100 100 || fail "cannot move the pointer"
sleep 1
key F3
sleep 0.6
window_picture before.png
timeout 5 xdotool windowunmap --sync "$window" || fail "cannot unmap the window"
sleep 0.3
timeout 5 xdotool windowmap --sync "$window" || fail "cannot map the window"
sleep 0.6
window_picture after.png
n=$(pixels_differing before.png after.png)
[ "$n" = 0 ] || fail "mapped again, the window's picture differs in $n pixels"
echo "unmapped and mapped again, the window shows its whole picture"
# A few rows change; the rest stays as it was.
timeout 5 xdotool mousemove --window "$window" 300 200 || fail "cannot move the pointer"
sleep 0.4
timeout 5 xdotool mousemove --window "$window" 100 100 || fail "cannot move the pointer"
sleep 0.6
window_picture back.png
n=$(pixels_differing before.png back.png)
[ "$n" = 0 ] || fail "the pointer moved away and back, the window's picture differs in $n pixels"
echo "the pointer moved away and back: the same picture"
leave_fieldlab "after the window was mapped again"
echo "1 passed, 0 failed"
