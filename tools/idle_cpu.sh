#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures the CPU the window program takes while it waits on its main screen
# (or, with -k, on the screen the keys lead to, a menu say): starts it under
# Xvfb, lets it settle, reads its user and system time from /proc/PID/stat
# over a span of seconds and prints the share of one core. The host's own
# counts (presents, rests, pumps) follow from FIELDLAB_WINDOW_STATS.
#
# usage: tools/idle_cpu.sh [-s SECONDS] [-w WARM_UP_SECONDS] [-k KEYS] FIELDLAB_BINARY [OPTIONS...]
#   -k KEYS  keys in xdotool's names sent once the window shows, before the
#            warm-up, for example -k alt+o for the operations menu
# Needs Xvfb and xdotool; Linux only (/proc). A measurement, not a test: it
# asserts nothing, and exits non-zero only when it cannot measure.
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/x_session.sh"

span=10
warm_up=3
keys=
while getopts "s:w:k:" option; do
  case $option in
    s) span=$OPTARG ;;
    w) warm_up=$OPTARG ;;
    k) keys=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
binary=$(realpath "${1:?usage: idle_cpu.sh [-s SECONDS] [-w WARM_UP_SECONDS] [-k KEYS] FIELDLAB_BINARY [OPTIONS...]}")
shift

x_session_scratch idle

start_xvfb || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }

(cd "$tmp" && FIELDLAB_WINDOW_STATS=1 exec "$binary" "$@" >"$tmp/stdout" 2>"$tmp/stderr") &
program_pid=$!

find_fieldlab_window || { echo "idle_cpu: no FieldLab window" >&2; cat "$tmp/stdout" "$tmp/stderr" >&2; exit 1; }
# The pointer rests over the drawing area, as a user's would.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool mousemove --window "$window" 100 100 2>/dev/null
if [ -n "$keys" ]; then
  sleep 0.5
  # shellcheck disable=SC2086  # one xdotool key name a word
  xdotool key --window "$window" --delay 100 $keys 2>/dev/null
fi
sleep "$warm_up"

# Fields 14 and 15 of /proc/PID/stat (after the name in parentheses): utime, stime in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$program_pid/stat" | awk '{print $12 + $13}'; }
kill -0 "$program_pid" 2>/dev/null || { echo "idle_cpu: the program ended" >&2; cat "$tmp/stdout" "$tmp/stderr" >&2; exit 1; }
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$span"
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)
hz=$(getconf CLK_TCK)

awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) 'BEGIN {
  seconds = ns / 1e9
  printf "idle CPU: %.2f %% of one core (%.2f s of CPU in %.1f s)\n", 100 * t / hz / seconds, t / hz, seconds
}'

# SIGTERM reaches the program as the window's close: it ends and prints its counts.
kill -TERM "$program_pid" 2>/dev/null
for ((i = 0; i < 50; ++i)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$program_pid" 2>/dev/null
program_pid=
grep 'fieldlab: window:' "$tmp/stderr"
exit 0
