#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures the CPU that drawing maps takes in full screen, at each screen size
# given: starts the window program in full screen on Xvfb of that size, plays
# a lesson that draws the capacitor's map again and again, and prints the
# user and system time of the program and of the X server for the whole play
# (the same work at every size, so the figures compare the presenting).
#
# usage: tools/fullscreen_cpu.sh [-n MAPS] FIELDLAB_BINARY [WIDTHxHEIGHT ...]
#   -n  maps drawn (default 20); sizes default to 1920x1080 3840x2160
# Needs Xvfb, evilwm, xprop and GNU time; Linux only (/proc). A measurement,
# not a test: it asserts nothing, and exits non-zero only when it cannot measure.
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/x_session.sh"
maps=20
while getopts "n:" option; do
  case $option in
    n) maps=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:?usage: fullscreen_cpu.sh [-n MAPS] FIELDLAB_BINARY [WIDTHxHEIGHT ...]}")
shift
[ $# -gt 0 ] || set -- 1920x1080 3840x2160

x_session_scratch fullscreen

{
  echo "key alt+d alt+e alt+c"
  for ((i = 0; i < maps; ++i)); do echo "key alt+o alt+g alt+e alt+o"; done
  echo "key alt+s alt+c"
} >"$tmp/maps.txt"

# Fields 14 and 15 of /proc/PID/stat (after the name in parentheses): utime, stime in clock ticks.
# (The X server's; the program's own comes from GNU time.)
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
hz=$(getconf CLK_TCK)

for size in "$@"; do
  xvfb_screen=$size
  start_xvfb || { echo "fullscreen_cpu: Xvfb did not start" >&2; exit 1; }
  start_window_manager || { echo "fullscreen_cpu: no window manager" >&2; exit 1; }
  x_start=$(cpu_ticks "$xvfb_pid")
  (cd "$tmp" && FIELDLAB_WINDOW_STATS=1 exec timeout 600 /usr/bin/time -f "%e %U %S" -o "$tmp/time" \
    "$binary" --mute --fullscreen --script "$tmp/maps.txt" --pace 0 >"$tmp/stdout" 2>"$tmp/stderr") ||
    { echo "fullscreen_cpu: the program failed at $size" >&2; cat "$tmp/stderr" >&2; exit 1; }
  x_ticks=$(($(cpu_ticks "$xvfb_pid") - x_start))
  read -r wall user system <"$tmp/time"
  awk -v size="$size" -v maps="$maps" -v u="$user" -v s="$system" -v x="$x_ticks" -v hz="$hz" \
    -v wall="$wall" 'BEGIN {
    printf "%s full screen, %d maps of the capacitor: program %.2f s of CPU (%.2f user, %.2f system), X server %.2f s, in %.1f s\n", size, maps, u + s, u, s, x / hz, wall
  }'
  grep 'fieldlab: window:' "$tmp/stderr" | sed 's/^/  /'
  kill "$wm_pid" "$xvfb_pid" 2>/dev/null
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null
  wm_pid=
  xvfb_pid=
done
