#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose:
#   tools/install-deps.sh run    what building and running fieldlab needs
#   tools/install-deps.sh web    what building the web page needs (tools/build-web.sh)
#   tools/install-deps.sh fuzz   what building the fuzzers needs (tools/fuzz.sh): clang with
#                                the libFuzzer runtime
#   tools/install-deps.sh test   what the tests need: all of the above, the
#                                browser test's Chromium (and npm, without a node of its own),
#                                and the checkers of the code (clang-format, clang-tidy, shellcheck)
set -euo pipefail

purpose=${1:-run}
case $purpose in
  run) packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev) ;;
  web) packages=(cmake make emscripten brotli) ;;
  fuzz) packages=(clang-14 libclang-rt-14-dev cmake make libpng-dev) ;;
  test)
    packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev
              libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils evilwm imagemagick
              emscripten brotli chromium clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
              shellcheck)
    # A node from elsewhere brings its own npm; Debian's would replace that node.
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: install-deps.sh run|web|fuzz|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
