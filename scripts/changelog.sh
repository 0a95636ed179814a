#!/usr/bin/env bash
# Prints the sections of a change log (default: CHANGELOG.md), newest first,
# one line each: "Unreleased", or the version and its date ("7.0.6
# 2027-01-05"). Fails, naming the line, on a section heading of another form.
#   scripts/changelog.sh [FILE]
set -euo pipefail
file=${1:-"$(dirname "$0")/../CHANGELOG.md"}
[ -f "$file" ] || { echo "changelog: no file $file" >&2; exit 1; }
tr -d '\r' <"$file" | awk -v file="$file" '
  /^## / {
    if ($0 == "## [Unreleased]") {
      if (n > 0) { printf "changelog: %s line %d: Unreleased below a version\n", file, NR > "/dev/stderr"; bad = 1 }
      print "Unreleased"
    } else if ($0 ~ /^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/) {
      version = $2; gsub(/[][]/, "", version)
      print version, $4
    } else {
      printf "changelog: %s line %d: \"%s\" is neither \"## [Unreleased]\" nor \"## [X.Y.Z] - YYYY-MM-DD\"\n",
        file, NR, $0 > "/dev/stderr"
      bad = 1
    }
    n++
  }
  END { exit bad }
'
