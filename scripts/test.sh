#!/usr/bin/env bash
# Every test: the native suite (warnings as errors), the desktop checks on its
# build (mount benchmark, Eye of GNOME, the .deb in a fresh Debian root), the
# same suite under AddressSanitizer + UndefinedBehaviorSanitizer, the fuzz
# targets for a minute each (and their corpus through the gdk-pixbuf loader
# under ASan), and the Windows plug-in under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${VESMAR_JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
scripts/test-desktop.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DVESMAR_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The unit binary in one process per shard, not one per test: a sanitized
# Debug start (its parameter tables built) takes seconds.
shard_pids=()
for ((shard = 0; shard < jobs; shard++)); do
  GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard build-asan/tests/vesmar_tests \
    --gtest_brief=1 >"build-asan/unit-shard-$shard.log" 2>&1 &
  shard_pids+=($!)
done
shards_failed=0
for shard in "${!shard_pids[@]}"; do
  if ! wait "${shard_pids[$shard]}"; then
    shards_failed=1
    cat "build-asan/unit-shard-$shard.log"
  fi
done
[ "$shards_failed" -eq 0 ] || { echo "unit tests failed under the sanitizers"; exit 1; }
echo "unit tests passed under the sanitizers in $jobs shards"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE unit
unset ASAN_OPTIONS UBSAN_OPTIONS

# Fuzzing: every libFuzzer target for about a minute from kit-written seeds;
# any crash, leak, sanitizer report or per-input timeout fails the run.
FUZZ_PARALLEL=${FUZZ_PARALLEL:-3} scripts/fuzz.sh 60
# Everything the fuzzers kept, through the loader built with ASan.
if [ -x build-asan/integrations/gdk-pixbuf/vesmar_pixbuf_tests ]; then
  corpus=$(find build-fuzz/corpus build-fuzz/seeds -mindepth 1 -maxdepth 1 -type d | paste -sd:)
  ASAN_OPTIONS=detect_leaks=1 VESMAR_LOADER_CORPUS=$corpus \
    build-asan/integrations/gdk-pixbuf/vesmar_pixbuf_tests --gtest_filter='*FuzzCorpus*'
fi

if [ -x scripts/test-windows.sh ]; then
  scripts/test-windows.sh
fi
echo "all tests passed"
