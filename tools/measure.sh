#!/bin/bash
# SPDX-License-Identifier: MIT
# Measures FieldLab's figures (the README's performance section) on this machine:
#  - start-up to the first presented screen, in a window under Xvfb and headless;
#  - a headless run that draws and writes one picture, and the picture's size;
#  - the CPU the window takes while it waits on the main screen and in a menu;
#  - presents per second and the share of a drawing's time spent presenting:
#    during a launch that runs until a key (the free charge at rest, flashing),
#    and during drawings that compute without a pause (all field lines and the
#    map of the capacitor, timed with gdb);
#  - peak memory (maximum resident set) of a headless session and of the window;
#  - the physics benchmarks, on the screen and on a plotter that draws nothing;
#  - the CPU that drawing maps takes in full screen at 1920 x 1080 and 3840 x 2160;
#  - what the field's arrows add to a present in full screen at 1920 x 1080;
#  - the page's physics under node beside the desktop's (physics_pictures --time),
#    where Emscripten and node are installed;
#  - with -m, a Python script that draws the same dipole (matplotlib, say), timed
#    as a whole process beside the headless picture;
#  - with -c, other builds' programs (an older commit's, say) timed beside this
#    one's in one hyperfine run: the dipole's picture and the capacitor's lines.
#
# usage: tools/measure.sh [-s SECONDS] [-n RUNS] [-m SCRIPT.py] [-c FIELDLAB]... [BUILD_DIR]
#   BUILD_DIR  where to build (Release, with the benchmarks); default build-measure,
#              and BUILD_DIR-web for Emscripten
#   -s         seconds each drawing and each CPU span is measured (default 20)
#   -n         runs of each start-up measurement (default 10)
#   -m         a script run as python3 SCRIPT.py OUT.png, timed -n times
#   -c         another build's fieldlab program, timed 4 * -n times beside this
#              build's (hyperfine, medians); may be given more than once
# Needs Xvfb, xdotool, evilwm, xprop, a C compiler, GNU time, gdb (with
# Python), Google Benchmark and, for -c, hyperfine; Linux only (/proc).
# A measurement, not a test: it prints figures and asserts nothing.
set -u
cd "$(dirname "$0")/.." || exit 1
# shellcheck source=tools/x_session.sh
. tools/x_session.sh
span=20
runs=10
other_script=
other_programs=()
while getopts "s:n:m:c:" option; do
  case $option in
    s) span=$OPTARG ;;
    n) runs=$OPTARG ;;
    m) other_script=$(realpath "$OPTARG") ;;
    c) other_programs+=("$(realpath "$OPTARG")") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${1:-build-measure}

echo "== build ($build, Release)"
build_log=$(mktemp "${TMPDIR:-/tmp}/fieldlab-measure-build.XXXXXX")
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFIELDLAB_BENCHMARKS=ON \
  -DFIELDLAB_TESTS=OFF >"$build_log" 2>&1 ||
  ! cmake --build "$build" -j"$(nproc)" --target fieldlab fieldlab_bench physics_pictures \
    >>"$build_log" 2>&1; then
  cat "$build_log" >&2
  rm -f "$build_log"
  exit 1
fi
rm -f "$build_log"
binary=$PWD/$build/fieldlab

tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-measure.XXXXXX")
xvfb_pid=
program_pid=
gdb_pid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  [ -n "$gdb_pid" ] && kill "$gdb_pid" 2>/dev/null
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

now_ns() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "== start-up, headless"
# A script that leaves at once: start, the main screen drawn and waiting for
# input, the exit confirmed.
printf 'key alt+s alt+c\n' >"$tmp/leave.txt"
for ((i = 0; i < runs; ++i)); do
  start=$(now_ns)
  "$binary" --headless --script "$tmp/leave.txt" || echo "measure: the headless run failed" >&2
  echo $((($(now_ns) - start) / 1000))
done | median | awk '{ printf "headless: start, main screen waiting, exit: %.1f ms (median)\n", $1 / 1000 }'

