#!/bin/bash
# The window host in a real X server: starts FIELDLAB_BINARY under Xvfb, takes
# an F12 screenshot and checks it shows the main screen (the grey side panel at
# (600, 150), between the "Dados" button and the "Potencial (V)" label), then
# ends the program with Alt+S, Alt+C ("Sair", "Confirma?") and checks that it
# exits with status 0.
#
# usage: xvfb_test.sh FIELDLAB_BINARY [PROGRAM OPTIONS...]
# The side panel's face is looked for in the colour FIELDLAB_FACE (RRGGBB,
# AAAAAA unless set), which is another with a --palette among the options.
# Needs Xvfb, xdotool and ImageMagick's convert. Every wait is bounded, so a
# broken build fails within about a minute instead of hanging. The last line is
# "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"

binary=${1:-}
[ $# -gt 0 ] && shift
face=${FIELDLAB_FACE:-AAAAAA}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-xvfb.XXXXXX")
xvfb_pid=
program_pid=

cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$tmp/stdout" ]; then echo "--- program's standard output:"; cat "$tmp/stdout"; fi
  if [ -s "$tmp/stderr" ]; then echo "--- program's standard error:"; cat "$tmp/stderr"; fi
  echo "0 passed, 1 failed"
  exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The colour at (x, y) of a PNG as RRGGBB, or nothing.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}

[ -n "$binary" ] || fail "usage: xvfb_test.sh FIELDLAB_BINARY [OPTIONS...]"
[ -x "$binary" ] || fail "not an executable: $binary"
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
for tool in Xvfb xdotool convert import timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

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
for ((try = 0; try < 20; ++try)); do
  before=$(shots)
  timeout 5 xdotool key F12 || fail "xdotool cannot send F12"
  if wait_for 30 more_shots_than "$before"; then
    sleep 0.2  # let the file be written to its end
    shot=$(find "$tmp/run" -name 'fieldlab-*.png' -newer "$tmp/display" -printf '%T@ %p\n' |
      sort -n | tail -n 1 | cut -d ' ' -f 2-)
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

timeout 5 xdotool key alt+s || fail "xdotool cannot send Alt+S"
sleep 0.5
timeout 5 xdotool key alt+c || fail "xdotool cannot send Alt+C"

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 100 program_ended || fail "the program did not end within 10 s of Alt+S, Alt+C"
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status, not 0"
echo "Alt+S, Alt+C ended the program with status 0"
echo "1 passed, 0 failed"
