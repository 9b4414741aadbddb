#!/bin/bash
# SPDX-License-Identifier: MIT
# The window and its files under Xvfb: SIGTERM and SIGINT end FIELDLAB_BINARY
# with 128 + the signal (not 0, as "Sair" does, so that a calling script can
# tell them apart); under a file-size limit an F12 screenshot of the
# capacitor's lines and map fails with "File too large", the window going on
# and nothing left in the folder.
#
# usage: signal_test.sh FIELDLAB_BINARY
# Needs Xvfb and xdotool. Every wait is bounded. The last line is
# "1 passed, 0 failed" or "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"
# shellcheck source=tools/x_test.sh
. "$(dirname "$0")/../../tools/x_test.sh"

binary=${1:-}
x_test_begin xvfb-signal

[ -x "$binary" ] || fail "usage: signal_test.sh FIELDLAB_BINARY"
binary=$(absolute_path "$binary")
need_tools Xvfb xdotool timeout
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

for signal in TERM INT; do
  start_in_folder "$signal"
  sleep 1
  kill -"$signal" "$program_pid"
  wait_for 100 fieldlab_ended || fail "the program did not end within 10 s of SIG$signal"
  wait "$program_pid"
  status=$?
  program_pid=
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "SIG$signal ended the program with status $status, not $expected"
  echo "SIG$signal: status $status"
done

# 8 KB: the main screen's picture fits, the capacitor's lines and map do not.
real_binary=$binary
binary=$tmp/limited-fieldlab
printf '#!/bin/bash\nulimit -f 8\nexec "%s" "$@"\n' "$real_binary" >"$binary"
chmod +x "$binary"
start_in_folder limited
sleep 1
for k in alt+d alt+e alt+c alt+o alt+g alt+l alt+e alt+o; do
  timeout 5 xdotool key "$k" || fail "xdotool cannot send $k"
  sleep 0.4
done
sleep 2
timeout 5 xdotool key F12 || fail "xdotool cannot send F12"
said() { grep -q '^fieldlab: cannot write fieldlab-.*\.png: File too large$' "$tmp/stderr-limited"; }
wait_for 50 said || fail "F12 under a file-size limit did not say 'File too large'"
kill -0 "$program_pid" 2>/dev/null || fail "the window ended at F12 under a file-size limit"
left=$(find "$tmp/limited" -mindepth 1 | wc -l)
[ "$left" -eq 0 ] || fail "F12 under a file-size limit left $(ls -A "$tmp/limited")"
echo "F12 under a file-size limit: File too large, the window going on, nothing left"
leave_fieldlab "after F12 under a file-size limit"
echo "1 passed, 0 failed"
