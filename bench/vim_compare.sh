#!/usr/bin/env bash
# Side by side with Vim: the same key scripts on the same files, through the
# engine on the stand-in host (zandrel-replay) and through Debian's vim
# (vim -u NONE -N -i NONE -es, the keys given to :normal!). For each case it
# prints, from one run of each, the time the keys took inside the program
# and the whole process's wall time, and whether the two resulting documents
# are equal. Where the plug-in's defined behaviour differs from Vim's the
# case is listed as an expected difference, with the reason.
#
#   bench/vim_compare.sh [CASE...]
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

# Numbered lines of prose; the second one has a line of 12 000 characters in the middle.
awk -v n=100000 'BEGIN { for (i = 0; i < n; i++) printf "line %d of the document, with some words on it%s", i, (i + 1 < n ? "\n" : "") }' \
  >"$work/prose.txt"
awk -v n=100000 'BEGIN {
  w[0] = "alpha "; w[1] = "be "; w[2] = "gamma_2 "; w[3] = "d "; w[4] = "epsilon "
  for (i = 0; length(long) < 12000; i++) long = long w[i % 5]
  long = substr(long, 1, 12000)
  for (i = 0; i < n; i++) {
    if (i == n / 2) printf "%s\n", long
    else printf "line %d of the document, with some words on it%s", i, (i + 1 < n ? "\n" : "")
  }
}' >"$work/longline.txt"

repeat() { local s=$1 n=$2 out=""; for ((i = 0; i < n; i++)); do out+=$s; done; printf '%s' "$out"; }

# 10 000 keys in lines of 100: Enter before every hundredth, so that the
# insertion ends with a letter (where Vim's Esc steps back onto it).
insertion=$(awk 'BEGIN { for (i = 0; i < 10000; i++) printf "%s", (i > 0 && i % 100 == 0 ? "<CR>" : sprintf("%c", 97 + i % 26)) }')

mark='i#<Esc>'

# --- the cases: name, file, keys (replay notation), expected difference ------
names=() files=() keyss=() expects=()
add() { names+=("$1"); files+=("$2"); keyss+=("$3"); expects+=("${4:-}"); }

add w-code code.txt "$(repeat w 2000)$mark" \
  "w passes over an empty line; Vim stops on it as a word of its own"
add b-code code.txt "3000j$(repeat b 2000)$mark" \
  "b passes over an empty line; Vim stops on it as a word of its own"
add e-code code.txt "$(repeat e 2000)$mark"
add w-line line.txt "$(repeat w 2000)$mark"
add b-line line.txt "\$$(repeat b 2000)$mark"
add e-line line.txt "$(repeat e 2000)$mark"
add 10000j code.txt "$(repeat 10000j10000k 5)10000j$mark"
add dd prose.txt "$(repeat dd 10000)$mark"
add dot-dd prose.txt "dd$(repeat . 9999)$mark"
add x longline.txt "50000j$(repeat x 10000)$mark"
add insert prose.txt "i${insertion}<Esc>"
add insert-dot prose.txt "i${insertion}<Esc>." \
  "Esc does not move the caret left, so . inserts after the first insertion, not before its last character"
add f-line line.txt "$(repeat 'f;' 2000)$mark"
# The host's search leaves its match selected; l then h drops the selection
# where Vim's cursor stands, so that the mark does not replace the match.
add n-search code.txt "jjw*$(repeat n 1000)lh$mark"

# Replay notation to a Vim string in double quotes: special keys as \<Name>.
vim_keys() {
  printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/<Esc>/\\<Esc>/g' -e 's/<CR>/\\<CR>/g'
}

only=("$@")
now() { date +%s.%N; }

printf '%-11s %7s %12s %12s %8s %12s %12s  %-6s %s\n' case keys "zandrel s" "vim s" ratio \
  "zandrel wall" "vim wall" equal note
for i in "${!names[@]}"; do
  name=${names[$i]}
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  file="$work/${files[$i]}"
  keys=${keyss[$i]}
  printf '%s' "$keys" >"$work/$name.keys"

  t0=$(now)
  "$replay" --stats --out "$work/$name.zandrel" "$file" "@$work/$name.keys" 2>"$work/$name.stats" || true
  t1=$(now)
  zsecs=$(sed -n 's/.*, \([0-9.]*\) s$/\1/p' "$work/$name.stats")
  nkeys=$(sed -n 's/^keys \([0-9]*\),.*/\1/p' "$work/$name.stats")

  cp "$file" "$work/$name.vim"
  {
    echo 'set nofixeol'
    # Ex mode starts on the last line; the replay starts at the first.
    echo 'call cursor(1, 1)'
    echo 'let s:t = reltime()'
    echo "exe \"normal! $(vim_keys "$keys")\""
    echo "call writefile([string(reltimefloat(reltime(s:t)))], '$work/$name.vimtime')"
    echo 'w!'
    echo 'qa!'
  } >"$work/$name.vimrc"
  t2=$(now)
  vim -u NONE -N -i NONE -es -S "$work/$name.vimrc" "$work/$name.vim" </dev/null >/dev/null 2>&1 || true
  t3=$(now)
  vsecs=$(cat "$work/$name.vimtime" 2>/dev/null || echo 0)

  if cmp -s "$work/$name.zandrel" "$work/$name.vim"; then equal=yes; else equal=no; fi
  note=""
  if [ -n "${expects[$i]}" ]; then
    if [ "$equal" = no ]; then note="expected: ${expects[$i]}"; else note="(equal although a difference was expected: ${expects[$i]})"; fi
  elif [ "$equal" = no ]; then
    note="UNEXPECTED difference"
  fi
  awk -v n="$name" -v k="$nkeys" -v z="$zsecs" -v v="$vsecs" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" \
      -v e="$equal" -v note="$note" \
    'BEGIN { zw = t1 - t0; vw = t3 - t2; printf "%-11s %7d %12.6f %12.6f %8s %12.3f %12.3f  %-6s %s\n", n, k, z, v,
             (v > 0 ? sprintf("%.2f", z / v) : "-"), zw, vw, e, note }'
done
echo
echo "ratio: zandrel s / vim s, the keys alone in each program; wall: the whole process, start and files included"
