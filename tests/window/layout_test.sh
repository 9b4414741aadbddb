#!/bin/bash
# SPDX-License-Identifier: MIT
# shellcheck disable=SC2317  # functions that wait_for calls
# The picture's size and place in the window at the screen sizes of classrooms,
# and clicks landing on the pixel under the pointer. Each row of the table runs
# a private X server of its size with a window manager (evilwm: full screen
# needs one) and FieldLab in the paper palette, whose picture shows each of its
# edges against the black bars (a white drawing area, grey panel edges). The
# picture's rectangle is found in a grab of the X screen:
#   - in the window as it opens,
#   - in full screen (Alt+Enter),
#   - in the window again, as large as the screen (as maximised),
#   - in the window resized to an odd size (there, in a grab of the window).
# As it opens and in full screen, a click on each of two pixels must land on
# them: the screen that F12 then writes must be the one a headless run with the
# same click writes (the side panel shows the pointer's coordinates); and the
# grab must show that screen crisply (crisp_check.py).
#
# usage: layout_test.sh [--out DIR] FIELDLAB_BINARY [ROW...]
#   --out  where the grabs are left, one a step (default: removed)
#   ROW    rows of the table by number, from 1 (default: all)
# Needs Xvfb, evilwm, xdotool, xprop, ImageMagick and python3. Every wait is bounded. The
# last line is "N passed, M failed", a row each.
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"  # wait_for, leave_fieldlab

out=
if [ "${1:-}" = --out ]; then
  out=$2
  shift 2
  mkdir -p "$out" && out=$(cd "$out" && pwd)
fi
binary=${1:-}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)

# screen     options (commas for blanks)  as it opens       full screen and maximised  resized to  picture in it
rows=(
  "1366x768  -                 1024x768+171+0   1024x768+171+0    1001x703  937x703+32+0"
  "1280x800  -                 1067x800+106+0   1067x800+106+0    1001x703  937x703+32+0"
  "1920x1080 -                 1440x1080+240+0  1440x1080+240+0   1001x703  937x703+32+0"
  "3840x2160 -                 2880x2160+480+0  2880x2160+480+0   1001x703  937x703+32+0"
  "1024x600  -                 800x600+112+0    800x600+112+0     900x555   740x555+80+0"
  "1280x1024 -                 1280x960+0+32    1280x960+0+32     900x1000  900x675+0+162"
  "1366x768  --display,ega     1024x768+171+0   1024x768+171+0    1001x703  937x703+32+0"
  "1920x1080 --display,cga     1440x1080+240+0  1440x1080+240+0   1001x703  937x703+32+0"
  "1366x768  --display,herc    1024x768+171+0   1024x768+171+0    1001x703  937x703+32+0"
  # Forced: centred at its scale wherever it fits, else the largest whole one that does.
  "1920x1080 --scale,2         1280x960+320+60  1280x960+320+60   1001x703  640x480+180+111"
  "1366x768  --scale,2         640x480+363+144  640x480+363+144   1001x703  640x480+180+111"
)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-layout.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

[ -x "$binary" ] || { echo "usage: layout_test.sh FIELDLAB_BINARY [ROW...]"; echo "0 passed, 1 failed"; exit 1; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
for tool in Xvfb evilwm xdotool xprop convert compare import python3 timeout; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; echo "0 passed, 1 failed"; exit 1; }
done


