#!/usr/bin/env bash
# Builds the benchmark program in Release and runs it; extra arguments go to
# Google Benchmark (e.g. --benchmark_filter=cz1). The closing table gives each
# case's ratio to the baselines measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESMAR_TESTS=OFF -DVESMAR_BENCH=ON >/dev/null
cmake --build "$build" -j"${BENCH_BUILD_JOBS:-8}" --target vesmar_bench
exec "$build/bench/vesmar_bench" "$@"