echo "== a picture, headless"
# The dipole's field lines and map drawn and written as one picture, as a batch
# of pictures runs.
printf 'key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+e alt+o\nshot %s\nkey alt+s alt+c\n' \
  "$tmp/dipole.png" >"$tmp/picture.txt"
for ((i = 0; i < runs; ++i)); do
  start=$(now_ns)
  "$binary" --headless --script "$tmp/picture.txt" || echo "measure: the headless run failed" >&2
  echo $((($(now_ns) - start) / 1000))
done | median | awk '{ printf "headless: the dipole'"'"'s lines and map, one picture written: %.1f ms (median)\n", $1 / 1000 }'
echo "  the picture: $(wc -c <"$tmp/dipole.png") bytes"
# The capacitor's field lines, the longest of the examples' drawings.
printf 'key alt+d alt+e alt+c\nkey alt+o alt+g alt+l alt+o\nkey alt+s alt+c\n' >"$tmp/capacitor.txt"
for ((i = 0; i < runs; ++i)); do
  start=$(now_ns)
  "$binary" --headless --script "$tmp/capacitor.txt" || echo "measure: the headless run failed" >&2
  echo $((($(now_ns) - start) / 1000))
done | median | awk '{ printf "headless: the capacitor'"'"'s field lines: %.1f ms (median)\n", $1 / 1000 }'
if [ -n "$other_script" ]; then
  # Debian's own Python, where python3-matplotlib installs, before another on PATH.
  python=python3
  [ -x /usr/bin/python3 ] && python=/usr/bin/python3
  for ((i = 0; i < runs; ++i)); do
    start=$(now_ns)
    "$python" "$other_script" "$tmp/other.png" >/dev/null 2>&1 || echo "measure: $other_script failed" >&2
    echo $((($(now_ns) - start) / 1000))
  done | median >"$tmp/other.txt"
  for ((i = 0; i < runs; ++i)); do
    start=$(now_ns)
    "$binary" --headless --script "$tmp/picture.txt" >/dev/null
    echo $((($(now_ns) - start) / 1000))
  done | median >"$tmp/ours.txt"
  awk -v name="$(basename "$other_script")" 'NR == FNR { other = $1; next } { ours = $1 } END {
    printf "%s: %.1f ms (median), %.0f times the dipole'"'"'s picture (%.1f ms)\n", name, other / 1000, other / ours, ours / 1000
  }' "$tmp/other.txt" "$tmp/ours.txt"
fi
/usr/bin/time -v "$binary" --headless --script "$tmp/picture.txt" 2>&1 >/dev/null |
  awk '/Maximum resident set size/ { printf "  peak memory: %.1f MB\n", $6 / 1024 }'
