#!/usr/bin/env bash
# Installs what is missing, builds everything once with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, runs every test, builds a
# few libraries with gcc and runs their tests, then runs each fuzz target of
# the clang build for a short, fixed time (scripts/fuzz.sh). Any failure or
# sanitizer report fails the run.
#
# FOLIO_TEST_BUILD names the build folder (default build/test);
# FOLIO_COST_LOG, when set, receives one line per phase: its name, wall
# seconds, and CPU seconds of its processes (scripts/cost.sh reads it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
"$root/scripts/setup.sh"

build="${FOLIO_TEST_BUILD:-$root/build/test}"
jobs="$(nproc)"

phase() {
  local name="$1"; shift
  local start cpu0 cpu1
  start=$(date +%s.%N)
  cpu0=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
  "$@"
  if [ -n "${FOLIO_COST_LOG:-}" ]; then
    cpu1=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
    awk -v n="$name" -v s="$start" -v e="$(date +%s.%N)" -v c=$((cpu1 - cpu0)) -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%s %.1f %.1f\n", n, e - s, c / hz }' >> "$FOLIO_COST_LOG"
  fi
}

# The header check compiles alone only the headers and sources that the
# changes since the last landed commit may have broken (folio_check_base,
# cmake/HeaderCheck.cmake); FOLIO_CHECK_SINCE names another revision, or,
# empty, has every header checked.
phase configure folio_configure_tests "$build" "${FOLIO_CHECK_SINCE-$(folio_check_base)}"
phase build cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# ctest starts the longest tests first (their COST, from
# scripts/test_costs.txt, until a run in this build folder has measured
# them), and the long programs are split into several entries
# (cmake/FolioModule.cmake), so that the cores stay busy to the end.
# A test program's page tests take half a minute on an idle machine and
# several on a loaded one; a hang still ends within the limit.
phase tests ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900

# gcc, the compiler Debian and most packagers build with: a Release build of
# a few libraries and their tests (FOLIO_GCC_TESTS, the names of their test
# programs; empty for none), compiled and run as a packager would, so that
# the sources keep building and working with it. The whole builds with gcc
# too (README.md), at several times this cost.
gcc_tests() {
  local dir="$build-gcc"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DFOLIO_UNITY=ON >/dev/null
  cmake --build "$dir" -j "$jobs" --target "${@/%/_tests}"
  local labels
  labels="$(IFS='|'; echo "$*")"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -L "^($labels)\$"
}
read -r -a gcc_programs <<< "${FOLIO_GCC_TESTS-core com}"
if [ ${#gcc_programs[@]} -gt 0 ]; then
  phase gcc gcc_tests "${gcc_programs[@]}"
fi

FOLIO_FUZZ_BUILD="$build" phase fuzz "$root/scripts/fuzz.sh"
