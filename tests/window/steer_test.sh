#!/bin/bash
# SPDX-License-Identifier: MIT
# A lesson steered in a real window under Xvfb, where it is read from the
# captions in the window's title: a pause line holds the lesson until Space;
# Space pauses it (the caption says so, and its wait does not run out) and
# resumes it; PgUp goes back to the step before, PgDn on to the next one (at
# once, past a wait), Home to the start, where the pause holds it again and
# PgDn lets it go on. Then a key of the user's stops it and the program is the
# user's (Alt+S, Alt+C: status 0).
#
# usage: steer_test.sh FIELDLAB_BINARY
# Needs Xvfb and xdotool. Every wait is bounded. The last line is "1 passed,
# 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-steer

[ -x "$binary" ] || fail "usage: steer_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool timeout
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

printf '%s\n' 'say Um' 'key alt+d alt+e alt+i' 'pause Prevejam as linhas' 'say Dois' \
  'key alt+o alt+g alt+l alt+o' 'wait 3000' 'say Três' 'wait 60000' >"$tmp/steps.txt"
start_in_folder steer --mute --pace 50 --script ../steps.txt

title() { timeout 5 xdotool getwindowname "$window" 2>/dev/null; }
says() { [ "$(title)" = "FieldLab — $1" ]; }
# Waits up to $2 tenths of a second for the caption $1.
expect() { wait_for "$2" says "$1" || fail "$3: the caption is '$(title)', not '$1'"; }
key() { timeout 5 xdotool key "$1" || fail "xdotool cannot send $1"; }

expect 'Prevejam as linhas' 100 "the pause line"
sleep 1.5
says 'Prevejam as linhas' || fail "the pause line did not hold the lesson: '$(title)'"
echo "a pause line holds the lesson, its text the caption"
key space
expect 'Dois' 50 "Space at the pause"
key space
expect 'Em pausa — Dois' 20 "Space while it plays"
sleep 3.5  # longer than the step's wait
says 'Em pausa — Dois' || fail "paused, the lesson went on: '$(title)'"
key space
expect 'Três' 60 "Space again"
echo "Space went on from the pause, paused the lesson (its wait held) and resumed it"
key Prior
expect 'Dois' 100 "PgUp"
sleep 1
key Next
expect 'Três' 10 "PgDn (at once, not after the step's wait)"
echo "PgUp went back to the step before, PgDn on to the next one at once"
key Home
expect 'Um' 100 "Home"
expect 'Prevejam as linhas' 100 "the pause line after Home"
key Next
expect 'Dois' 30 "PgDn at the pause"
echo "Home started again from the start, where PgDn let the pause go on"
grep -q 'stopped by the user' "$tmp/stderr-steer" && fail "a steering key stopped the lesson"
# Stopped in its last wait, when no menu its keys opened is still open, so
# that the user's Alt+S, Alt+C reach the main screen however loaded the machine.
expect 'Três' 100 "the step after the pause"
key x
said() { grep -q '^fieldlab: script stopped by the user at line [0-9]*$' "$tmp/stderr-steer"; }
wait_for 30 said || fail "a key of the user's did not stop the lesson"
leave_fieldlab "after the steered lesson"
echo "another key stopped it; Alt+S, Alt+C of the user's left with status 0"
echo "1 passed, 0 failed"