if [ ${#other_programs[@]} -gt 0 ]; then
  if command -v hyperfine >/dev/null; then
    echo "== beside other builds (hyperfine, in one run, medians of $((4 * runs)))"
    for drawing in picture capacitor; do
      commands=()
      for program in "${other_programs[@]}" "$binary"; do
        commands+=("$program --headless --script $tmp/$drawing.txt")
      done
      hyperfine -N -w 3 -r $((4 * runs)) --export-json "$tmp/$drawing.json" "${commands[@]}" \
        >/dev/null 2>&1 || echo "measure: hyperfine failed" >&2
      python3 -c '
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print("  %s: %.1f ms (median), user %.1f ms" % (result["command"], 1000 * result["median"], 1000 * result["user"]))
' "$tmp/$drawing.json"
    done
  else
    echo "(no hyperfine: the other builds are not timed)"
  fi
fi

# The window: a library put in front of SDL logs each present, from the
# clearing of the renderer to the end of SDL_RenderPresent (the host's whole
# present but its first call), in microseconds since the launch; where the
# window presents through its surface, from SDL_GetWindowSurface to the end of
# SDL_UpdateWindowSurfaceRects (a present with nothing to send logs nothing).
cat >"$tmp/present_log.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long SinceLaunchUs(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  const char *launch = getenv("FIELDLAB_LAUNCH_NS");
  return ((long long)t.tv_sec * 1000000000LL + t.tv_nsec - (launch ? atoll(launch) : 0)) / 1000;
}

static long long present_start;
static FILE *log_file;

/* The window's module loads SDL out of the program's global scope, where
   RTLD_NEXT does not look. */
static void *RealSdl(const char *name) {
  void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  void *real = sdl != NULL ? dlsym(sdl, name) : NULL;
  return real != NULL ? real : dlsym(RTLD_NEXT, name);
}

int SDL_RenderClear(void *renderer) {
  static int (*real)(void *);
  if (real == NULL) real = (int (*)(void *))RealSdl("SDL_RenderClear");
  present_start = SinceLaunchUs();
  return real(renderer);
}

static void LogPresent(void) {
  if (log_file == NULL && getenv("FIELDLAB_PRESENT_LOG") != NULL) {
    log_file = fopen(getenv("FIELDLAB_PRESENT_LOG"), "w");
  }
  if (log_file != NULL) {
    fprintf(log_file, "%lld %lld\n", present_start, SinceLaunchUs());
    fflush(log_file);
  }
}

void SDL_RenderPresent(void *renderer) {
  static void (*real)(void *);
  if (real == NULL) real = (void (*)(void *))RealSdl("SDL_RenderPresent");
  real(renderer);
  LogPresent();
}

void *SDL_GetWindowSurface(void *window) {
  static void *(*real)(void *);
  if (real == NULL) real = (void *(*)(void *))RealSdl("SDL_GetWindowSurface");
  present_start = SinceLaunchUs();
  return real(window);
}

int SDL_UpdateWindowSurfaceRects(void *window, const void *rects, int count) {
  static int (*real)(void *, const void *, int);
  if (real == NULL) real = (int (*)(void *, const void *, int))RealSdl("SDL_UpdateWindowSurfaceRects");
  const int result = real(window, rects, count);
  LogPresent();
  return result;
}
EOF
cc -shared -fPIC -O2 -o "$tmp/present_log.so" "$tmp/present_log.c" -ldl || exit 1

# A fresh X server for each run: one left over from another run may hold keys down.
start_x() {
  start_xvfb || { echo "measure: Xvfb did not start" >&2; exit 1; }
}
stop_x() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# Starts the window program with the present log; sets program_pid, window and
# launch (ns).
start_program() {
  : >"$tmp/stderr"
  rm -f "$tmp/presents"
  launch=$(now_ns)
  FIELDLAB_WINDOW_STATS=1 FIELDLAB_LAUNCH_NS=$launch FIELDLAB_PRESENT_LOG="$tmp/presents" \
    LD_PRELOAD="$tmp/present_log.so" "$binary" --mute "$@" 2>"$tmp/stderr" &
  program_pid=$!
  find_fieldlab_window || { echo "measure: no FieldLab window" >&2; cat "$tmp/stderr" >&2; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null
}
since_launch_us() { echo $((($(now_ns) - launch) / 1000)); }
# The program's peak resident memory so far, in MB.
peak_memory() {
  awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$program_pid/status"
}
# Ends the program as its close button would.
close_program() {
  kill -TERM "$program_pid" 2>/dev/null
  for ((i = 0; i < 100; ++i)); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$program_pid" 2>/dev/null
  program_pid=
}
# keys DELAY_MS KEYS...: xdotool key names, sent to the window.
keys() {
  local delay=$1
  shift
  xdotool key --window "$window" --delay "$delay" "$@" 2>/dev/null
}
window_stats() {
  grep 'fieldlab: window:' "$tmp/stderr" | sed 's/^/  host: /'
}

echo "== start-up, window under Xvfb"
# The first present comes at the main loop's first poll, with the main screen drawn.
start_x
for ((n = 0; n < runs; ++n)); do
  start_program
  for ((i = 0; i < 100; ++i)); do
    [ -s "$tmp/presents" ] && break
    sleep 0.05
  done
  close_program
  head -n 1 "$tmp/presents" 2>/dev/null | awk '{ print $2 }'
done | median | awk '{ if ($1 == "") print "window: no present seen"; else printf "window: launch to the end of the first present (the main screen): %.1f ms (median)\n", $1 / 1000 }'
stop_x

echo "== CPU while waiting, window under Xvfb"
echo "main screen:"
bash tools/idle_cpu.sh -s "$span" "$binary" --mute
echo "operations menu open:"
bash tools/idle_cpu.sh -s "$span" -k alt+o "$binary" --mute
echo "configuration dialog open:"
bash tools/idle_cpu.sh -s "$span" -k "alt+o alt+c" "$binary" --mute

echo "== presenting during drawings, window under Xvfb (no mouse)"
# A drawing that runs until a key: two charges of +5 placed 50 pixels left and
# right of the centre, and the free charge launched at rest from the centre,
# where the field vanishes, so that it flashes there. Keys go slowly enough for
# the program to keep up, so a span that starts 3 s after the last key lies
# within the launch.
start_x
start_program --no-mouse
keys 500 alt+d alt+c alt+f alt+c Delete Delete Delete 5 Return alt+p Left Left Left Left Left \
  Return alt+f alt+c Delete Delete 5 Return alt+p Right Right Right Right Right Return alt+d \
  alt+o alt+g alt+a alt+o Return
from=$(($(since_launch_us) + 3000000))
sleep $((3 + span))
to=$(since_launch_us)
window_peak=$(peak_memory)
close_program
awk -v from="$from" -v to="$to" '$1 >= from && $2 <= to { n++; busy += $2 - $1 } END {
  s = (to - from) / 1e6
  printf "a launch (the free charge at rest, flashing every 15 ms), %.1f s of it: %.1f presents a second, %.2f %% of the time presenting (%d presents, %.2f ms each)\n", s, n / s, 100 * busy / (to - from), n, n ? busy / n / 1000 : 0
}' "$tmp/presents"
window_stats
echo "  peak memory of the window program: $window_peak MB"
stop_x

# Drawings that compute without a pause: all field lines and the map of the
# capacitor, drawn again and again, each timed by gdb from the start of the
# field lines to the return of the drawing operations menu.
if command -v gdb >/dev/null; then
  cat >"$tmp/timing.py" <<'EOF'
import os
import time

import gdb

launch_ns = int(os.environ["FIELDLAB_LAUNCH_NS"])
log = open(os.environ["FIELDLAB_DRAWING_LOG"], "w")


def since_launch_us():
    return (time.time_ns() - launch_ns) // 1000


class Return(gdb.FinishBreakpoint):
    def __init__(self, frame, start):
        super().__init__(frame, internal=True)
        self.start = start

    def stop(self):
        log.write("%d %d\n" % (self.start, since_launch_us()))
        log.flush()
        return False

    def out_of_scope(self):
        pass


class Start(gdb.Breakpoint):
    def stop(self):
        Return(gdb.newest_frame().older(), since_launch_us())
        return False


Start("DrawAllFieldLines(Charge*, Real48, Real48, Plotter&)", internal=True)
gdb.execute("continue")
EOF
  start_x
  start_program --no-mouse
  FIELDLAB_LAUNCH_NS=$launch FIELDLAB_DRAWING_LOG="$tmp/drawings" \
    gdb -p "$program_pid" -batch -x "$tmp/timing.py" >"$tmp/gdb.txt" 2>&1 &
  gdb_pid=$!
  sleep 2
  keys 500 alt+d alt+e alt+c
  sleep 1
  for ((n = 0; n < 10; ++n)); do
    keys 400 alt+o alt+g alt+l alt+e
    sleep 0.5
    keys 0 alt+o
    sleep 1.5
  done
  close_program
  wait "$gdb_pid" 2>/dev/null
  awk 'NR == FNR { from[++runs] = $1; to[runs] = $2; total += $2 - $1; next } {
    for (r = 1; r <= runs; ++r) if ($1 >= from[r] && $2 <= to[r]) { count++; busy += $2 - $1 }
  } END {
    if (runs == 0) { print "capacitor: no drawing timed"; exit }
    printf "all field lines and the map of the capacitor, %d times, %.1f ms each: %.1f presents a second, %.2f %% of the time presenting (%d presents)\n", runs, total / runs / 1000, count / (total / 1e6), 100 * busy / total, count
  }' "$tmp/drawings" "$tmp/presents"
  window_stats
  stop_x
