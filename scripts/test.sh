#!/usr/bin/env bash
# Runs every test: the native suite (engine and stand-in host model), then the
# Wine suite against the real Zandrel.dll. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native
ctest --test-dir build/native --output-on-failure -j"$jobs"

scripts/build-dll.sh
scripts/wine-prefix.sh
ctest --test-dir build/win32 --output-on-failure -j"$jobs"
