#!/usr/bin/env bash
# Runs each libFuzzer target of the test build (scripts/test.sh builds them
# with the tests; run alone, this builds them first) for a fixed time over
# its seed corpus and the inputs that once found a fault. A crash, a leak,
# a time-out or a sanitizer report fails the run; the input that caused it is
# left in <build>/artifacts/<target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
"$root/scripts/setup.sh"

build="${FOLIO_FUZZ_BUILD:-${FOLIO_TEST_BUILD:-$root/build/test}}"
[ -f "$build/CMakeCache.txt" ] || folio_configure_tests "$build"
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Each target runs FOLIO_FUZZ_SECONDS, or else 30 seconds, as long as all of
# them together fit in about five minutes on the cores there are (never less
# than 10 seconds a target), so that the run stays short as targets are added.
targets=("$build"/fuzz/*_fuzz)
cores="$(nproc)"
if [ -n "${FOLIO_FUZZ_SECONDS:-}" ]; then
  seconds="$FOLIO_FUZZ_SECONDS"
else
  seconds=$(( 300 * cores / ${#targets[@]} ))
  if [ "$seconds" -gt 30 ]; then seconds=30; fi
  if [ "$seconds" -lt 10 ]; then seconds=10; fi
fi

# The dictionary of a target that reads a text format (fuzz/dictionaries/),
# shared by the targets of one format.
dictionary_of() {
  case "$1" in
    screen_document|translate) echo screen_document ;;
    vbscript) echo vbscript ;;
    mgrid_layout) echo mgrid_layout ;;
    grid_format) echo grid_format ;;
    report_script|report_engine) echo report_format ;;
    expression) echo expression ;;
    mgrid_expression) echo mgrid_expression ;;
    page_layout|html_paste) echo html ;;
    http_answer|http_url|broker_request) echo http ;;
    inf_reader) echo inf ;;
    ods_reader) echo ods ;;
  esac
}

# One target per core at a time; each writes its own log.
run_one() {
  local fuzzer="$1" name work artifacts dictionary
  name="$(basename "$fuzzer" _fuzz)"
  work="$build/work/$name"
  artifacts="$build/artifacts/$name"
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  local options=()
  dictionary="$(dictionary_of "$name")"
  [ -n "$dictionary" ] && options+=(-dict="$root/fuzz/dictionaries/$dictionary.dict")
  # New inputs go to the first directory; the committed ones stay as they are.
  local dirs=("$work")
  [ -d "$root/fuzz/corpus/$name" ] && dirs+=("$root/fuzz/corpus/$name")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 "${options[@]}" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "${dirs[@]}" >"$build/work/$name.log" 2>&1; then
    echo "fuzz: $name for ${seconds}s: $(grep -E '^stat::number_of_executed_units' "$build/work/$name.log" || echo done)"
  else
    tail -n 80 "$build/work/$name.log"
    echo "fuzz: $name FAILED; the input is in $artifacts/" >&2
    return 1
  fi
}

status=0
running=0
pids=()
for fuzzer in "${targets[@]}"; do
  run_one "$fuzzer" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$cores" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
