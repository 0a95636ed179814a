#!/usr/bin/env bash
# Side by side with Vim: the same key scripts on the same files, through the
# engine on the stand-in host (zandrel-replay, which keeps no message trace)
# and through Debian's vim (vim -u NONE -N -i NONE -es, the keys given to
# :normal!).
#
# Each case runs ROUNDS times (7 unless set), the two programs in turns
# whose order alternates from round to round. A round times four whole
# processes: each program with the case's keys and with the case's base
# keys (an empty script for most cases; for a repeat, the change it
# repeats), so that start-up, reading and writing the file and the base
# cancel out: the keys' time is a run minus its base run, and the round's
# ratio is Zandrel's keys' time over Vim's. The table shows the median of
# each program's keys' time and the minimum, median and maximum of the
# ratios, and whether the two resulting documents are equal; where the
# plug-in's defined behaviour differs from Vim's the case is listed as an
# expected difference, with the reason. The workloads are long enough for
# Vim's keys to take 100 ms or more.
#
#   ROUNDS=N bench/vim_compare.sh [CASE...]
#
# Motion cases end with i#<Esc>, which marks where the caret ended, so that
# the documents show the motion's result too. No case lets Vim beep before
# its end: a failing command ends Vim's :normal there.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${ZANDREL_BENCH_BUILD:-build/bench}"
if [ -z "${ZANDREL_NO_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANDREL_BENCH=ON >/dev/null
  cmake --build "$build" --target zandrel-replay >/dev/null
fi
replay="$build/zandrel-replay"
command -v vim >/dev/null || { echo "vim is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
# ZANDREL_KEEP=1 keeps the files, documents and key scripts for a look.
if [ -n "${ZANDREL_KEEP:-}" ]; then echo "files in $work"; else trap 'rm -rf "$work"' EXIT; fi

# --- the documents (LF line breaks, no break after the last line) ---------

# Ordinary code, the shapes of the benchmarks' code.
awk -v n=100000 'BEGIN {
  s[0] = "int Compute(int value, int limit) {"; s[1] = "    if (value > limit) {"
  s[2] = "        total += Scale(value, 3) * factor_;"; s[3] = "    }"; s[4] = ""
  s[5] = "    // keep the last value for the next call"; s[6] = "    last = std::max(last, value);"
  s[7] = "    return total;"; s[8] = "}"
  for (i = 0; i < n; i++) printf "%s%s", s[i % 9], (i + 1 < n ? "\n" : "")
}' >"$work/code.txt"

# A minified script on one line of 1 048 576 characters.
awk -v n=1048576 'BEGIN {
  p = "var a1=function(b,c){return b.x+c[0];};if(a1&&q){z=a1(3,\"s t\")}else{z=null;} "
  while (length(t) < n) t = t p
  printf "%s", substr(t, 1, n)
}' >"$work/line.txt"

# Numbered lines of prose: 100 000 of them, and 300 000 for the deletions.
prose() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "line %d of the document, with some words on it%s", i, (i + 1 < n ? "\n" : "") }'
}
prose 100000 >"$work/prose.txt"
prose 300000 >"$work/prose300k.txt"
# 150 lines of 1200 characters in the middle of the prose, for x.
awk -v n=100000 'BEGIN {
  w[0] = "alpha "; w[1] = "be "; w[2] = "gamma_2 "; w[3] = "d "; w[4] = "epsilon "
  for (i = 0; length(long) < 1200; i++) long = long w[i % 5]
  long = substr(long, 1, 1200)
  for (i = 0; i < n; i++) {
    if (i >= n / 2 && i < n / 2 + 150) printf "%s\n", long
    else printf "line %d of the document, with some words on it%s", i, (i + 1 < n ? "\n" : "")
  }
}' >"$work/longlines.txt"

repeat() { local s=$1 n=$2 out=""; for ((i = 0; i < n; i++)); do out+=$s; done; printf '%s' "$out"; }

# 1 000 000 keys in lines of 100 (500 000 take Vim less than 100 ms): Enter
# before every hundredth, so that the insertion ends with a letter (where
# Vim's Esc steps back onto it).
insertion=$(awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "%s", (i > 0 && i % 100 == 0 ? "<CR>" : sprintf("%c", 97 + i % 26)) }')

mark='i#<Esc>'

# --- the cases: name, file, keys (replay notation), base keys, expected difference
names=() files=() keyss=() bases=() expects=()
add() { names+=("$1"); files+=("$2"); keyss+=("$3"); bases+=("$4"); expects+=("${5:-}"); }

add w-code code.txt "$(repeat w 250000)$mark" "" \
  "w passes over an empty line; Vim stops on it as a word of its own"
add b-code code.txt "G\$$(repeat b 250000)$mark" "G\$" \
  "b passes over an empty line; Vim stops on it as a word of its own"
