#!/usr/bin/env bash
# Builds the libFuzzer targets (key sequences into the engine, the history
# and macro register value decoders, the ex-command tokenizer, the ex range parser, the Vim
# pattern translation, the :s replacement expander, the ex commands on
# the stand-in host under host faults, and the startup file's bytes and
# lines) with
# clang (fuzzer, address and undefined-behaviour sanitizers) and runs each
# for a few seconds over its corpus in fuzz/corpus/<name>. Exits non-zero
# when a target fails to build or finds a crash.
#
#   fuzz/run.sh            # every target, FUZZ_SECONDS (default 5) each
#   FUZZ_SECONDS=60 fuzz/run.sh ex_tokenizer_fuzzer
#   FUZZ_OUT=build/my-fuzz fuzz/run.sh   # binaries and logs elsewhere
#   FUZZ_WORKERS=12 FUZZ_SECONDS=900 nice -n 15 fuzz/run.sh engine_keys_fuzzer
#                          # 12 processes side by side, each for FUZZ_SECONDS;
#                          # prints what they fed in all and the slowest input
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${FUZZ_OUT:-$root/build/fuzz}"   # FUZZ_OUT: another build folder
mkdir -p "$out"
out=$(cd "$out" && pwd)
seconds="${FUZZ_SECONDS:-5}"
workers="${FUZZ_WORKERS:-1}"  # FUZZ_WORKERS: processes running side by side
mkdir -p "$out"
# The sanitizers' freed memory goes back to the system soon: inputs that
# grow a long line copy it many times, which would otherwise hold gigabytes.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:allocator_release_to_os_interval_ms=500
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The stand-in host's regular expressions (std::regex) recurse once for
# each character a match takes: a search along a line of 100 000 letters
# needs more than the usual 8 MiB of stack. 1 GiB, or as much as the hard
# limit allows.
hard_stack=$(ulimit -H -s)
if [ "$hard_stack" = unlimited ] || [ "$hard_stack" -ge 1048576 ]; then ulimit -s 1048576
else ulimit -s "$hard_stack"; fi

flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -fsanitize-coverage-ignorelist="$root/fuzz/coverage-ignore.txt"
       -I"$root/src" -I"$root")
