#!/usr/bin/env bash
# Builds the release package with CPack: build/win32/dist/Zandrel-<version>-win32.zip
# (Zandrel.dll, README.txt, KEYS.txt, LICENSE.txt, CHANGELOG.txt) and
# SHA256SUMS beside it. The version is the project version in CMakeLists.txt.
#   scripts/package.sh [--check]
# --check  then checks the package (scripts/check-package.sh)
# ZANDREL_NO_SETUP=1 skips scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${ZANDREL_NO_SETUP:-}" ] || scripts/setup.sh
scripts/build-dll.sh
cmake --build build/win32 --target package >/dev/null
version=$(sed -n 's/^project(Zandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build/win32/dist/Zandrel-$version-win32.zip
echo "package: $zip and SHA256SUMS beside it"
if [ "${1:-}" = --check ]; then
  scripts/check-package.sh "$zip"
fi
