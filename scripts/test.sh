#!/usr/bin/env bash
# Runs every test: the format check, the native suite (engine and stand-in
# host model), the same suite under the sanitizers, each fuzzer for a bounded
# time, the Wine suite against the real Zandrel.dll, then builds the package
# and checks it. Installs what is missing first. A failing suite does not stop
# the others; the last lines printed are one line per suite and the overall
# result, and the exit status is non-zero when any suite failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
logs=build/test-logs
mkdir -p "$logs"

summary=()
failed=0
# Printed however the script ends (a failed set-up too), so it is always last.
report() {
  local status=$?
  [ "$status" -eq 0 ] || summary+=("$(printf '%-24s %s' "(the test command)" "stopped, exit status $status")")
  echo
  echo "== summary"
  [ ${#summary[@]} -eq 0 ] || printf '%s\n' "${summary[@]}"
  if [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]; then
    echo "== every suite passed"
  else
    echo "== FAILED: $failed suite(s) failed$([ "$status" -eq 0 ] || echo ", and the test command stopped") (logs in $logs)"
    [ "$status" -ne 0 ] || exit 1
  fi
}
trap report EXIT

# suite NAME KIND COMMAND...: runs COMMAND, its output shown and kept in
# $logs/NAME.log, and adds NAME's line to the summary: passed or failed, and
# for KIND ctest the tests passed and failed, for fuzz what the fuzzer ran,
# for package the package checked.
suite() {
  local name=$1 kind=$2 status=0 detail
  shift 2
  local log="$logs/${name// /-}.log"
  "$@" 2>&1 | tee "$log" || status=$?
  case "$kind" in
    ctest)
      detail=$(awk '/tests passed, [0-9]+ tests? failed out of/ { print $NF - $4 " passed, " $4 " failed" }' "$log" |
        tail -n 1) ;;
    fuzz) detail=$(awk '/^Done [0-9]+ runs in/ { print $2 " inputs in " $5 " s" }' "$log" | tail -n 1) ;;
    package) detail=$(sed -n 's#^check-package: .*/\(Zandrel-.*\.zip\) is sound.*#\1#p' "$log" | tail -n 1) ;;
    *) detail="" ;;
  esac
  local result=passed
  if [ "$status" -ne 0 ]; then
    result=FAILED
    failed=$((failed + 1))
  fi
  local line
  line=$(printf '%-24s %-7s %s' "$name" "$result" "$detail")
  summary+=("${line%"${line##*[! ]}"}")
}

scripts/setup.sh

# Every C++ source follows the project's .clang-format.
suite "format check" plain scripts/check-format.sh

# (Inside a suite, set -e does not stop a function: its steps are chained.)
native() {
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build/native &&
    ctest --test-dir build/native --output-on-failure -j"$jobs"
}
suite native ctest native

# The same native suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitizers() {
  cmake -S . -B build/native-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON >/dev/null &&
    cmake --build build/native-sanitize &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/native-sanitize --output-on-failure -j"$jobs"
}
suite sanitizers ctest sanitizers

# Fuzzing for a bounded time: key sequences into the engine, then the history
# and macro register decoders, the ex-command tokenizer, the ex range parser,
# the Vim pattern translation, the :s replacement expander, the ex commands on
# the stand-in host under host faults with a key typed after each, and the
# startup file's bytes and lines; earlier crash inputs are replayed first.
declare -A fuzz_seconds=([engine_keys_fuzzer]=30 [history_decoder_fuzzer]=5 [register_decoder_fuzzer]=5
                         [ex_tokenizer_fuzzer]=5 [ex_range_fuzzer]=4 [ex_pattern_fuzzer]=4
                         [ex_replacement_fuzzer]=4 [ex_commands_fuzzer]=4 [startup_script_fuzzer]=4)
for fuzzer in engine_keys_fuzzer history_decoder_fuzzer register_decoder_fuzzer ex_tokenizer_fuzzer \
              ex_range_fuzzer ex_pattern_fuzzer ex_replacement_fuzzer ex_commands_fuzzer startup_script_fuzzer; do
  suite "$fuzzer" fuzz env FUZZ_SECONDS="${fuzz_seconds[$fuzzer]}" fuzz/run.sh "$fuzzer"
done

wine_suite() {
  scripts/build-dll.sh && scripts/wine-prefix.sh &&
    ctest --test-dir build/win32 --output-on-failure -j"$jobs"
}
suite Wine ctest wine_suite

# The package this tree makes and its check (file list, texts, change log,
# the DLL the build made, its exports and imports, its version block): the
# release while CHANGELOG.md's top section is the project version, dated; a
# snapshot while changes are listed as Unreleased.
package=(--check)
if [ "$(scripts/changelog.sh | awk 'NR == 1')" = Unreleased ]; then package+=(--snapshot); fi
suite "package check" package env ZANDREL_NO_SETUP=1 scripts/package.sh "${package[@]}"
