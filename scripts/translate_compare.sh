#!/usr/bin/env bash
# Translates the translate benchmark's document and every screen document of
# the tree (examples, test documents) with the benchmark build, and compares
# the pages with those of a recorded run: a change to the translator's speed
# must not change a byte of them.
#   scripts/translate_compare.sh record DIR   records the pages into DIR
#   scripts/translate_compare.sh DIR          compares this build's with DIR's
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="$root/build/bench/bench/translate_bench"
cmake --build "$root/build/bench" --target translate_bench >/dev/null
mode=compare
if [[ "${1:-}" == record ]]; then
  mode=record
  shift
fi
want="${1:?a directory of recorded pages}"
out="$want"
[[ $mode == record ]] || out="$(mktemp -d)"
mkdir -p "$out"
docs="$(cd "$root" && find . -path ./build -prune -o -name '*.fol' -printf '%P\n' | sort)"
(cd "$root" && FOLIO_TRANSLATE_PAGES="$out" FOLIO_TRANSLATE_DOCS="$docs" \
  "$bench" --benchmark_filter=^TranslatedPages >/dev/null 2>&1)
count=$(ls "$out" | wc -l)
if [[ $mode == record ]]; then
  echo "recorded $count pages in $out"
  exit 0
fi
if diff -r -q "$want" "$out"; then
  echo "all $count pages as recorded"
  rm -rf "$out"
else
  echo "pages differ: this build's are in $out" >&2
  exit 1
fi
