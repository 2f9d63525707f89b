#!/usr/bin/env bash
# Builds and runs the whole test suite in the release build and in the sanitizer build,
# checks that the generated tables are up to date, and smoke-runs the benchmarks.
# With --large it then also runs the cases labelled "large" (gigabytes of memory, minutes).
set -euo pipefail
large=0
[ "${1:-}" = "--large" ] && large=1
cd "$(dirname "$0")/.."
tools/install-deps.sh --test
jobs=$(nproc)
tools/check-generated.sh
for preset in release asan; do
  cmake --preset "$preset" -DQRXS_REQUIRE_TESTS=ON -DQRXS_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The benchmarks still build and run (a few milliseconds each; no figures are judged). Their
# output, banner included, is shown only when one fails.
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  if ! out=$("$b" --benchmark_min_time=0.001 2>&1); then
    printf '%s\n' "$out"
    echo "benchmark smoke run failed: $b"
    exit 1
  fi
done
if [ "$large" = 1 ]; then
  ctest --preset large -j "$jobs"
fi
echo "all tests passed"
