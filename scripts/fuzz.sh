#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, in a build of their own,
# and runs each for a fixed time (30 seconds; FOLIO_FUZZ_SECONDS changes it)
# over its seed corpus and the inputs that once found a fault. A crash, a
# leak, a time-out or a sanitizer report fails the run; the input that
# caused it is left in <build>/artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

default_build="$root/build/fuzz"
[ -n "${FOLIO_TEST_BUILD:-}" ] && default_build="${FOLIO_TEST_BUILD%/}-fuzz"
build="${FOLIO_FUZZ_BUILD:-$default_build}"
seconds="${FOLIO_FUZZ_SECONDS:-30}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for fuzzer in "$build"/fuzz/*_fuzz; do
  name="$(basename "$fuzzer" _fuzz)"
  work="$build/work/$name"
  artifacts="$build/artifacts/$name"
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  # New inputs go to the first directory; the committed ones stay as they are.
  dirs=("$work" "$root/fuzz/corpus/$name")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  echo "fuzz: $name for ${seconds}s"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "${dirs[@]}" >"$build/work/$name.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$build/work/$name.log" || true
  else
    tail -n 80 "$build/work/$name.log"
    echo "fuzz: $name FAILED; the input is in $artifacts/" >&2
    status=1
  fi
done
exit $status
