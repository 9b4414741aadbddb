#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose:
#   tools/install-deps.sh run    what building and running fieldlab needs
#   tools/install-deps.sh test   that, and what the tests need
set -euo pipefail

packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick)
fi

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
