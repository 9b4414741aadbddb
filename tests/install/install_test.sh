#!/bin/bash
# SPDX-License-Identifier: MIT
# FieldLab installed as a school's IT installs it. cmake --install into a
# scratch prefix: the files where the desktop finds them, the installed program
# run headless on an installed lesson and, under Xvfb, in a window from another
# folder (its module loaded from the installed tree); the menu entry, the
# AppStream metadata and the manual page passed by their own validators; the
# icon's PNG sizes still the SVG's rendering. Then cpack -G DEB: the package's
# dependencies and contents, its installation simulated by apt-get, and the
# package unpacked into a scratch root, whose program runs headless and in a
# window as well.
#
# usage: install_test.sh BUILD_DIR
# Needs cmake, cpack, dpkg-deb, dpkg-shlibdeps, desktop-file-validate,
# appstreamcli, mandoc, rsvg-convert, ImageMagick's compare and identify, and
# Xvfb. Every wait is bounded. The last line is "1 passed, 0 failed" or
# "0 passed, 1 failed".
set -u
# shellcheck source=tools/x_session.sh
. "$(dirname "$0")/../../tools/x_session.sh"

build=${1:-}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/fieldlab-install.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "0 passed, 1 failed"
  exit 1
}
step() { echo "== $*"; }

[ -f "$build/CMakeCache.txt" ] || fail "usage: install_test.sh BUILD_DIR"
build=$(cd "$build" && pwd)
for tool in cmake cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli mandoc \
  rsvg-convert compare identify Xvfb timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
id=io.github.fieldlab.FieldLab

# A short session that draws something, shoots it and leaves with status 0.
printf 'key alt+d alt+e alt+i\nkey alt+o alt+g alt+l alt+o\nshot %s\nkey alt+s alt+c\n' \
  picture.png >"$tmp/session.txt"

# Runs the program $1 headless on the installed lesson under the tree $2 from
# a folder of its own: the lesson runs to its end, saying its captions, and the
# program, still running, ends with status 3; then the session writes its picture.
run_headless() {
  local program=$1 lessons=$2/share/fieldlab/lessons dir=$tmp/headless-$3 status
  mkdir -p "$dir"
  [ -f "$lessons/dipolo.txt" ] || fail "no lesson dipolo.txt in $lessons"
  (cd "$dir" && timeout 30 "$program" --headless --script "$lessons/dipolo.txt" >out 2>err)
  status=$?
  [ "$status" -eq 3 ] || fail "$program on the lesson ended with status $status, not 3: $(cat "$dir/err")"
  grep -qx 'fieldlab: say: Fim da lição' "$dir/err" || fail "the lesson's last caption is missing: $(cat "$dir/err")"
  (cd "$dir" && timeout 30 "$program" --headless --script "$tmp/session.txt" >out 2>err) ||
    fail "$program headless on the session: $(cat "$dir/err")"
  [ -s "$dir/picture.png" ] || fail "$program headless wrote no picture"
}

