# Sourced by the build scripts: the compiler and the compiler cache that
# every build uses (the tests', the application's and the benchmarks'). One
# clang build serves the tests and the fuzz targets; ccache keys on paths
# relative to the checkout, so a clean clone in another folder reuses what a
# build of the same sources stored.
# clang is the one compiler the project builds with (the sanitizers' and the
# fuzzers' flags, the precompiled headers): a CC or CXX of the environment
# that names another compiler is set aside, with a word.
folio_is_clang() { "$1" --version 2>/dev/null | grep -q clang; }
if [ -n "${CC:-}" ] && ! folio_is_clang "$CC"; then
  echo "folio: CC=$CC is not clang, the compiler this project builds with; using clang" >&2
  CC=clang
fi
if [ -n "${CXX:-}" ] && ! folio_is_clang "$CXX"; then
  echo "folio: CXX=$CXX is not clang, the compiler this project builds with; using clang++" >&2
  CXX=clang++
fi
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
# (cmake/HeaderCheck.cmake).
folio_configure_tests() {
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
        -DFOLIO_SANITIZE=ON -DFOLIO_FUZZ=ON -DFOLIO_UNITY=ON -DFOLIO_HEADER_CHECK=ON \
        -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
}
