#!/usr/bin/env bash
# Builds the release package with CPack: build/win32/dist/Zandrel-<version>-win32.zip
# (Zandrel.dll, README.txt, KEYS.txt, _zandrelrc.example, LICENSE.txt,
# CHANGELOG.txt) and SHA256SUMS beside it. The version is the project version
# in CMakeLists.txt, and the top section of CHANGELOG.md must be that version,
# dated: a release is refused while the changes are listed as "Unreleased".
#   scripts/package.sh [--snapshot] [--check]
# --snapshot  a package of the work in progress instead, allowed at any time:
#             Zandrel-<version>-dev+<commit>-win32.zip
# --check     then checks the package (scripts/check-package.sh)
# ZANDREL_NO_SETUP=1 skips scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
snapshot=0
check=0
for arg in "$@"; do
  case "$arg" in
    --snapshot) snapshot=1 ;;
    --check) check=1 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "package: unknown argument $arg (try --help)" >&2; exit 2 ;;
  esac
done

version=$(sed -n 's/^project(Zandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
top=$(scripts/changelog.sh | awk 'NR == 1')
if [ "$snapshot" = 1 ]; then
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
  label="$version-dev+$commit"
else
  case "$top" in
    "$version "*) label=$version ;;
    Unreleased)
      echo "package: CHANGELOG.md's top section is Unreleased: no release $version is made." >&2
      echo "package: For a release, rename it to \"## [$version] - $(date +%F)\" (or the version to come," >&2
      echo "package: set in CMakeLists.txt too); for a package of the work in progress: --snapshot" >&2
      exit 1 ;;
    *)
      echo "package: CHANGELOG.md's top section is ${top:-missing}, the project version is $version:" \
        "they must agree for a release (or build a --snapshot)" >&2
      exit 1 ;;
  esac
fi

[ -n "${ZANDREL_NO_SETUP:-}" ] || scripts/setup.sh
scripts/build-dll.sh
cmake -S . -B build/win32 -DZANDREL_PACKAGE_LABEL="$([ "$snapshot" = 1 ] && echo "$label")" >/dev/null
cmake --build build/win32 --target package >/dev/null
zip=build/win32/dist/Zandrel-$label-win32.zip
echo "package: $zip and SHA256SUMS beside it"
if [ "$check" = 1 ]; then
  scripts/check-package.sh "$zip"
fi
