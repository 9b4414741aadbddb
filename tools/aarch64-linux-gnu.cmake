# SPDX-License-Identifier: MIT
# Cross-building for aarch64 with Debian's cross compiler (g++-aarch64-linux-gnu)
# and the arm64 libraries installed by multiarch (libpng-dev:arm64):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=tools/aarch64-linux-gnu.cmake
# The programs run under qemu-aarch64-static (tools/arm64_check.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: the arm64 libraries in /usr/lib/aarch64-linux-gnu, the headers in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
