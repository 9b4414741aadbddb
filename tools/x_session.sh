# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154  # the callers own tmp, program_pid and xvfb_pid
# A private X server and FieldLab's window on it, for the window test and the
# measurement scripts. Source it; $tmp must name the caller's scratch folder.

# For the measurement scripts: makes the scratch folder $tmp
# (fieldlab-NAME.XXXXXX) and, on exit, ends the program, the window manager
# and the server they started and removes it.
x_session_scratch() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-$1.XXXXXX")
  xvfb_pid=
  wm_pid=
  program_pid=
  trap x_session_cleanup EXIT
}
# shellcheck disable=SC2317  # called by the trap
x_session_cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}

# Starts Xvfb with a screen of $xvfb_screen (WIDTHxHEIGHT, 1280x1024 unless
# set) on a display number it picks itself (runs side by side do not meet),
# sets xvfb_pid and exports DISPLAY. Fails when no server is up within 10 s;
# its messages are in $tmp/xvfb.log. A server that takes no client is started
# again, up to three times: with many servers starting and stopping side by
# side, one that ends as another takes its number can take that one's socket
# with it.
start_xvfb() {
  local attempt
  for ((attempt = 0; attempt < 3; ++attempt)); do
    start_xvfb_once || return 1
    x_display_answers && return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    echo "start_xvfb: $DISPLAY took no client; started again" >>"$tmp/xvfb.log"
  done
  return 1
}

start_xvfb_once() {
  : >"$tmp/display"
  Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024}x24" -nolisten tcp 3>"$tmp/display" \
    >>"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 100; ++i)); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || return 1
  DISPLAY=":$(head -n 1 "$tmp/display")"
  export DISPLAY
}

# Whether a client can open $DISPLAY, tried for up to 2 s (without xdotool,
# taken on trust).
x_display_answers() {
  command -v xdotool >/dev/null || return 0
  local i
  for ((i = 0; i < 20; ++i)); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Sets window to FieldLab's visible window, looking every 0.05 s for up to 20 s
# and giving up early when the process $program_pid has ended. Fails when none
# appeared. The window is looked for by its title, FieldLab, or by the
# xdotool search options given (--class fieldlab while a script's caption is in
# the title).
find_fieldlab_window() {
  window=
  local i search=("$@")
  [ ${#search[@]} -gt 0 ] || search=(--name '^FieldLab$')
  for ((i = 0; i < 400; ++i)); do
    window=$(xdotool search --onlyvisible "${search[@]}" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Starts evilwm on $DISPLAY, without borders, and sets wm_pid: full screen needs
# a window manager that grants it. (X's own "fixed" font: the one Xvfb always
# has.) Fails when none is up within 10 s; its messages are in $tmp/wm.log.
start_window_manager() {
  local i
  for ((i = 0; i < 100; ++i)); do
    if [ -z "${wm_pid:-}" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
      # A server just started may not take clients yet: started again until it does.
      evilwm --bw 0 --fn fixed >>"$tmp/wm.log" 2>&1 &
      wm_pid=$!
    fi
    # Up once it has set the root window's property that names it.
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 1
}