# The rectangle of what is not black in a PNG, as WxH+X+Y.
picture_in() {
  local box
  box=$(convert "$1" -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((BASH_REMATCH[3] - 1))+$((BASH_REMATCH[4] - 1))"
}

# A headless run's screen after a click on ($2, $3), for the options in $1, kept by name.
reference() {
  local file="$tmp/reference-${1//[^a-z0-9]/_}-$2-$3.png" given=()
  if [ ! -s "$file" ]; then
    [ "$1" = - ] || IFS=, read -r -a given <<<"$1"
    printf 'click %s %s\nshot %s\nkey alt+s alt+c\n' "$2" "$3" "$file" >"$tmp/script.txt"
    timeout 60 "$binary" --headless --palette paper "${given[@]}" --script "$tmp/script.txt" \
      >/dev/null 2>&1 || return 1
  fi
  echo "$file"
}

# --- Steps of a row. They use the row's run folder ($run), its name ($what)
# and the program's window ($window).

fail() {
  echo "FAIL $what: $*"
  [ -s "$run/stderr" ] && sed 's/^/     program: /' "$run/stderr"
  exit 1
}

# The picture's rectangle in a grab of the X screen ($1 root) or of the window,
# in $shown; true when it is $2.
shows() {
  rm -f "$run/grab.png"
  timeout 10 import -window "$1" "$run/grab.png" 2>/dev/null || return 1
  shown=$(picture_in "$run/grab.png")
  [ "$shown" = "$2" ]
}

# Checks that the picture is $2 in the X screen (or in the window: $3 window).
check_picture() {
  local where=$1 expected=$2 grab=root
  [ "${3:-}" = window ] && grab=$window
  wait_for 50 shows "$grab" "$expected" ||
    fail "$where: the picture is ${shown:-not found}, not $expected"
  [ -z "$out" ] || cp "$run/grab.png" "$out/$(basename "$run")-${where//[^a-z0-9]/_}.png"
  echo "     $what: $where: $expected"
}

# The window's geometry from the window manager: X, Y, WIDTH and HEIGHT.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
}

# Checks that the window (and so the full screen) is $2 (WxH) large.
check_window_size() {
  local X Y WIDTH HEIGHT
  sized() { geometry && [ "${WIDTH}x$HEIGHT" = "$1" ]; }
  wait_for 50 sized "$2" || fail "$1: the window is ${WIDTH}x$HEIGHT, not $2"
}