# The stand-in host's model is built with the sanitizers but without the
# fuzzer's coverage, which it does not need and which made its work on long
# lines (an indent copies the line) the most of a run's time.
host_flags=(-std=c++17 -g -O2 -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root/src" -I"$root")

# Each target and the sources it needs beside its own file.
declare -A sources=(
  [history_decoder_fuzzer]="src/history/HistoryValue.cpp"
  [register_decoder_fuzzer]="src/engine/RegisterValue.cpp"
  [engine_keys_fuzzer]="$(cd "$root" && echo src/engine/*.cpp src/port/*.cpp src/notation/*.cpp)"
  [ex_tokenizer_fuzzer]="src/cmdline/ExCommands.cpp $(cd "$root" && echo src/engine/*.cpp src/port/*.cpp src/notation/*.cpp)"
  [ex_range_fuzzer]="src/cmdline/ExRange.cpp src/cmdline/VimPattern.cpp src/notation/Utf8.cpp"
  [ex_pattern_fuzzer]="src/cmdline/VimPattern.cpp src/notation/Utf8.cpp"
  [ex_replacement_fuzzer]="src/cmdline/Replacement.cpp src/cmdline/VimPattern.cpp src/notation/Utf8.cpp"
  [startup_script_fuzzer]="src/cmdline/MapCommands.cpp src/cmdline/SetCommand.cpp src/cmdline/ScriptText.cpp $(cd "$root" && echo src/engine/*.cpp src/port/*.cpp src/notation/*.cpp)"
  [ex_commands_fuzzer]="src/cmdline/ExCommands.cpp src/cmdline/ExLines.cpp src/cmdline/ExRange.cpp src/cmdline/ExRun.cpp src/cmdline/LineMarks.cpp src/cmdline/Replacement.cpp src/cmdline/Substitute.cpp src/cmdline/VimPattern.cpp $(cd "$root" && echo src/engine/*.cpp src/port/*.cpp src/notation/*.cpp)"
)
# The stand-in host's sources a target uses (built without coverage).
declare -A host_sources=(
  [engine_keys_fuzzer]="$(cd "$root" && echo hostsim/model/*.cpp)"
  [ex_tokenizer_fuzzer]="$(cd "$root" && echo hostsim/model/*.cpp)"
  [ex_commands_fuzzer]="$(cd "$root" && echo hostsim/model/*.cpp)"
  [startup_script_fuzzer]="$(cd "$root" && echo hostsim/model/*.cpp)"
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
# A key at the engine's ceiling of host messages costs seconds under the
# sanitizers; libFuzzer's own leak check would run such an input twice, so
# leaks are looked for when a run ends instead.
declare -A options=(
  [engine_keys_fuzzer]="-max_len=1200 -len_control=10 -detect_leaks=0"
)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(engine_keys_fuzzer history_decoder_fuzzer ex_tokenizer_fuzzer register_decoder_fuzzer
                                     ex_range_fuzzer ex_pattern_fuzzer ex_replacement_fuzzer ex_commands_fuzzer
                                     startup_script_fuzzer)

for name in "${targets[@]}"; do
  [ -n "${sources[$name]+x}" ] || { echo "unknown fuzz target: $name" >&2; exit 2; }
  files=("$root/fuzz/$name.cpp")
  for f in ${sources[$name]}; do files+=("$root/$f"); done
  host_files=()
  for f in ${host_sources[$name]:-}; do host_files+=("$root/$f"); done
  binary="$out/$name"
  # Rebuilt only when a source is newer than the binary.
  rebuild=no
  [ -x "$binary" ] || rebuild=yes
  if [ $rebuild = no ]; then
    for f in "${files[@]}" ${host_files[@]+"${host_files[@]}"} "$root"/src/*/*.h "$root"/hostsim/model/*.h "$root"/fuzz/*.h "$root"/fuzz/coverage-ignore.txt; do
      [ "$f" -nt "$binary" ] && { rebuild=yes; break; }
    done
  fi
  if [ $rebuild = yes ]; then
    echo "== building $name"
    objects=()
    for f in ${host_files[@]+"${host_files[@]}"}; do
      o="$out/$name.host.$(basename "$f" .cpp).o"
      clang++ "${host_flags[@]}" -c "$f" -o "$o"
      objects+=("$o")
    done
    clang++ "${flags[@]}" "${files[@]}" ${objects[@]+"${objects[@]}"} ${libraries[$name]:-} -o "$binary"
  fi

  # Every input that once broke a target, or was slow, is replayed first:
  # side by side, each in a process of its own, so that the slow ones do not
  # add up.
  regressions="$root/fuzz/regressions/$name"
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== replaying $(ls "$regressions" | wc -l) regression inputs of $name"
    printf '%s\0' "$regressions"/* | xargs -0 -n 1 -P "$(nproc)" "$binary" >"$out/$name.regressions.log" 2>&1 || {
      tail -n 60 "$out/$name.regressions.log" >&2
      echo "FAILED: $name regression (log: $out/$name.regressions.log)" >&2
      exit 1
    }
  fi

  corpus="$root/fuzz/corpus/$name"
  work="$out/$name.corpus"   # new inputs go here, not into the committed corpus
  mkdir -p "$work"
  common=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -report_slow_units=2
          -artifact_prefix="$out/$name-" -print_final_stats=0)
  if [ "$workers" -le 1 ]; then
    echo "== running $name for ${seconds}s"
    "$binary" "${common[@]}" ${options[$name]:-} "$work" "$corpus" 2>"$out/$name.log" || {
      tail -n 60 "$out/$name.log" >&2
      echo "FAILED: $name (log: $out/$name.log)" >&2
      exit 1
    }
    grep -E '^Done|fed [0-9]+ inputs' "$out/$name.log" | tail -n 2
    grep -E 'Slowest unit' "$out/$name.log" | tail -n 1 || true
    continue
  fi
  # Side by side: each worker writes fuzz-N.log in its folder; a worker that
  # finds a crash or a timeout stops with its artifact in $out.
  jobs_dir="$out/$name.workers"
  rm -rf "$jobs_dir"
  mkdir -p "$jobs_dir"
  echo "== running $name for ${seconds}s in $workers workers"
  status=0
  (cd "$jobs_dir" && "$binary" "${common[@]}" ${options[$name]:-} -jobs="$workers" -workers="$workers" \
     "$work" "$corpus" >"$out/$name.log" 2>&1) || status=$?
  # What the workers fed in all, and the slowest input any of them ran.
  cat "$jobs_dir"/fuzz-*.log | awk '
    /fed [0-9]+ inputs/ { i += $3; k += $5; h += $7; f += $10 }
    /Slowest unit:/ { s = $3 + 0; if (s > slow) slow = s }
    /ERROR: |deadly signal|invariant broken/ { bad++ }
    END { printf "%s workers fed %d inputs, %d keys, %d host actions, %d fault switches; slowest input %d s; %d reports\n",
                 "'"$workers"'", i, k, h, f, slow, bad }'
  if [ $status -ne 0 ] || grep -lE 'ERROR: |deadly signal|invariant broken' "$jobs_dir"/fuzz-*.log >/dev/null; then
    grep -hE -A30 'ERROR: |deadly signal|invariant broken' "$jobs_dir"/fuzz-*.log | head -n 80 >&2
    echo "FAILED: $name (logs: $jobs_dir)" >&2
    exit 1
  fi
done
