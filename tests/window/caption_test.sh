#!/bin/bash
# SPDX-License-Identifier: MIT
# Captions on the screen itself under Xvfb, without a window manager:
# - at 1920 x 1080 in full screen, a lesson's caption shows in a band over the
#   bottom of the drawing area and the left margin's foot, not in the
#   240-pixel margin, which holds too few letters a line; its letters at
#   least a 25th of the screen's height, white on black, and the title keeps it;
# - at 2560 x 1080 in full screen, whose 560-pixel margin holds a dozen
#   letters a line, the caption shows in that margin;
# - a played measure line's reading shows as the caption, and on standard output;
# - in a window on 1366 x 768, whose picture leaves no margin, a caption
#   shows in a band over the bottom of the drawing area, its letters at least
#   768 / 25 high, and the side panel beside it stays as it is;
# - F12's note shows in the caption's place, and goes after a while.
#
# usage: caption_test.sh FIELDLAB_BINARY
# Needs Xvfb, xdotool and ImageMagick's import and convert. Every wait is
# bounded. The last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-caption

[ -x "$binary" ] || fail "usage: caption_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool import convert timeout

grab() { timeout 10 import -window root "$tmp/grab.png" 2>/dev/null; }
# The box round the white pixels of the region WxH+X+Y of the last grab, as
# WIDTH HEIGHT X Y; nothing when there are none.
white_box() {
  convert "$tmp/grab.png" -crop "$1" +repage -fill black -fuzz 5% +opaque white \
    -format '%@' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p' |
    grep -v '^0 0 ' || true
}
pixel() { convert "$tmp/grab.png" -format "%[hex:p{$1,$2}]" info:; }

# --- 1920 x 1080, full screen --------------------------------------------------

xvfb_screen=1920x1080
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
printf '%s\n' 'say Dipolo' 'key alt+d alt+e alt+i' 'wait 60000' >"$tmp/short.txt"
start_in_folder wide --mute --fullscreen --pace 50 --script ../short.txt
# The bottom quarter, from the screen's left edge to the side panel at 240 + 1440 * 539 / 640.
band=1452x270+0+810
in_band() { grab && [ -n "$(white_box $band)" ]; }
wait_for 100 in_band || fail "at 1920x1080 no caption showed in the band over the bottom of the picture"
read -r w h x _ <<<"$(white_box $band)"
[ "$h" -ge $((1080 / 25)) ] || fail "at 1920x1080 the caption's letters are $h pixels high, under 1080 / 25"
[ $((x + w)) -gt 240 ] || fail "at 1920x1080 the caption keeps to the 240-pixel margin"
[ -z "$(white_box 240x810+0+0)" ] || fail "at 1920x1080 the margin above the band shows something"
[ "$(timeout 5 xdotool getwindowname "$window")" = "FieldLab — Dipolo" ] ||
  fail "the title does not keep the caption"
echo "1920x1080 full screen: the caption in the band over the picture's foot, ${w}x$h at x $x; the title keeps it"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=

# F12's note, in the caption's place, and gone after a while. The bottom
# quarter of the screen left of the side panel: the band.
note_place=1340x270+0+810
start_in_folder note --mute --fullscreen
sleep 1
clear_place() { grab && [ -z "$(white_box $note_place)" ]; }
clear_place || fail "the caption's place shows something before F12"
timeout 5 xdotool key F12 || fail "xdotool cannot send F12"
noted() { grab && [ -n "$(white_box $note_place)" ]; }
wait_for 50 noted || fail "F12's note did not show"
read -r w h _ _ <<<"$(white_box $note_place)"
[ "$h" -ge $((1080 / 25)) ] || fail "F12's note is $h pixels high, under 1080 / 25"
wait_for 60 clear_place || fail "F12's note did not go within 6 s"
echo "F12's note showed, ${w}x$h, and went"
leave_fieldlab "after F12"

# --- 2560 x 1080, full screen --------------------------------------------------

restart_xvfb 2560x1080
start_in_folder ultrawide --mute --fullscreen --pace 50 --script ../short.txt
in_margin() { grab && [ -n "$(white_box 560x1080+0+0)" ]; }
wait_for 100 in_margin || fail "at 2560x1080 no caption showed in the margin left of the picture"
read -r w h _ _ <<<"$(white_box 560x1080+0+0)"
[ "$h" -ge $((1080 / 25)) ] || fail "at 2560x1080 the caption's letters are $h pixels high, under 1080 / 25"
[ -z "$(white_box 1213x270+560+810)" ] || fail "at 2560x1080 the caption also covers the picture"
echo "2560x1080 full screen: the caption in the 560-pixel margin, ${w}x$h"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=

# --- 1366 x 768, a window ------------------------------------------------------

restart_xvfb 1366x768
printf '%s\n' 'say Dipolo: duas cargas' 'key alt+d alt+e alt+i' 'wait 60000' >"$tmp/band.txt"
start_in_folder narrow --mute --pace 50 --script ../band.txt
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
[ "$WIDTH" -le 1100 ] || fail "the window is ${WIDTH} wide: it leaves margins"
# The drawing area: the picture less the side panel's 101 of its 640 columns.
area_w=$((WIDTH * 539 / 640))
# The band's quarter of the picture, below the charges and the pointer.
band="${area_w}x$((HEIGHT / 4))+$X+$((Y + HEIGHT * 3 / 4))"
in_band() { grab && [ -n "$(white_box "$band")" ]; }
wait_for 100 in_band || fail "in a 1366x768 window no caption showed over the bottom of the drawing area"
read -r w h _ _ <<<"$(white_box "$band")"
[ "$h" -ge $((768 / 25)) ] || fail "in the window the caption's letters are $h pixels high, under 768 / 25"
panel=$(pixel $((X + WIDTH * 600 / 640)) $((Y + HEIGHT * 440 / 480)))
[ "$panel" = AAAAAA ] || fail "the side panel beside the caption is $panel, not the panel's grey"
echo "1366x768 window: the caption in a band over the drawing area, ${w}x$h; the side panel clear"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=

# A measure line: its reading is the caption, in the band and the title, and
# its line on standard output. Midway between the dipole's charges.
printf '%s\n' 'say Dipolo' 'key alt+d alt+e alt+i' 'measure 270 240' 'wait 60000' >"$tmp/measure.txt"
start_in_folder measure --mute --pace 50 --script ../measure.txt
reading="measure 270 240: V=0.00E+00 E=4.32E+12 angle=0.0"
titled() { [ "$(timeout 5 xdotool getwindowname "$window")" = "FieldLab — $reading" ]; }
wait_for 100 titled || fail "the measure's reading is not the caption: the title is $(xdotool getwindowname "$window")"
wait_for 50 in_band || fail "the measure's reading did not show over the bottom of the drawing area"
read -r w h _ _ <<<"$(white_box "$band")"
grep -qxF "$reading" "$tmp/stdout-measure" || fail "the measure's line is not on standard output"
echo "a measure line: its reading shown as the caption, ${w}x$h, and on standard output"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=
echo "1 passed, 0 failed"
