#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that what the given purpose needs is there, and installs what is
# missing with Debian's apt-get:
#   tools/install-deps.sh run    what building and running fieldlab needs
#   tools/install-deps.sh web    what building the web page needs (tools/build-web.sh)
#   tools/install-deps.sh fuzz   what building the fuzzers needs (tools/fuzz.sh): clang with
#                                the libFuzzer runtime
#   tools/install-deps.sh arm64  what cross-building for aarch64 and running it needs
#                                (tools/arm64_check.sh): the cross compiler, qemu, and the
#                                arm64 libraries by multiarch
#   tools/install-deps.sh test   what the tests need: all of the above, the browser
#                                test's Chromium (and npm, without a node of its own), and
#                                the install test's validators and packaging tools, and the
#                                checkers of the code (clang-format, clang-tidy, shellcheck)
# Each need is checked by what the machine has (a command on PATH, a library
# pkg-config knows, a file), not by Debian's package list, so a machine that
# has everything, or is not Debian, builds without apt-get; one that lacks
# something and has no apt-get is told what, and the script fails.
set -euo pipefail

purpose=${1:-run}
missing=()   # Debian packages to install
wanting=()   # what they are for, to tell a machine without apt-get

# need KIND WHAT PACKAGE: KIND is cmd (a command on PATH), pc (a library that
# pkg-config finds) or file (a file that exists; WHAT may be a glob).
need() {
  local kind=$1 what=$2 package=$3 found=
  case $kind in
    cmd) command -v "$what" >/dev/null 2>&1 && found=1 ;;
    pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$what" && found=1 ;;
    file) compgen -G "$what" >/dev/null && found=1 ;;
  esac
  [ -n "$found" ] && return 0
  [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
  wanting+=("$what ($package)")
}

build_tools() {
  # The compiler CMake takes: $CXX, or c++ (g++ on Debian).
  need cmd "${CXX:-c++}" g++
  need cmd cmake cmake
  need cmd make make
}

run_needs() {
  build_tools
  need cmd pkg-config pkg-config
  need pc sdl2 libsdl2-dev
  need pc libpng libpng-dev
}

web_needs() {
  need cmd cmake cmake
  need cmd make make
  need cmd emcc emscripten
  need cmd gzip gzip
  need cmd brotli brotli
}

fuzz_needs() {
  need cmd clang++-14 clang-14
  need file '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' libclang-rt-14-dev
  need cmd cmake cmake
  need cmd make make
  need cmd pkg-config pkg-config
  need pc libpng libpng-dev
}

arm64_needs() {
  need cmd cmake cmake
  need cmd make make
  need cmd aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
  need cmd qemu-aarch64-static qemu-user-static
  need cmd file file
  need cmd python3 python3
  need file /usr/lib/aarch64-linux-gnu/libpng16.so libpng-dev:arm64
}

case $purpose in
  run) run_needs ;;
  web) web_needs ;;
  fuzz) fuzz_needs ;;
  arm64) arm64_needs ;;
  test)
    run_needs
    web_needs
    fuzz_needs
    arm64_needs
    need pc gtest libgtest-dev
    need pc benchmark libbenchmark-dev
    need cmd Xvfb xvfb
    need cmd xauth xauth
    need cmd xdotool xdotool
    need cmd xprop x11-utils
    need cmd evilwm evilwm
    for tool in import convert compare identify; do need cmd "$tool" imagemagick; done
    need cmd chromium chromium
    need cmd python3 python3
    # A node from elsewhere brings its own npm; Debian's would replace that node.
    need cmd npm npm
    # The install test: the package's tools and each file's own validator.
    need cmd dpkg-deb dpkg
    need cmd dpkg-shlibdeps dpkg-dev
    need cmd desktop-file-validate desktop-file-utils
    need cmd appstreamcli appstream
    need cmd mandoc mandoc
    need cmd rsvg-convert librsvg2-bin
    # The checkers of the code.
    need cmd clang-format-14 clang-format-14
    need cmd run-clang-tidy-14 clang-tidy-14
    need cmd shellcheck shellcheck
    ;;
  *)
    echo "usage: install-deps.sh run|web|fuzz|arm64|test" >&2
    exit 2
    ;;
esac

[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps.sh: missing, and no apt-get to install them:" >&2
  printf '  %s\n' "${wanting[@]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt may hold the lock for a while (a desktop's updates, a parallel install).
apt=(apt-get -o DPkg::Lock::Timeout=600)
# The arm64 libraries come by multiarch, once arm64 is one of dpkg's architectures.
if [[ " ${missing[*]} " == *":arm64 "* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
$sudo "${apt[@]}" update -qq
$sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
