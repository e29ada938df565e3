#!/usr/bin/env bash
# Builds the benchmarks in bench/ (optimised, no sanitizers) and runs them all,
# or those whose program name matches the first argument.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
"$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF -DFOLIO_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
for b in $(find "$build/bench" -maxdepth 1 -name '*_bench' -type f | sort); do
  [[ -z "${1:-}" || "$(basename "$b")" == *"$1"* ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
