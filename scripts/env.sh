# Sourced by the build scripts: the compiler and the compiler cache that
# every build uses (the tests', the application's and the benchmarks'). One
# clang build serves the tests and the fuzz targets; ccache keys on paths
# relative to the checkout, so a clean clone in another folder reuses what a
# build of the same sources stored.
# clang by default. The application's and the benchmarks' builds take the
# CC and CXX of the environment (clang 14 or later, or gcc 12 or later, as
# the configuration checks); the test build takes clang whatever they say:
# the sanitizers', the fuzzers' and the precompiled headers' flags there are
# clang's (folio_configure_tests says so when it sets them aside).
# The checkout: the sourcing script's, or, sourced from a shell, this file's.
: "${root:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
folio_is_clang() { "$1" --version 2>/dev/null | grep -q clang; }
: "${CC:=clang}"
: "${CXX:=clang++}"
export CC CXX
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"

# The test build: Debug at -O1 with line tables only (enough for sanitizer
# reports), AddressSanitizer and UndefinedBehaviorSanitizer everywhere, the
# fuzzers' coverage on the libraries, the files of each target compiled in
# unity batches (cmake/Unity.cmake), and every header compiled on its own
# (cmake/HeaderCheck.cmake), or, given a revision (folio_check_base), only
# the headers and sources the changes since it may have broken, the sources
# without the precompiled header and the unity batches.
#
#   folio_configure_tests BUILD [REVISION]
folio_configure_tests() {
  local cc="$CC" cxx="$CXX"
  if ! folio_is_clang "$cc" || ! folio_is_clang "$cxx"; then
    echo "folio: the test build is clang's (its sanitizers and fuzzers); CC=$CC CXX=$CXX serve the other builds" >&2
    cc=clang cxx=clang++
  fi
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DFOLIO_SANITIZE=ON -DFOLIO_FUZZ=ON -DFOLIO_UNITY=ON -DFOLIO_HEADER_CHECK=ON -DFOLIO_CHECK_SINCE="${2:-}" \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
}

# The last landed commit, as a commit id, for the header check of CI
# (scripts/test.sh): where a branch left the landed line (origin/main in a
# clone, main in a checkout of the project's own repository), or, on that
# line, the commit before this one. Nothing outside git or without it.
folio_check_base() {
  local landed base head
  head="$(git -C "$root" rev-parse -q --verify HEAD 2>/dev/null)" || return 0
  for landed in origin/main main; do
    if base="$(git -C "$root" merge-base HEAD "$landed" 2>/dev/null)"; then
      if [ "$base" = "$head" ]; then
        git -C "$root" rev-parse -q --verify 'HEAD^' 2>/dev/null || true
      else
        echo "$base"
      fi
      return 0
    fi
  done
}
