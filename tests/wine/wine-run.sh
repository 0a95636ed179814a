#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, headless, in the build's
# own prefix (prepared by scripts/wine-prefix.sh).
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX="${ZANDREL_WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