# A rectangle (WxH+X+Y) of the X screen in the window's coordinates.
in_window() {
  local X Y WIDTH HEIGHT
  geometry
  [[ $1 =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  echo "${BASH_REMATCH[1]}+$((BASH_REMATCH[2] - X))+$((BASH_REMATCH[3] - Y))"
}

# F12, and waits for the screenshot it writes; sets shot.
shots() { find "$run" -maxdepth 1 -name 'fieldlab-*.png' | wc -l; }
screenshot() {
  local before
  before=$(shots)
  timeout 5 xdotool key F12 || return 1
  more_shots() { [ "$(shots)" -gt "$before" ]; }
  wait_for 30 more_shots || return 1
  sleep 0.2  # let the file be written to its end
  shot=$(find "$run" -maxdepth 1 -name 'fieldlab-*.png' -printf '%T@ %p\n' | sort -n | tail -n 1 |
    cut -d ' ' -f 2-)
}

# Clicks screen pixel ($2, $3) of a picture laid out as $1 in the window, at
# the middle of the output pixels that show it, and checks that F12's screen is
# then the headless run's after the same click.
check_click() {
  local x=$2 y=$3 wanted tries
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "bad rectangle $1"
  local wx=$((BASH_REMATCH[3] + (2 * x + 1) * BASH_REMATCH[1] / (2 * screen_w)))
  local wy=$((BASH_REMATCH[4] + (2 * y + 1) * BASH_REMATCH[2] / (2 * screen_h)))
  wanted=$(reference "$options" "$x" "$y") || fail "the headless run for a click on ($x, $y) failed"
  timeout 5 xdotool mousemove --window "$window" "$wx" "$wy" click 1 || fail "xdotool cannot click"
  for ((tries = 0; tries < 5; ++tries)); do
    sleep 0.3
    screenshot && [ "$(compare -metric AE "$shot" "$wanted" null: 2>&1)" = 0 ] && return 0
  done
  fail "a click at ($wx, $wy) of the window did not land on pixel ($x, $y)" \
    "(F12's $(basename "${shot:-none}") differs from the headless run's)"
}

# Clicks on two pixels of the picture, which is $2 in the X screen, and checks
# that the grab then shows F12's screen crisply (but for the drawn pointer).
check_clicks_and_crispness() {
  local where=$1 picture=$2 last_x=$((screen_w - 109)) last_y=$((screen_h - 11)) result
  local relative
  relative=$(in_window "$picture") || fail "bad rectangle $picture"
  check_click "$relative" 123 77
  check_click "$relative" "$last_x" "$last_y"
  echo "     $what: $where: clicks land on pixels (123, 77) and ($last_x, $last_y)"
  sleep 2.3  # F12's note, over the foot of a picture without margins, goes after two seconds
  timeout 10 import -window root "$run/grab.png" 2>/dev/null || fail "cannot grab the X screen"
  result=$(python3 "$here/crisp_check.py" "$run/grab.png" "$shot" "$picture" "$last_x" "$last_y") ||
    fail "$where: not crisp: $result"
  echo "     $what: $where: $result"
}

# One row, in a subshell of its own: its X server and program end with it.
run_row() (
  screen=$1 options=$2
  local opened=$3 full=$4 resize=$5 resized=$6 args=(--palette paper --mute) given
  if [ "$options" != - ]; then
    IFS=, read -r -a given <<<"$options"
    args+=("${given[@]}")
  fi
  what="$screen ${options//,/ }"
  run="$tmp/run-$screen-${options//[^a-z0-9]/_}"
  mkdir -p "$run"
  tmp=$run  # x_session.sh's files go here
  xvfb_pid='' wm_pid='' program_pid=''
  # shellcheck disable=SC2317  # called by the trap
  cleanup() {
    local pid
    for pid in "$program_pid" "$wm_pid" "$xvfb_pid"; do
      [ -n "$pid" ] || continue
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    done
  }
  trap cleanup EXIT

  xvfb_screen=$screen
  start_xvfb || fail "Xvfb did not start: $(cat "$run/xvfb.log")"
  start_window_manager || fail "evilwm did not start: $(cat "$run/wm.log")"
  (cd "$run" && exec "$binary" "${args[@]}" >"$run/stdout" 2>"$run/stderr") &
  program_pid=$!
  find_fieldlab_window || fail "no window named FieldLab appeared"
  timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the keyboard focus"

  check_picture "the window as it opens" "$opened"
  check_window_size "the window as it opens" "${opened%%+*}"
  screenshot || fail "F12 wrote no screenshot"
  read -r screen_w screen_h < <(convert "$shot" -format '%w %h' info:)
  check_clicks_and_crispness "the window" "$opened"

  timeout 5 xdotool key alt+Return || fail "xdotool cannot send Alt+Enter"
  check_window_size "full screen" "$screen"
  check_picture "full screen" "$full"
  check_clicks_and_crispness "full screen" "$full"
  timeout 5 xdotool key alt+Return || fail "xdotool cannot send Alt+Enter"
  check_window_size "the window again" "${opened%%+*}"
  check_picture "the window again" "$opened"

  timeout 5 xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 100% 100% ||
    fail "cannot resize the window"
  check_picture "the window as large as the screen" "$full"
  timeout 5 xdotool windowsize --sync "$window" "${resize%x*}" "${resize#*x}" ||
    fail "cannot resize the window"
  check_picture "the window resized to $resize" "$resized" window

  if [[ $options == *scale* ]]; then
    [ "$(grep -c '^fieldlab: --scale 2 does not fit; the picture is 640 x 480 (scale 1)$' "$run/stderr")" -eq 1 ] ||
      fail "not one warning that the forced scale does not fit"
  fi

  leave_fieldlab
  echo "ok   $what"
)

passed=0
failed=0
number=0
for row in "${rows[@]}"; do
  number=$((number + 1))
  if [ $# -gt 0 ] && [[ " $* " != *" $number "* ]]; then continue; fi
  # shellcheck disable=SC2086  # the row's words are its fields
  if run_row $row; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
