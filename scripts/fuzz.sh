#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each one for the
# given number of seconds (default 60) from seeds the test kit writes. Fails on
# any crash, leak, sanitizer report, out-of-memory or per-input timeout.
#   FUZZ_PARALLEL=n     run up to n targets at once (default 1)
#   FUZZ_TARGETS="..."  a subset of: archive cz composite cz_encode pack
#   FUZZ_BUILD_DIR=dir  build and corpus directory (default build-fuzz)
#   FUZZ_SANITIZER=memory  MemorySanitizer instead of ASan + UBSan: reports
#                       bitmaps handed out with bytes never written (runs the
#                       cz target; the others use libstdc++ code MSan cannot see)
# Findings land in $FUZZ_BUILD_DIR/artifacts/<target>/, logs in .../logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
sanitizer=${FUZZ_SANITIZER:-address}
if [ "$sanitizer" = memory ]; then
  build=${FUZZ_BUILD_DIR:-build-fuzz-msan}
  read -r -a targets <<<"${FUZZ_TARGETS:-cz}"
else
  build=${FUZZ_BUILD_DIR:-build-fuzz}
  read -r -a targets <<<"${FUZZ_TARGETS:-archive cz composite cz_encode pack}"
fi
parallel=${FUZZ_PARALLEL:-1}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVESMAR_FUZZ=ON -DVESMAR_FUZZ_SANITIZER="$sanitizer" -DVESMAR_TESTS=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-8}" --target "${targets[@]/#/fuzz_}"
# Seeds always come from the ASan build's writer: MemorySanitizer cannot
# follow the standard library code the writer uses.
seeder=$build
if [ "$sanitizer" != address ]; then
  seeder=${FUZZ_SEED_BUILD_DIR:-build-fuzz}
  cmake -S . -B "$seeder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVESMAR_FUZZ=ON -DVESMAR_TESTS=OFF >/dev/null
fi
cmake --build "$seeder" -j"${FUZZ_BUILD_JOBS:-8}" --target fuzz_make_seeds
rm -rf "$build/seeds"
"$seeder/fuzz/fuzz_make_seeds" "$build/seeds"

declare -A max_len=([archive]=32768 [cz]=32768 [composite]=65536 [cz_encode]=65536 [pack]=65536)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
  local target=$1
  local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 \
    -malloc_limit_mb=2048 -max_len="${max_len[$target]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$build/seeds/$target" \
    >"$build/logs/$target.log" 2>&1
}

check_target() {
  local target=$1 status=$2 log="$build/logs/$1.log"
  if [ "$status" -ne 0 ] ||
    grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|WARNING: MemorySanitizer' "$log"; then
    echo "fuzz_$target FAILED (exit $status); last lines of $log:"
    tail -n 60 "$log"
    ls -l "$build/artifacts/$target" || true
    return 1
  fi
  echo "fuzz_$target: $(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" | grep -Eo '[0-9]+$' || echo '?') inputs in ${seconds}s, no findings"
}

failed=0
pids=() names=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!) names+=("$target")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    status=0; wait "${pids[0]}" || status=$?
    check_target "${names[0]}" "$status" || failed=1
    pids=("${pids[@]:1}") names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  status=0; wait "${pids[$i]}" || status=$?
  check_target "${names[$i]}" "$status" || failed=1
done
exit "$failed"
