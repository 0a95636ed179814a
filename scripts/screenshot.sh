#!/usr/bin/env bash
# Takes a picture of the stand-in host with Zandrel.dll loaded: its window,
# the docked bar with the find toolbar, and the document after a few vi keys.
# Runs the program on a virtual display (Xvfb) in a Wine prefix of its own
# that draws on it, and writes a PNG.
#   scripts/screenshot.sh [OUT.png [FILE KEYS]]
# ZANDREL_BUILD_DIR names a build directory that is already built (default:
# build/win32, built here first).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-docs/screenshot.png}
file=${2:-samples/sample.txt}
keys=${3:-wwve/lazy}

build=${ZANDREL_BUILD_DIR:-}
if [ -z "$build" ]; then
  scripts/setup.sh
  scripts/build-dll.sh
  build=build/win32
fi
for tool in xvfb-run convert wine; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing" >&2; exit 1; }
done

# The test prefix draws nowhere (null driver); this one draws on the display.
export WINEPREFIX="$root/build/wineprefix-display"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -e
  if [ ! -f "$WINEPREFIX/.zandrel-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
    # No window manager runs on the virtual display: Wine draws the frames.
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Decorated /d N /f >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.zandrel-ready"
  fi
  wine "$0" --no-profile --screenshot "$1" "$2" "$3"
  wineserver -k || true
' "$build/ZandrelHost.exe" "$tmp/shot.bmp" "$file" "$keys"

convert "$tmp/shot.bmp" "$out"
echo "screenshot: $out"