add e-code code.txt "$(repeat e 250000)$mark" ""
add w-line line.txt "$(repeat w 3000)$mark" ""
add b-line line.txt "\$$(repeat b 60)$mark" "\$"
add e-line line.txt "$(repeat e 3000)$mark" ""
add f-line line.txt "$(repeat 'f;' 1000)$mark" ""
add 10000j code.txt "$(repeat 10000j10000k 100000)10000j$mark" ""
add dd prose300k.txt "$(repeat dd 200000)$mark" ""
add dot-dd prose300k.txt "dd$(repeat . 199999)$mark" "dd"
add x longlines.txt "50000j$(repeat "$(repeat x 1000)j" 150)$mark" "50000j"
add insert prose.txt "i${insertion}<Esc>" ""
add insert-dot prose.txt "i${insertion}<Esc>.." "i${insertion}<Esc>" \
  "Esc does not move the caret left, so . inserts after the first insertion, not before its last character"
# The host's search leaves its match selected; l then h drops the selection
# where Vim's cursor stands, so that the mark does not replace the match.
add n-search code.txt "jjw*$(repeat n 40000)lh$mark" "jjw*"

# Replay notation to a Vim string in double quotes: special keys as \<Name>.
vim_keys() {
  printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/<Esc>/\\<Esc>/g' -e 's/<CR>/\\<CR>/g'
}

only=("$@")
rounds=${ROUNDS:-7}
now() { date +%s.%N; }

# One process's wall time in seconds; its document in $2.
run_zandrel() { # file keysfile out
  local t0 t1
  t0=$(now)
  "$replay" --out "$3" "$1" "@$2" 2>/dev/null || true
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
run_vim() { # file keys out
  local t0 t1 script="$3.vimrc"
  cp "$1" "$3"
  {
    echo 'set nofixeol'
    # Ex mode starts on the last line; the replay starts at the first.
    echo 'call cursor(1, 1)'
    # An empty :normal is an error, after which Vim waits a second.
    if [ -n "$2" ]; then echo "exe \"normal! $(vim_keys "$2")\""; fi
    echo 'w!'
    echo 'qa!'
  } >"$script"
  t0=$(now)
  vim -u NONE -N -i NONE -es -S "$script" "$3" </dev/null >/dev/null 2>&1 || true
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}

printf '%-11s %8s %11s %11s | %6s %6s %6s  %-6s %s\n' case keys "zandrel ms" "vim ms" min median max equal note
for i in "${!names[@]}"; do
  name=${names[$i]}
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  file="$work/${files[$i]}"
  keys=${keyss[$i]}
  base=${bases[$i]}
  printf '%s' "$keys" >"$work/$name.keys"
  printf '%s' "$base" >"$work/$name.base"
  nkeys=$("$replay" --stats --out /dev/null "$file" "@$work/$name.keys" 2>&1 >/dev/null | sed -n 's/^keys \([0-9]*\),.*/\1/p')
  nbase=$("$replay" --stats --out /dev/null "$file" "@$work/$name.base" 2>&1 >/dev/null | sed -n 's/^keys \([0-9]*\),.*/\1/p')
  : >"$work/$name.rounds"
  for ((r = 0; r < rounds; r++)); do
    z() {
      zk=$(run_zandrel "$file" "$work/$name.keys" "$work/$name.zandrel")
      zb=$(run_zandrel "$file" "$work/$name.base" "$work/$name.zandrel-base")
    }
    v() {
      vk=$(run_vim "$file" "$keys" "$work/$name.vim")
      vb=$(run_vim "$file" "$base" "$work/$name.vim-base")
    }
    if ((r % 2 == 0)); then z; v; else v; z; fi
    echo "$zk $zb $vk $vb" >>"$work/$name.rounds"
  done

  if cmp -s "$work/$name.zandrel" "$work/$name.vim"; then equal=yes; else equal=no; fi
  note=""
  if [ -n "${expects[$i]}" ]; then
    if [ "$equal" = no ]; then note="expected: ${expects[$i]}"; else note="(equal although a difference was expected: ${expects[$i]})"; fi
  elif [ "$equal" = no ]; then
    note="UNEXPECTED difference"
  fi
  awk -v n="$name" -v k=$((nkeys - nbase)) -v e="$equal" -v note="$note" '
    function median(a, m,   t, i, j) {
      for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    { m++; z[m] = $1 - $2; v[m] = $3 - $4; ratio[m] = (v[m] > 0 ? z[m] / v[m] : 0) }
    END {
      zm = median(z, m); vm = median(v, m); rm = median(ratio, m)
      printf "%-11s %8d %11.1f %11.1f | %6.2f %6.2f %6.2f  %-6s %s\n", n, k, 1000 * zm, 1000 * vm,
        ratio[1], rm, ratio[m], e, note
    }' "$work/$name.rounds"
done
echo
echo "keys: the case's keys beyond its base; ms: median over $rounds rounds of each program's run less its"
echo "base run (whole processes); min, median, max: of the rounds' ratios, zandrel over vim"
