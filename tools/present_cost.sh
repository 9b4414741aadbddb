#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures what the window's presents cost with the field's arrows shown and
# without: starts each program given in full screen on Xvfb of the screen size
# asked for, plays a lesson that chooses the capacitor, shows the arrows or
# not, and draws all its field lines and its map again and again, and prints
# the presents' count and time from the window's statistics, the time of one
# present on average, and the arrows' share over it; where the window tells
# the time its instruments' image took to make (once, when F3 is pressed or the
# charges change), the figures without it too. Several programs (today's
# and a branch's, say) are measured in turns, each run once per round; the
# figures are the medians over the rounds.
#
# usage: tools/present_cost.sh [-n DRAWINGS] [-r ROUNDS] [-s WIDTHxHEIGHT] FIELDLAB_BINARY...
#   -n  drawings per run (default 6); -r  rounds (default 3); -s  default 1920x1080
# Needs Xvfb, evilwm and xprop. A measurement, not a test: it asserts nothing,
# and exits non-zero only when it cannot measure.
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/x_session.sh"
drawings=6
rounds=3
xvfb_screen=1920x1080
while getopts "n:r:s:" option; do
  case $option in
    n) drawings=$OPTARG ;;
    r) rounds=$OPTARG ;;
    s) xvfb_screen=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: present_cost.sh [-n DRAWINGS] [-r ROUNDS] [-s WxH] FIELDLAB_BINARY..." >&2; exit 2; }
binaries=()
for b in "$@"; do binaries+=("$(realpath "$b")"); done

x_session_scratch present-cost

for arrows in off on; do
  {
    echo "key alt+d alt+e alt+c"
    [ "$arrows" = on ] && echo "show vectors"
    for ((i = 0; i < drawings; ++i)); do
      echo "key alt+o alt+g alt+l alt+e alt+o"
      echo "key alt+o alt+l"  # the drawing area cleared for the next
    done
    echo "key alt+s alt+c"
  } >"$tmp/lesson-$arrows.txt"
done

start_xvfb || { echo "present_cost: Xvfb did not start" >&2; exit 1; }
start_window_manager || { echo "present_cost: no window manager" >&2; exit 1; }

# One run: prints "PRESENTS MILLISECONDS IMAGE_MILLISECONDS", the window's
# own count and times (the last 0 where it does not tell).
run() {
  local binary=$1 arrows=$2
  (cd "$tmp" && FIELDLAB_WINDOW_STATS=1 exec timeout 600 "$binary" --mute --fullscreen \
    --script "$tmp/lesson-$arrows.txt" --pace 0 >"$tmp/stdout" 2>"$tmp/stderr") ||
    { echo "present_cost: $binary failed" >&2; cat "$tmp/stderr" >&2; return 1; }
  grep 'fieldlab: window:' "$tmp/stderr" >"$tmp/stats"
  local image
  image=$(sed -n "s/.*instruments' image made [0-9]* times in \([0-9.e+]*\) ms.*/\1/p" "$tmp/stats")
  sed -n 's/.* s, \([0-9]*\) presents .*presenting \([0-9.e+]*\) ms .*/\1 \2/p' "$tmp/stats" |
    awk -v image="${image:-0}" '{ print $1, $2, image }'
  sed -n 's/.*renderer \([^,]*\),.*/\1/p' "$tmp/stats" >"$tmp/renderer"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for ((round = 0; round < rounds; ++round)); do
  for i in "${!binaries[@]}"; do
    for arrows in off on; do
      figures=$(run "${binaries[$i]}" "$arrows") || exit 1
      echo "$figures" >>"$tmp/figures-$i-$arrows"
      cp "$tmp/renderer" "$tmp/renderer-$i"
    done
  done
done

echo "$xvfb_screen full screen, the capacitor's field lines and map $drawings times, medians of $rounds runs:"
for i in "${!binaries[@]}"; do
  echo "${binaries[$i]} (renderer $(cat "$tmp/renderer-$i")):"
  for arrows in off on; do
    presents=$(awk '{ print $1 }' "$tmp/figures-$i-$arrows" | median)
    each=$(awk '{ if ($1 > 0) print $2 / $1 }' "$tmp/figures-$i-$arrows" | median)
    bare=$(awk '{ if ($1 > 0) print ($2 - $3) / $1 }' "$tmp/figures-$i-$arrows" | median)
    image=$(awk '{ print $3 }' "$tmp/figures-$i-$arrows" | median)
    echo "$each" >"$tmp/each-$i-$arrows"
    echo "$bare" >"$tmp/bare-$i-$arrows"
    printf "  arrows %-3s: %s presents, %.3f ms each; the instruments' image made in %.1f ms, %.3f ms each without it\n" \
      "$arrows" "$presents" "$each" "$image" "$bare"
  done
  awk -v off="$(cat "$tmp/each-$i-off")" -v on="$(cat "$tmp/each-$i-on")" \
    -v bare="$(cat "$tmp/bare-$i-on")" 'BEGIN {
    if (off > 0) printf "  the arrows cost %+.0f %% per present, %+.0f %% without making their image\n", 100 * (on - off) / off, 100 * (bare - off) / off
  }'
done
