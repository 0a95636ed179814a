#!/usr/bin/env bash
# Prepares the headless Wine prefix the Windows programs run in, and keeps a
# wine server alive for 60 s after the last program so each start is quick.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${ZANDREL_WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.zandrel-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.zandrel-ready"
fi
# A server that outlives each program (never in the foreground: it blocks).
(wineserver -p 60 </dev/null >/dev/null 2>&1 &)
# Warm up: the first program of a prefix finishes setting it up.
wine cmd /c exit >/dev/null 2>&1 || true
