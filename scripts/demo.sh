#!/usr/bin/env bash
# The main job: builds Zandrel.dll and replays a vi session on a sample
# document in the stand-in host under Wine, printing the document before and
# after, the caret, the status line and the mode.
#   scripts/demo.sh [FILE KEYS [--trace]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build-dll.sh
scripts/wine-prefix.sh
if [ $# -ge 2 ]; then
  file=$1; keys=$2; shift 2
else
  file=samples/sample.txt
  keys=$(cat samples/sample.keys)
fi
exec tests/wine/wine-run.sh build/win32/ZandrelHost.exe "$@" "$file" "$keys"
