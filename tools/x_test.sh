# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154  # the callers read tmp, xvfb_pid and program_pid, and set binary and window
# What the window tests share around tools/x_session.sh: a scratch folder, the
# cleanup of the program and the X server at exit, failing with the program's
# output, bounded waits, starting the program and leaving it. Source it after
# x_session.sh and call x_test_begin NAME first.

# Makes the scratch folder $tmp (fieldlab-NAME.XXXXXX) and ends the program and
# Xvfb, and removes the folder, when the test exits.
x_test_begin() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-$1.XXXXXX")
  xvfb_pid=
  program_pid=
  trap x_test_cleanup EXIT
}

x_test_cleanup() {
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

# Says why the test failed, with what the program wrote ($tmp/stdout*,
# $tmp/stderr*), and exits.
fail() {
  echo "FAIL: $*"
  local f
  for f in "$tmp"/stdout* "$tmp"/stderr*; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):"; cat "$f"; }
  done
  echo "0 passed, 1 failed"
  exit 1
}

# Fails unless every command named is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
  done
}

# The program given, named from / so that the test may start it from any folder.
absolute_path() {
  echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Ends the private X server and starts another with a screen of $1
# (WIDTHxHEIGHT), for a test that goes on at another screen size.
restart_xvfb() {
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_screen=$1
  start_xvfb || fail "Xvfb did not start at $1: $(cat "$tmp/xvfb.log")"
}

# Starts $binary in $tmp/$1 (made if missing) with the options after it, its
# output in $tmp/stdout-$1 and $tmp/stderr-$1, and gives its window (found by
# its class, since a caption may be in its title already) the keyboard.
start_in_folder() {
  local folder=$1
  shift
  mkdir -p "$tmp/$folder"
  (cd "$tmp/$folder" && exec "$binary" "$@" >"$tmp/stdout-$folder" 2>"$tmp/stderr-$folder") &
  program_pid=$!
  find_fieldlab_window --class fieldlab || fail "no FieldLab window appeared within 20 s ($folder)"
  timeout 5 xdotool windowfocus --sync "$window" || fail "cannot give the window the focus"
}

fieldlab_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# Leaves the program as a user does, Alt+S then Alt+C ("Sair", confirmed), and
# checks that it ends within 10 s with status 0; $1, if given, says when.
leave_fieldlab() {
  local when=${1:+ ($1)} status
  timeout 5 xdotool key alt+s || fail "xdotool cannot send Alt+S"
  sleep 0.5
  timeout 5 xdotool key alt+c || fail "xdotool cannot send Alt+C"
  wait_for 100 fieldlab_ended || fail "the program did not end within 10 s of Alt+S, Alt+C$when"
  wait "$program_pid"
  status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status, not 0$when"
}