# Runs the program of the tree $2 in a window on the Xvfb display as its menu
# entry starts it (its Exec line, found on PATH), from a folder of its own,
# playing the session at pace 0: it must load its module from the tree (the
# loader's log says), and the window's shot must be the headless one.
run_window() {
  local program=$1 tree=$2 dir=$tmp/window-$3 status command
  mkdir -p "$dir"
  command=$(sed -n 's/^Exec=//p' "$tree/share/applications/$id.desktop")
  [ "$(PATH="$tree/bin:$PATH" command -v "$command")" = "$program" ] ||
    fail "the menu entry's Exec=$command is not $program"
  (cd "$dir" && PATH="$tree/bin:$PATH" LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/loader" \
    timeout 60 "$command" --mute --pace 0 --script "$tmp/session.txt" >out 2>err)
  status=$?
  [ "$status" -eq 0 ] || fail "$program in a window ended with status $status: $(cat "$dir/out" "$dir/err")"
  grep -qs "file=$tree/lib[^ ]*/fieldlab/fieldlab-window.so " "$dir"/loader.* ||
    fail "$program did not load the module of $tree"
  cmp -s "$dir/picture.png" "$tmp/headless-$3/picture.png" ||
    fail "$program's picture in the window is not the headless one"
}

step "cmake --install into a scratch prefix"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$tmp/install.log")"
files=(bin/fieldlab share/fieldlab/lessons/dipolo.txt share/fieldlab/lessons/carga-livre.txt
  share/man/man1/fieldlab.1 "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg" share/doc/fieldlab/LICENSE)
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do files+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for file in "${files[@]}"; do
  [ -f "$prefix/$file" ] || fail "cmake --install left out $file"
done
module=$(cd "$prefix" && ls lib*/fieldlab/fieldlab-window.so 2>/dev/null)
[ -n "$module" ] || fail "cmake --install left out the window module (lib/fieldlab/fieldlab-window.so)"
echo "installed: ${#files[@]} files and $module"

step "the installed program, headless on an installed lesson"
run_headless "$prefix/bin/fieldlab" "$prefix" prefix
"$prefix/bin/fieldlab" --version | head -n 1 | grep -qx "fieldlab $version" ||
  fail "--version does not say $version"

step "the installed program in a window, from another folder"
start_xvfb || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
run_window "$prefix/bin/fieldlab" "$prefix" prefix

step "validators: desktop entry, AppStream metadata, manual page"
desktop=$prefix/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
# Hints (several main categories, as Education;Science; are) are no faults.
grep -v ': hint: ' <<<"$out" | grep -q . && fail "desktop-file-validate: $out"
grep -qx 'Exec=fieldlab' "$desktop" || fail "the desktop entry does not start fieldlab"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -qx 'Categories=Education;Science;Physics;' "$desktop" || fail "the desktop entry's categories"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $id.desktop"
[ "$(grep -c '<caption>' "$metainfo")" -eq "$(grep -c '<screenshot[ >]' "$metainfo")" ] ||
  fail "a screenshot in the metadata has no caption"
manual=$prefix/share/man/man1/fieldlab.1
out=$(mandoc -T lint -W warning "$manual" 2>&1) || fail "mandoc -T lint: $out"
[ -z "$out" ] || fail "mandoc -T lint: $out"
text=$(mandoc -T ascii "$manual" | sed 's/.\x08//g')
for section in NAME SYNOPSIS DESCRIPTION SCRIPTS ARRANGEMENTS FILES 'EXIT STATUS' EXAMPLES; do
  grep -qx "$section" <<<"$text" || fail "the manual page has no $section section"
done
grep -q "$prefix/share/fieldlab/lessons" <<<"$text" || fail "the manual does not name the installed lessons"
# Every option of the usage is in the manual.
for option in $("$prefix/bin/fieldlab" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$text" || fail "the manual page leaves out $option"
done

step "the icon's PNG sizes are the SVG's rendering"
for size in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "$png is not ${size}x$size"
  rsvg-convert -w "$size" -h "$size" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" \
    -o "$tmp/icon.png" || fail "rsvg-convert cannot render the SVG"
  differ=$(compare -metric AE -fuzz 2% "$png" "$tmp/icon.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$png differs from the SVG in $differ pixels (tools/make-icons.sh)"
done

step "cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$tmp/cpack.log")"
deb=$(ls "$tmp"/package/fieldlab_"$version"_*.deb 2>/dev/null)
[ -f "$deb" ] || fail "cpack made no fieldlab_${version}_*.deb: $(ls "$tmp/package")"
info=$(dpkg-deb -I "$deb") || fail "dpkg-deb -I cannot read $deb"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; Depends: $depends"
grep -qx ' Package: fieldlab' <<<"$info" || fail "the package is not named fieldlab"
grep -qx " Version: $version" <<<"$info" || fail "the package's version is not $version"
# From the shared libraries: the program's and its window module's.
depends_names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libpng16-16 libsdl2-2.0-0; do
  grep -qxF "$library" <<<"$depends_names" || fail "the package does not depend on $library: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}') || fail "dpkg-deb -c cannot read $deb"
for file in "${files[@]}" "$module"; do
  grep -qx "./usr/$file" <<<"$contents" || fail "the package leaves out /usr/$file"
done
if command -v apt-get >/dev/null; then
  out=$(apt-get install -s "$deb" 2>&1) || fail "apt-get cannot install the package: $out"
  grep -q '^Inst fieldlab ' <<<"$out" || fail "apt-get would not install fieldlab: $out"
fi

step "the package unpacked into a scratch root"
root=$tmp/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
run_headless "$root/usr/bin/fieldlab" "$root/usr" root
run_window "$root/usr/bin/fieldlab" "$root/usr" root

echo "1 passed, 0 failed"
