#!/usr/bin/env bash
# Runs each libFuzzer target of the test build (scripts/test.sh builds them
# with the tests; run alone, this builds them first) for a fixed time over
# its seed corpus, the seeds at size (written at run time by size_seeds) and
# the inputs that once found a fault. A crash, a leak, a time-out or a
# sanitizer report fails the run; the input that caused it is left in
# <build>/artifacts/<target>/.
#
#   scripts/fuzz.sh                    the short run CI makes: every target a
#                                      few seconds, inputs up to 16 KB
#   scripts/fuzz.sh --long [target...] the long run: every target (or the ones
#                                      named) FOLIO_FUZZ_SECONDS (600), inputs
#                                      growing to FOLIO_FUZZ_MAX_LEN (512 KiB)
#                                      at once, not step by step from the
#                                      seeds' sizes; FOLIO_FUZZ_JOBS targets
#                                      at a time (the cores), niced; each
#                                      ends with its coverage, its longest
#                                      input and its slowest run
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
"$root/scripts/setup.sh"

long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi

build="${FOLIO_FUZZ_BUILD:-${FOLIO_TEST_BUILD:-$root/build/test}}"
[ -f "$build/CMakeCache.txt" ] || folio_configure_tests "$build"
cmake --build "$build" -j "${FOLIO_FUZZ_JOBS:-$(nproc)}" --target fuzzers

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

if [ "$#" -gt 0 ]; then
  targets=()
  for name in "$@"; do targets+=("$build/fuzz/${name%_fuzz}_fuzz"); done
else
  targets=("$build"/fuzz/*_fuzz)
fi
cores="${FOLIO_FUZZ_JOBS:-$(nproc)}"
# The short run: each target FOLIO_FUZZ_SECONDS, or else 30 seconds, as long
# as all of them together fit in about five minutes on the cores there are
# (never less than 10 seconds a target), so that the run stays short as
# targets are added. Its inputs stay under 16 KB (longer seeds are cut
# there) and grow from the seeds' sizes as libFuzzer grows them.
if [ -n "${FOLIO_FUZZ_SECONDS:-}" ]; then
  seconds="$FOLIO_FUZZ_SECONDS"
elif [ "$long" = 1 ]; then
  seconds=600
else
  seconds=$(( 300 * cores / ${#targets[@]} ))
  if [ "$seconds" -gt 30 ]; then seconds=30; fi
  if [ "$seconds" -lt 10 ]; then seconds=10; fi
fi
if [ "$long" = 1 ]; then
  # A run over an input of half a megabyte takes seconds under the
  # sanitizers, more on a loaded machine.
  limits=(-max_len="${FOLIO_FUZZ_MAX_LEN:-524288}" -len_control=0 -timeout=60)
  nice=(nice -n 10)
else
  limits=(-max_len=16384 -timeout=10)
  nice=()
fi

# The seeds at the sizes where faults live (a CSV line over 64 KB, a header
# of 40,000 columns, pages and documents thousands of levels deep and wide,
# pictures at the size a page may show): made here rather than kept in the
# repository.
seeds="$build/fuzz/seeds"
rm -rf "$seeds"
"$build/fuzz/size_seeds" "$seeds" "$root"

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
    page_layout|html_paste|script_markup) echo html ;;
    http_answer|http_url|broker_request|url_canonical|header_lines|cookies) echo http ;;
    inf_reader) echo inf ;;
    ods_reader) echo ods ;;
    picture) echo picture ;;
    script_rewrite) echo javascript ;;
    xml_bytes) echo xml ;;
  esac
}

# What a long run reached: coverage and features at the end, the longest
# input it ran (its seeds' or its own), the slowest run and the memory.
long_summary() {
  local log="$1" work="$2"; shift 2
  local done longest
  done="$(grep -E '^#[0-9]+ +DONE' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo 'cov: ?')"
  longest="$(find "$work" "$@" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -n 1)"
  echo "$done, longest input ${longest:-0} bytes (new inputs up to $(find "$work" -type f -printf '%s\n' | sort -n | tail -n 1) bytes)," \
       "slowest run $(grep -oE 'slowest_unit_time_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo ?) s," \
       "peak $(grep -oE 'peak_rss_mb: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo ?) MB"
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
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  if "${nice[@]}" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 "${limits[@]}" "${options[@]}" \
       -artifact_prefix="$artifacts/" -print_final_stats=1 "${dirs[@]}" >"$build/work/$name.log" 2>&1; then
    if [ "$long" = 1 ]; then
      echo "fuzz: $name for ${seconds}s: $(long_summary "$build/work/$name.log" "${dirs[@]}")"
    else
      echo "fuzz: $name for ${seconds}s: $(grep -E '^stat::number_of_executed_units' "$build/work/$name.log" || echo done)"
    fi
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
