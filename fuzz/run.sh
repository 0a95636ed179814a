#!/usr/bin/env bash
# Builds the libFuzzer targets (key sequences into the engine, the history
# and macro register value decoders, the ex-command tokenizer, the ex range parser, the Vim
# pattern translation, the :s replacement expander and the ex commands on
# the stand-in host) with
# clang (fuzzer, address and undefined-behaviour sanitizers) and runs each
# for a few seconds over its corpus in fuzz/corpus/<name>. Exits non-zero
# when a target fails to build or finds a crash.
#
#   fuzz/run.sh            # every target, FUZZ_SECONDS (default 5) each
#   FUZZ_SECONDS=60 fuzz/run.sh ex_tokenizer_fuzzer
#   FUZZ_OUT=build/my-fuzz fuzz/run.sh   # binaries and logs elsewhere
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${FUZZ_OUT:-$root/build/fuzz}"   # FUZZ_OUT: another build folder
seconds="${FUZZ_SECONDS:-5}"
mkdir -p "$out"

flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -I"$root/src" -I"$root")

# Each target and the sources it needs beside its own file.
declare -A sources=(
  [history_decoder_fuzzer]="src/history/HistoryValue.cpp"
  [register_decoder_fuzzer]="src/engine/RegisterValue.cpp"
  [engine_keys_fuzzer]="$(cd "$root" && echo src/engine/*.cpp hostsim/model/*.cpp)"
  [ex_tokenizer_fuzzer]="src/cmdline/ExCommands.cpp $(cd "$root" && echo src/engine/*.cpp hostsim/model/*.cpp)"
  [ex_range_fuzzer]="src/cmdline/ExRange.cpp src/cmdline/VimPattern.cpp"
  [ex_pattern_fuzzer]="src/cmdline/VimPattern.cpp"
  [ex_replacement_fuzzer]="src/cmdline/Replacement.cpp src/cmdline/VimPattern.cpp"
  [ex_commands_fuzzer]="src/cmdline/ExCommands.cpp src/cmdline/ExLines.cpp src/cmdline/ExRange.cpp src/cmdline/ExRun.cpp src/cmdline/LineMarks.cpp src/cmdline/Replacement.cpp src/cmdline/Substitute.cpp src/cmdline/VimPattern.cpp $(cd "$root" && echo src/engine/*.cpp hostsim/model/*.cpp)"
)

# Libraries a target links beside the sanitizer runtimes.
declare -A libraries=(
  [ex_range_fuzzer]="-lpcre2-16"
  [ex_pattern_fuzzer]="-lpcre2-16"
  [ex_replacement_fuzzer]="-lpcre2-16"
  [ex_commands_fuzzer]="-lpcre2-16"
)

# Options of a target beside the common ones: key sequences of up to a few
# hundred keys, reached soon rather than after hours of short ones.
declare -A options=(
  [engine_keys_fuzzer]="-max_len=1200 -len_control=10"
)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(engine_keys_fuzzer history_decoder_fuzzer ex_tokenizer_fuzzer register_decoder_fuzzer
                                     ex_range_fuzzer ex_pattern_fuzzer ex_replacement_fuzzer ex_commands_fuzzer)

for name in "${targets[@]}"; do
  [ -n "${sources[$name]+x}" ] || { echo "unknown fuzz target: $name" >&2; exit 2; }
  files=("$root/fuzz/$name.cpp")
  for f in ${sources[$name]}; do files+=("$root/$f"); done
  binary="$out/$name"
  # Rebuilt only when a source is newer than the binary.
  rebuild=no
  [ -x "$binary" ] || rebuild=yes
  if [ $rebuild = no ]; then
    for f in "${files[@]}" "$root"/src/*/*.h "$root"/hostsim/model/*.h "$root"/fuzz/*.h; do
      [ "$f" -nt "$binary" ] && { rebuild=yes; break; }
    done
  fi
  if [ $rebuild = yes ]; then
    echo "== building $name"
    clang++ "${flags[@]}" "${files[@]}" ${libraries[$name]:-} -o "$binary"
  fi

  # Every input that once broke a target is replayed first.
  regressions="$root/fuzz/regressions/$name"
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== replaying $(ls "$regressions" | wc -l) regression inputs of $name"
    "$binary" "$regressions"/* >"$out/$name.regressions.log" 2>&1 || {
      tail -n 60 "$out/$name.regressions.log" >&2
      echo "FAILED: $name regression (log: $out/$name.regressions.log)" >&2
      exit 1
    }
  fi

  corpus="$root/fuzz/corpus/$name"
  work="$out/$name.corpus"   # new inputs go here, not into the committed corpus
  mkdir -p "$work"
  echo "== running $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 ${options[$name]:-} \
      -artifact_prefix="$out/$name-" -print_final_stats=0 "$work" "$corpus" 2>"$out/$name.log" || {
        tail -n 60 "$out/$name.log" >&2
        echo "FAILED: $name (log: $out/$name.log)" >&2
        exit 1
      }
  grep -E '^Done|fed [0-9]+ inputs' "$out/$name.log" | tail -n 2
done
