#!/usr/bin/env bash
# Cross-compiles Zandrel.dll, the stand-in host program and the Wine tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# The toolchain is given only when the build tree is made: CMake reads it
# once and warns that it went unused when it is given again.
toolchain=()
[ -f build/win32/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
cmake -S . -B build/win32 -G Ninja ${toolchain[@]+"${toolchain[@]}"} -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32
