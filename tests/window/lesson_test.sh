#!/bin/bash
# SPDX-License-Identifier: MIT
# Lessons played in a real window under Xvfb. First lessons/dipolo.txt, with a
# shot line appended, at --pace 50: the window's title shows the lesson's
# captions as they come, the user's moves of the mouse do not stop it, and its
# last picture has the very pixels of the headless run of the same script;
# then the program is the user's, whose Alt+S, Alt+C leave with status 0.
# Then lessons/carga-livre.txt at the default pace, stopped half-way by a key
# of the user's: the program says at which line, the caption leaves the title,
# nothing more of the lesson runs (its appended shot is never written), and
# the user's Alt+S, Alt+C leave with status 0.
#
# usage: lesson_test.sh FIELDLAB_BINARY SOURCE_DIR
# Needs Xvfb, xdotool and ImageMagick's compare. Every wait is bounded. The
# last line is "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
source_dir=${2:-}
x_test_begin xvfb-lesson

[ -x "$binary" ] && [ -d "$source_dir/lessons" ] ||
  fail "usage: lesson_test.sh FIELDLAB_BINARY SOURCE_DIR"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool compare timeout

# The lesson $1 with "shot $2" appended, as $tmp/$1.
lesson_with_shot() {
  cp "$source_dir/lessons/$1" "$tmp/$1" || fail "no lesson $1"
  printf 'shot %s\n' "$2" >>"$tmp/$1"
}

title() { timeout 5 xdotool getwindowname "$window" 2>/dev/null; }

start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

# --- Played to its end ------------------------------------------------------

lesson_with_shot dipolo.txt end.png
mkdir "$tmp/headless"
(cd "$tmp/headless" && timeout 60 "$binary" --headless --script ../dipolo.txt >/dev/null 2>&1)
[ -s "$tmp/headless/end.png" ] || fail "the headless run of dipolo.txt wrote no end.png"

start_in_folder played --pace 50 --script ../dipolo.txt
first="FieldLab — $(sed -n 's/^say //p' "$tmp/dipolo.txt" | head -n 1)"
last="FieldLab — $(sed -n 's/^say //p' "$tmp/dipolo.txt" | tail -n 1)"
: >"$tmp/titles"
moved=
ended_lesson() { [ -s "$tmp/played/end.png" ]; }
for ((i = 0; i < 600; ++i)); do
  ended_lesson && break
  fieldlab_ended && fail "the program ended while it played dipolo.txt"
  t=$(title)
  [ -n "$t" ] && [ "$t" != "$(tail -n 1 "$tmp/titles")" ] && echo "$t" >>"$tmp/titles"
  # A hand on the mouse half-way: the pointer stays the lesson's.
  if [ -z "$moved" ] && [ "$(wc -l <"$tmp/titles")" -ge 3 ]; then
    timeout 5 xdotool mousemove --window "$window" 30 30 || fail "cannot move the pointer"
    moved=1
  fi
  sleep 0.1
done
t=$(title)  # the last caption comes just before the shot
[ "$t" != "$(tail -n 1 "$tmp/titles")" ] && echo "$t" >>"$tmp/titles"
ended_lesson || fail "dipolo.txt at --pace 50 wrote no end.png within 60 s (titles: $(tr '\n' '|' <"$tmp/titles"))"
[ -n "$moved" ] || fail "the title showed fewer than two captions"
grep -qxF "$first" "$tmp/titles" || fail "the title never said '$first'"
grep -qxF "$last" "$tmp/titles" || fail "the title never said '$last'"
captions=$(grep -c '^FieldLab — ' "$tmp/titles")
[ "$captions" -ge 5 ] || fail "the title showed only $captions captions: $(tr '\n' '|' <"$tmp/titles")"
echo "dipolo.txt at --pace 50: $captions captions in the title, from '$first' to '$last'"
sleep 0.3  # written whole, under its name, at once; the file is complete
differing=$(compare -metric AE "$tmp/headless/end.png" "$tmp/played/end.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the played lesson's last picture differs from the headless one's: $differing pixels"
echo "its last picture is the headless run's, pixel for pixel"
grep -q 'stopped by the user' "$tmp/stderr-played" && fail "a move of the mouse stopped the lesson"
leave_fieldlab "after dipolo.txt"
echo "after the lesson the program was the user's: Alt+S, Alt+C left with status 0"

# --- Stopped half-way by the user -------------------------------------------

lesson_with_shot carga-livre.txt late.png
lines=$(wc -l <"$tmp/carga-livre.txt")
start_in_folder stopped --script ../carga-livre.txt
third="FieldLab — $(sed -n 's/^say //p' "$tmp/carga-livre.txt" | sed -n 3p)"
third_shown() { [ "$(title)" = "$third" ]; }
wait_for 200 third_shown || fail "the title never said '$third' (it says '$(title)')"
timeout 5 xdotool key x || fail "xdotool cannot send x"
said() { grep -q '^fieldlab: script stopped by the user at line [0-9]*$' "$tmp/stderr-stopped"; }
wait_for 30 said || fail "a key of the user's did not stop the lesson"
line=$(sed -n 's/^fieldlab: script stopped by the user at line \([0-9]*\)$/\1/p' "$tmp/stderr-stopped")
[ "$line" -ge 10 ] && [ "$line" -lt "$lines" ] ||
  fail "the lesson stopped at line $line, not half-way (its title came from line 10 of $lines)"
title_plain() { [ "$(title)" = FieldLab ]; }
wait_for 20 title_plain || fail "after the stop the title says '$(title)', not FieldLab"
echo "a key (x) stopped carga-livre.txt at line $line; the caption left the title"
sleep 3  # longer than the lesson's next wait: its next caption would show by now
[ "$(title)" = FieldLab ] || fail "the lesson went on after the stop: the title says '$(title)'"
leave_fieldlab "after the stop"
[ -e "$tmp/stopped/late.png" ] && fail "the stopped lesson still ran its last line"
echo "nothing more of the lesson ran; Alt+S, Alt+C of the user's left with status 0"
echo "1 passed, 0 failed"