else
  echo "(no gdb: the drawings that compute without a pause are not timed)"
fi

echo "== peak memory, headless"
cat >"$tmp/road.txt" <<'EOF'
key alt+d alt+e alt+c
key alt+o alt+g alt+l alt+e alt+o
key alt+d alt+e alt+q
key alt+o alt+g alt+l alt+e alt+o
key alt+o alt+a alt+u alt+p alt+p alt+p alt+o
key alt+s alt+c
EOF
/usr/bin/time -v "$binary" --headless --script "$tmp/road.txt" 2>&1 >/dev/null |
  awk '/Maximum resident set size/ { printf "headless, the examples drawn with lines and maps and the help pages: %.1f MB\n", $6 / 1024 }'

echo "== CPU while drawing maps in full screen, window under Xvfb"
bash tools/fullscreen_cpu.sh "$binary" 1920x1080 3840x2160

echo "== presenting with the field's arrows and without, 1920 x 1080 full screen, window under Xvfb"
bash tools/present_cost.sh "$binary"

echo "== the page's physics under node beside the desktop's (physics_pictures --time, VGA)"
if command -v emcmake >/dev/null && command -v node >/dev/null; then
  if { [ -f "$build-web/CMakeCache.txt" ] ||
    emcmake cmake -S . -B "$build-web" -DCMAKE_BUILD_TYPE=Release >"$tmp/web.log" 2>&1; } &&
    cmake --build "$build-web" -j"$(nproc)" --target physics_pictures >>"$tmp/web.log" 2>&1; then
    # The examples' drawings, each the median of five runs.
    for ((i = 0; i < 5; ++i)); do "$build/physics_pictures" --time --only vga/ --random 0; done |
      awk '$1 ~ /^vga\/(dipole|hcl|four|capacitor)\/(lines|map)$/' >"$tmp/desktop-times.txt"
    for ((i = 0; i < 5; ++i)); do node "$build-web/physics_pictures.js" --time --only vga/ --random 0; done |
      awk '$1 ~ /^vga\/(dipole|hcl|four|capacitor)\/(lines|map)$/' >"$tmp/node-times.txt"
    awk 'function med(list, n,   i, j, t) {
           for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
           return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2 }
         NR == FNR { d[$1, ++dn[$1]] = $3; names[$1] = 1; next } { w[$1, ++wn[$1]] = $3 }
         END {
           low = 1e9; high = 0
           for (name in names) {
             split("", a); split("", b)
             for (i = 1; i <= dn[name]; ++i) a[i] = d[name, i]
             for (i = 1; i <= wn[name]; ++i) b[i] = w[name, i]
             x = med(a, dn[name]); y = med(b, wn[name]); r = x > 0 ? y / x : 0
             printf "  %-22s desktop %7.2f ms, node %7.2f ms: %.2f times\n", name, x, y, r
             if (r < low) low = r; if (r > high) high = r
           }
           printf "the page'"'"'s arithmetic under node: %.1f to %.1f times the desktop'"'"'s time\n", low, high
         }' "$tmp/desktop-times.txt" "$tmp/node-times.txt" | sort
  else
    tail -n 20 "$tmp/web.log"
    echo "(the Emscripten build failed: no figures for the page)"
  fi
else
  echo "(no emcmake or node: the page's physics is not timed)"
fi

echo "== physics benchmarks (screen: drawn with stop checks; arithmetic: on a plotter that draws nothing)"
# Medians of five repetitions: single runs move by a fifth on a shared machine.
"$PWD/$build/fieldlab_bench" --benchmark_filter='AllFieldLines|Map|OneEquipotential|PerCharge' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 |
  grep -E '_median|^Benchmark|^---|Run on|Load Average'
echo "(Google Benchmark may warn that its own library was built for debugging; FieldLab's code is built Release.)"
