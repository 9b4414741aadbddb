#!/bin/bash
# SPDX-License-Identifier: MIT
# The window host in a real X server: first, without one, the line that says
# why no window opens; then starts FIELDLAB_BINARY under Xvfb, takes an F12
# screenshot and checks it shows the main screen (the grey side panel at
# (600, 150), between the "Dados" button and the "Potencial (V)" label) and the
# window's title names it. Then, with clicks of 20 ms (shorter than the 200 ms
# between two looks at the buttons in a picking), it sets a slider, places two
# charges, deletes one, and picks the points of one equipotential, one field
# line and a launch, checking after each click that the program took it; and
# that the desktop pointer follows where the program moves its pointer. Last,
# F12 into a folder that is gone says why in the title, and Alt+S, Alt+C
# ("Sair", "Confirma?") end the program with status 0.
#
# usage: xvfb_test.sh FIELDLAB_BINARY [PROGRAM OPTIONS...]
# The side panel's face is looked for in the colour FIELDLAB_FACE (RRGGBB,
# AAAAAA unless set), which is another with a --palette among the options.
# The pickings need the 640 x 480 screen (the default VGA card).
# Needs Xvfb, xdotool and ImageMagick's convert. Every wait is bounded, so a
# broken build fails within about two minutes instead of hanging. The last line is
# "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
[ $# -gt 0 ] && shift
face=${FIELDLAB_FACE:-AAAAAA}

x_test_begin xvfb

# The colour at (x, y) of a PNG as RRGGBB, or nothing.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}

[ -n "$binary" ] || fail "usage: xvfb_test.sh FIELDLAB_BINARY [OPTIONS...]"
[ -x "$binary" ] || fail "not an executable: $binary"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool convert compare import timeout

# No display: one line that names it, and status 1. A display number no X server
# here has (its socket absent), and no DISPLAY at all (only X tried, so that a
# console's own video driver cannot take over).
no_display() {
  local line status
  line=$(cd "$tmp" && timeout 20 env "$@" "$binary" 2>/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "with $* the program ended with status $status, not 1 ($line)"
  echo "$line"
}
absent=$((500 + $$ % 500))
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do absent=$((absent + 1)); done
line=$(no_display DISPLAY=":$absent") || fail "$line"
[ "$line" = "EGA/VGA: cannot open the X display \":$absent\" (DISPLAY)" ] ||
  fail "with DISPLAY=:$absent the program says: $line"
echo "no X server at :$absent: $line"
line=$(no_display -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11) || fail "$line"
[ "$line" = "EGA/VGA: x11 not available: no display to open: DISPLAY is not set" ] ||
  fail "without DISPLAY the program says: $line"
echo "no DISPLAY: $line"

start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

mkdir "$tmp/run"
(cd "$tmp/run" && exec "$binary" "$@" >"$tmp/stdout" 2>"$tmp/stderr") &
program_pid=$!

if ! find_fieldlab_window; then
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended without opening a window"
  fail "no window named FieldLab appeared within 20 s"
fi
# No window manager here: give the window the keyboard, and the pointer a place in it.
timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"
timeout 5 xdotool mousemove --window "$window" 20 20 || fail "cannot move the pointer"

# F12 until a screenshot shows the main screen: the program may still be drawing it.
shot=
colour=
shots() {
  local files=("$tmp/run"/fieldlab-*.png)
  [ -e "${files[0]}" ] && echo "${#files[@]}" || echo 0
}
more_shots_than() { [ "$(shots)" -gt "$1" ]; }
# F12; the new screenshot (written whole, under its name, at once) in $shot.
take_shot() {
  local before
  before=$(shots)
  timeout 5 xdotool key F12 || fail "xdotool cannot send F12"
  wait_for 30 more_shots_than "$before" || return 1
  shot=$(find "$tmp/run" -name 'fieldlab-*.png' -printf '%T@ %p\n' |
    sort -n | tail -n 1 | cut -d ' ' -f 2-)
}
for ((try = 0; try < 20; ++try)); do
  if take_shot; then
    colour=$(pixel "$shot" 600 150)
    [ "$colour" = "$face" ] && break
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the main screen was seen"
  sleep 0.5
done
[ -n "$shot" ] || fail "F12 wrote no screenshot into the current folder"
[ "$colour" = "$face" ] || fail "screenshot $(basename "$shot"): pixel (600, 150) is #$colour, not the side panel's #$face"
size=$(convert "$shot" -format '%wx%h' info: 2>/dev/null)
echo "screenshot $(basename "$shot") ($size) shows the side panel at (600, 150)"
main_shot=$shot

title() { timeout 5 xdotool getwindowname "$window" 2>/dev/null; }
title_is() { [ "$(title)" = "$1" ]; }
wait_for 20 title_is "FieldLab: screenshot $(basename "$main_shot")" ||
  fail "the title says '$(title)', not the screenshot's name"
grep -qxF "fieldlab: screenshot $(basename "$main_shot")" "$tmp/stderr" ||
  fail "standard error does not name the screenshot $(basename "$main_shot")"
wait_for 50 title_is FieldLab || fail "the title still says '$(title)' 5 s after F12"
echo "F12: the title named the screenshot, then said FieldLab again"

# The window itself shows it: the same screen pixel, scaled to the window's size.
timeout 10 import -window "$window" "$tmp/window.png" 2>/dev/null || fail "cannot capture the window"
read -r window_w window_h < <(convert "$tmp/window.png" -format '%w %h' info: 2>/dev/null)
read -r screen_w screen_h < <(convert "$shot" -format '%w %h' info: 2>/dev/null)
if [ -z "${window_w:-}" ] || [ -z "${screen_w:-}" ]; then
  fail "cannot read the sizes of the pictures"
fi
wx=$(((2 * 600 + 1) * window_w / (2 * screen_w)))
wy=$(((2 * 150 + 1) * window_h / (2 * screen_h)))
shown=$(pixel "$tmp/window.png" "$wx" "$wy")
[ "$shown" = "$face" ] || fail "the ${window_w}x${window_h} window shows #$shown at ($wx, $wy), not the side panel's #$face"
echo "the ${window_w}x${window_h} window shows the side panel at ($wx, $wy)"

# --- Clicks of 20 ms in every picking ---------------------------------------

[ "$screen_w" -eq 640 ] && [ "$screen_h" -eq 480 ] ||
  fail "the pickings are checked on the 640 x 480 screen, not ${screen_w}x$screen_h"

# The window's point over the centre of screen pixel (x, y).
window_point() {
  echo "$(((2 * $1 + 1) * window_w / (2 * screen_w))) $(((2 * $2 + 1) * window_h / (2 * screen_h)))"
}
point_at() {
  local wx wy
  read -r wx wy < <(window_point "$1" "$2")
  timeout 5 xdotool mousemove --window "$window" "$wx" "$wy" || fail "cannot move the pointer"
}
# Pressed and let go 20 ms later, as a quick hand clicks.
click() {
  local wx wy
  read -r wx wy < <(window_point "$1" "$2")
  timeout 5 xdotool mousemove --window "$window" "$wx" "$wy" mousedown 1 sleep 0.02 mouseup 1 ||
    fail "cannot click at ($1, $2)"
}
keys() { timeout 10 xdotool key --delay 150 "$@" || fail "xdotool cannot send $*"; }

# The desktop pointer stands over screen pixel (x, y), give or take a window pixel.
pointer_on() {
  local wx wy ox oy px py
  read -r wx wy < <(window_point "$1" "$2")
  read -r ox oy < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
  read -r px py < <(xdotool getmouselocation | sed -n 's/x:\([0-9-]*\) y:\([0-9-]*\).*/\1 \2/p')
  [ -n "$ox" ] && [ -n "$px" ] || return 1
  local dx=$((px - ox - wx)) dy=$((py - oy - wy))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}
wait_pointer_on() {
  wait_for 30 pointer_on "$1" "$2" ||
    fail "$3: the desktop pointer is at $(xdotool getmouselocation), not over pixel ($1, $2)"
}

# How many pixels of the W x H area at (X, Y) differ between two screenshots.
differing() {
  local n
  n=$(compare -metric AE "$1[$5x$6+$3+$4]" "$2[$5x$6+$3+$4]" null: 2>&1)
  [[ "$n" =~ ^[0-9.e+]+$ ]] || fail "cannot compare $(basename "$1") with $(basename "$2"): $n"
  awk -v n="$n" 'BEGIN { printf "%d", n }'
}
# Screenshots until the area differs from (or, with "same", equals) that of BASE.
wait_area() {
  local want=$1 base=$2 what=$3
  shift 3
  for ((try = 0; try < 40; ++try)); do
    if take_shot; then
      local n
      n=$(differing "$base" "$shot" "$@")
      if [ "$want" = same ]; then [ "$n" -eq 0 ] && return 0; else [ "$n" -gt 0 ] && return 0; fi
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for: $what"
    sleep 0.2
  done
  fail "$what (the area $3x$4 at ($1, $2) of $(basename "$shot") against $(basename "$base"))"
}
changes() { wait_area changed "$@"; }
restores() { wait_area same "$@"; }
# Screenshots until the drawing area stays as it is: the drawing has ended (a
# key would stop it).
settles() {
  local last=$shot
  for ((try = 0; try < 60; ++try)); do
    sleep 0.3
    take_shot || continue
    [ "$(differing "$last" "$shot" "${area[@]}")" -eq 0 ] && return 0
    last=$shot
  done
  fail "$1 is still being drawn after 20 s"
}

panel=(170 140 200 200) # where the menus and dialogs open, over the drawing area
area=(0 0 539 480)      # the drawing area

# A slider: the click on it starts it and puts the pointer under its thumb,
# a click ends it and the reset puts the pointer at the centre of the screen.
keys alt+d alt+c alt+f
changes "$main_shot" "the fixed charge's dialog did not open" "${panel[@]}"
settles "the fixed charge's dialog"
dialog=$shot
click 200 245
wait_pointer_on 189 255 "a click on the slider"
point_at 250 245
click 250 245
wait_pointer_on 320 240 "a click ending the slider"
changes "$dialog" "the slider's thumb did not move" 185 235 100 20
echo "slider: started and ended by clicks, the desktop pointer under the thumb, then centred"

# Two charges, each placed with a click; the dialog draws those already placed.
keys alt+p
restores "$main_shot" "Posicionar did not close the dialog" "${panel[@]}"
click 150 150
changes "$shot" "the click placing a charge was not taken" "${panel[@]}"
keys alt+f
changes "$main_shot" "the first charge is not at (150, 150)" 144 144 13 13
keys alt+p
restores "$main_shot" "Posicionar did not close the dialog" "${panel[@]}"
click 400 300
changes "$shot" "the click placing the second charge was not taken" "${panel[@]}"

# Deleting one: the dialog draws the charges, then the picking waits.
keys alt+a alt+a
changes "$main_shot" "the second charge is not at (400, 300)" 394 294 13 13
restores "$main_shot" "the deletion's dialog did not close" "${panel[@]}"
click 400 300
restores "$main_shot" "the click deleting the charge at (400, 300) was not taken" 394 294 13 13
echo "charges: two placed and one deleted, each with a click"
keys Escape
restores "$main_shot" "Esc did not close the charges menu" "${panel[@]}"

# The drawings that need a point: ticked in the "Gráficos" panel, picked when it closes.
pick() {
  local tick=$1 x=$2 y=$3 what=$4 base
  base=$shot
  keys alt+o alt+g "$tick"
  changes "$base" "the Gráficos panel did not open" "${panel[@]}"
  keys alt+o
  restores "$base" "the Gráficos panel did not close" "${panel[@]}"
  point_at "$x" "$y"
  click "$x" "$y"
  changes "$base" "the click picking the point of $what was not taken" "${area[@]}"
  echo "$what: drawn from the point of a click"
  [ "$what" = "the launch" ] || settles "$what"
}
pick alt+d 200 150 "one equipotential"
pick alt+s 150 250 "one field line"
pick alt+a 100 400 "the launch"

# F12 where the current folder is gone: the title says why.
rm -rf "$tmp/run"
timeout 5 xdotool key F12 || fail "xdotool cannot send F12"
title_fails() { [[ "$(title)" == "FieldLab: cannot write fieldlab-"*".png: "?* ]]; }
wait_for 30 title_fails || fail "F12 into a folder that is gone: the title says '$(title)'"
echo "F12 into a folder that is gone: $(title)"

leave_fieldlab
echo "Alt+S, Alt+C ended the program with status 0"
echo "1 passed, 0 failed"
