#!/usr/bin/env bash
# Every test: the native suite (warnings as errors), the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the fuzz targets for a minute
# each, and the Windows plug-in under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${VESMAR_JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DVESMAR_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Fuzzing: every libFuzzer target for about a minute from kit-written seeds;
# any crash, leak, sanitizer report or per-input timeout fails the run.
FUZZ_PARALLEL=${FUZZ_PARALLEL:-3} scripts/fuzz.sh 60

if [ -x scripts/test-windows.sh ]; then
  scripts/test-windows.sh
fi
echo "all tests passed"
