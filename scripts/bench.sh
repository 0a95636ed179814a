#!/usr/bin/env bash
# Builds the native benchmarks (Release) and prints two tables:
#
#  1. every workload at its own size: keys per second, host messages per key,
#     HM_GET_LINE (0x82f) reads per key and the peak memory of the workload
#     alone: its document, engine and keys, run in a process of its own,
#     without what the driver process held before (/proc/self/clear_refs
#     resets the peak, VmHWM reads it);
#  2. scaling: each workload at two sizes, x1 and x100, with the host
#     messages per key and the instructions per key (valgrind's callgrind,
#     repeatable on a busy machine) split into the engine's own and the
#     stand-in host's, and their x100/x1 ratios. Without valgrind the second
#     table shows wall time per key instead.
#
#   scripts/bench.sh [--repeat N] [--no-scaling] [--wall] [WORKLOAD...]
#
# --repeat N   rounds per table row, the median is shown (default 5)
# --wall       scaling by wall time even where valgrind is installed
# WORKLOAD     only these rows (names as zandrel_bench --list prints them)
#
# ZANDREL_BENCH_BUILD=DIR builds in DIR instead of build/bench;
# ZANDREL_NO_SETUP=1 skips scripts/setup.sh.
#
# The benchmarks are Google Benchmarks too: build/bench/zandrel_bench
# --benchmark_counters_tabular=true runs them all, the workloads as W/NAME/SIZE.
set -euo pipefail
cd "$(dirname "$0")/.."

repeat=5
scaling=1
wall=0
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat="$2"; shift 2 ;;
    --no-scaling) scaling=0; shift ;;
    --wall) wall=1; shift ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) only+=("$1"); shift ;;
  esac
done

[ -n "${ZANDREL_NO_SETUP:-}" ] || scripts/setup.sh
build="${ZANDREL_BENCH_BUILD:-build/bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDREL_BENCH=ON >/dev/null
cmake --build "$build" --target zandrel_bench >/dev/null
bench="$build/zandrel_bench"

# The rows in the order of the table; the x100/x1 ratio each should show for
# the engine's own cost per key (1: independent of the size; 100: linear in
# a size that is the work itself: the bytes of history encoded per update,
# the lines between the brackets of di(, the units yit and F pass).
order=(w-code b-code e-code w-line b-line e-line 10000j count-j dd dot-dd x insert insert-dot
       insert-right dot-after f-line t-line n-search history status di-far ciw-line dtx-line yit-line F-far-line
       count-insert long-x long-type long-@@ long-split long-yy
       ex-s ex-s-all ex-g-d ex-normal map-miss macro)
