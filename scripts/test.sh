#!/usr/bin/env bash
# Runs every test: the native suite (engine and stand-in host model), then the
# Wine suite against the real Zandrel.dll, then builds the release package and
# checks it. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# Every C++ source follows the project's .clang-format.
scripts/check-format.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native
ctest --test-dir build/native --output-on-failure -j"$jobs"

# The same native suite under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build/native-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANDREL_SANITIZE=ON >/dev/null
cmake --build build/native-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/native-sanitize --output-on-failure -j"$jobs"

# Fuzzing for a bounded time: key sequences into the engine, then the history
# and macro register decoders, the ex-command tokenizer, the ex range parser, the Vim pattern
# translation, the :s replacement expander, the ex commands on the stand-in
# host under host faults with a key typed after each, and the startup file's
# bytes and lines; earlier crash inputs are replayed first.
FUZZ_SECONDS=30 fuzz/run.sh engine_keys_fuzzer
FUZZ_SECONDS=5 fuzz/run.sh history_decoder_fuzzer register_decoder_fuzzer ex_tokenizer_fuzzer
FUZZ_SECONDS=4 fuzz/run.sh ex_range_fuzzer ex_pattern_fuzzer ex_replacement_fuzzer ex_commands_fuzzer \
  startup_script_fuzzer

scripts/build-dll.sh
scripts/wine-prefix.sh
ctest --test-dir build/win32 --output-on-failure -j"$jobs"

# The release package (CPack) and its check: file list, the DLL the build
# made, its exports and imports, its version block.
ZANDREL_NO_SETUP=1 scripts/package.sh --check
