#!/usr/bin/env bash
# What the test command costs on a clean clone, pinned to two cores:
#
#   scripts/cost.sh [--warm] [REV]
#
# Clones REV (default HEAD) into a temporary folder and runs scripts/test.sh
# there on cores FOLIO_COST_CPUS (default 0,1), then prints the wall time of
# configure, build, tests and fuzzing, the CPU time of each, and the five
# costliest build steps. Cold (the default): the compiler cache starts
# empty. --warm: a first clone of the same commit in another folder fills the
# cache, then a second clone is measured, as a CI run after a landed build
# would be.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
warm=0
if [ "${1:-}" = "--warm" ]; then warm=1; shift; fi
rev="$(git -C "$root" rev-parse "${1:-HEAD}")"
cpus="${FOLIO_COST_CPUS:-0,1}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/folio-cost.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# The compiler cache starts empty (the precompiled headers are made in the
# build folder).
export XDG_CACHE_HOME="$scratch/cache"
export CCACHE_DIR="$XDG_CACHE_HOME/ccache"
mkdir -p "$CCACHE_DIR"

clone() {
  git clone -q --no-local "$root" "$1"
  git -C "$1" checkout -q "$rev"
}

if [ "$warm" = 1 ]; then
  echo "cost: filling the compiler cache from a build in another folder"
  clone "$scratch/first"
  (cd "$scratch/first" && FOLIO_FUZZ_SECONDS=1 taskset -c "$cpus" ./scripts/test.sh >"$scratch/first.log" 2>&1) ||
    { tail -n 40 "$scratch/first.log"; echo "cost: the first build failed" >&2; exit 1; }
  rm -rf "$scratch/first"
fi

clone "$scratch/measured"
ccache -z >/dev/null
log="$scratch/phases"
start=$(date +%s)
status=0
(cd "$scratch/measured" && FOLIO_COST_LOG="$log" taskset -c "$cpus" ./scripts/test.sh >"$scratch/run.log" 2>&1) || status=$?
total=$(( $(date +%s) - start ))

echo "cost: $( [ "$warm" = 1 ] && echo warm || echo cold ) run of $(git -C "$root" log -1 --format='%h %s' "$rev")"
echo "cost: cores $cpus ($(taskset -c "$cpus" nproc) jobs)"
# A phase that failed wrote no line (nor did those after it).
[ -f "$log" ] && awk '{ printf "  %-10s %8.0f s wall %8.0f s CPU\n", $1, $2, $3 }' "$log"
echo "  total      $(printf '%8d' "$total") s wall"
ccache -s | grep -E "Hits|Misses" | sed 's/^/  ccache /'
# The five costliest steps of the build, from ninja's log (the last record
# of an output is its latest build).
ninja_log="$scratch/measured/build/test/.ninja_log"
if [ -f "$ninja_log" ]; then
  echo "cost: the five costliest build steps"
  awk -F'\t' '!/^#/ { cost[$4] = ($2 - $1) / 1000 } END { for (o in cost) printf "%8.1f s  %s\n", cost[o], o }' \
      "$ninja_log" | sort -rn | awk 'NR <= 5 { print "  " $0 }'
fi
if [ "$status" -ne 0 ]; then
  tail -n 60 "$scratch/run.log"
  echo "cost: the test command failed ($status)" >&2
fi
exit "$status"