declare -A expect=([history]=100 [di-far]=100 [yit-line]=100 [F-far-line]=100)
if [ ${#only[@]} -gt 0 ]; then order=("${only[@]}"); fi

declare -A what unit small large table
while read -r name tsize s l u rest; do
  table[$name]=$tsize small[$name]=$s large[$name]=$l unit[$name]=$u what[$name]=$rest
done < <("$bench" --list)

echo "Workloads (each in a process of its own; median of $repeat rounds)"
echo
printf '%-11s %-50s %8s %12s %10s %10s %9s\n' workload what keys keys/s msgs/key 0x82f/key "peak MiB"
for w in "${order[@]}"; do
  [ -n "${table[$w]:-}" ] || { echo "no workload $w" >&2; exit 2; }
  read -r _ size keys secs msgs reads peak < <("$bench" --workload "$w" --repeat "$repeat")
  awk -v w="$w" -v what="${what[$w]}" -v k="$keys" -v s="$secs" -v m="$msgs" -v r="$reads" -v p="$peak" \
    'BEGIN { printf "%-11s %-50s %8d %12.0f %10.2f %10.3f %9s\n", w, what, k, k / s, m / k, r / k,
             (p < 0 ? "-" : sprintf("%.1f", p / 1024)) }'
done

[ "$scaling" = 1 ] || exit 0

use_callgrind=0
if [ "$wall" = 0 ] && command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
  use_callgrind=1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Prints "KEYS MESSAGES LINE_READS ENGINE HOST SECONDS" for one workload at
# one size: ENGINE and HOST instructions (callgrind; 0 without it), SECONDS
# the median wall time of the rounds.
measure() {
  local w=$1 size=$2 out=$tmp/$1.$2 keys secs msgs reads engine=0 host=0
  read -r _ _ keys secs msgs reads _ < <("$bench" --workload "$w" --size "$size" --repeat "$repeat")
  if [ "$use_callgrind" = 1 ]; then
    valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out.cg" \
      "$bench" --workload "$w" --size "$size" --callgrind >/dev/null 2>&1
    # Everything collected is the keys; the host's part is what its entry
    # points ran: the messages, and the keys it types itself.
    read -r engine host < <(callgrind_annotate --inclusive=yes --threshold=100 "$out.cg" 2>/dev/null | awk '
      { gsub(",", "", $1) }
      /PROGRAM TOTALS/ { total = $1 }
      /hostsim::HostModel::Send\(|zandrel::bench::HostTypesKey\(/ { host += $1 }
      END { printf "%.0f %.0f\n", total - host, host }')
    rm -f "$out.cg"
  fi
  echo "$keys $msgs $reads $engine $host $secs"
}

echo
if [ "$use_callgrind" = 1 ]; then
  echo "Scaling at x1 and x100: host messages per key; instructions per key (callgrind), the engine's own"
  echo "and the stand-in host's; wall time per key (median of $repeat) of both together"
else
  echo "Scaling at x1 and x100: host messages per key; wall time per key (median of $repeat)"
  echo "(install valgrind for instruction counts that split the engine's cost from the host's)"
fi
echo
printf '%-11s %-10s %8s %8s %8s %8s | %9s %9s %6s %5s | %9s %9s %6s | %9s %9s %6s\n' \
  workload size x1 x100 msgs@x1 msgs@100 "engine@x1" "@x100" ratio want "host@x1" "@x100" ratio \
  "ns@x1" "@x100" ratio
for w in "${order[@]}"; do
  read -r k1 m1 r1 e1 h1 t1 < <(measure "$w" "${small[$w]}")
  read -r k2 m2 r2 e2 h2 t2 < <(measure "$w" "${large[$w]}")
  awk -v w="$w" -v u="${unit[$w]}" -v s1="${small[$w]}" -v s2="${large[$w]}" -v want="${expect[$w]:-1}" \
      -v k1="$k1" -v m1="$m1" -v e1="$e1" -v h1="$h1" -v t1="$t1" \
      -v k2="$k2" -v m2="$m2" -v e2="$e2" -v h2="$h2" -v t2="$t2" '
    function ratio(a, b) { return a > 0 ? sprintf("%.2f", b / a) : "-" }
    function count(x) { return x > 0 ? sprintf("%.0f", x) : "-" }
    BEGIN {
      pe1 = e1 / k1; pe2 = e2 / k2; ph1 = h1 / k1; ph2 = h2 / k2; pt1 = 1e9 * t1 / k1; pt2 = 1e9 * t2 / k2
      printf "%-11s %-10s %8d %8d %8.2f %8.2f | %9s %9s %6s %5s | %9s %9s %6s | %9.0f %9.0f %6s\n",
        w, u, s1, s2, m1 / k1, m2 / k2, count(pe1), count(pe2), ratio(pe1, pe2), want,
        count(ph1), count(ph2), ratio(ph1, ph2), pt1, pt2, ratio(pt1, pt2)
    }'
done
echo
echo "ratio: x100 over x1, per key; want: what the engine's ratio should be (1: independent of the size)"
echo "callgrind counts a long copy made by one string instruction (rep movs) as few instructions: the"
echo "host's copies of a 1 MB line show in its wall time, not in its instruction count"
