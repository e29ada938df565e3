#!/usr/bin/env bash
# Installs what is missing, builds the system and runs its main job: the
# order-entry example (examples/orders), its scripted session played headless
# by the page host `folio` against a SQLite database of its own, then the same
# application from its screen document, translated by the document host;
# then the service desk example (examples/desk), its session played the same
# way on a database of its own. With a display (DISPLAY set) the application opens in a window instead, on
# the same database; --headless plays the scripted session all the same.
#
#   run.sh [--headless]
set -euo pipefail
headless=0
for arg in "$@"; do
  case "$arg" in
    --headless) headless=1 ;;
    *) echo "usage: run.sh [--headless]" >&2; exit 2 ;;
  esac
done
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/env.sh"
"$root/scripts/setup.sh"

# Only what the applications need: the page host, the components on their
# pages and the document host.
build="$root/build/release"
servers=(dataset/libQvDataSet.so localdb/libQvLocalDB.so transaction/libQvLogicalTR.so grid/libQvGrid.so
         report/libQvReport.so dochost/libQuillon.so binder/libQvBinder.so)
desk_servers=(dataset/libQvDataSet.so localdb/libQvLocalDB.so transaction/libQvLogicalTR.so grid/libQvGrid.so
              report/libQvReport.so binder/libQvBinder.so controls/menu/libQvMenu.so)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_TESTS=OFF -DFOLIO_UNITY=ON >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target folio QvDataSet QvLocalDB QvLogicalTR QvGrid QvReport Quillon QvBinder QvMenu

# The registry and the platform's files of this run live in a folder of its
# own; the database, the pictures and the translated document in another.
export FOLIO_HOME="${FOLIO_HOME:-$build/folio-home}"
mode=()
if [ "$headless" = 0 ] && [ -n "${DISPLAY:-}" ]; then mode=(--window); fi
# A window takes the order example's application (and the script ends with
# it); headless, the service desk's session follows.
"$root/examples/orders/play.sh" "${mode[@]}" "$build/host/folio" "$build/orders" "${servers[@]/#/$build/}"
"$root/examples/desk/play.sh" "$build/host/folio" "$build/desk" "${desk_servers[@]/#/$build/}"
