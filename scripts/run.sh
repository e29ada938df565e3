#!/usr/bin/env bash
# Installs what is missing, builds the system and runs its main job: the
# order-entry example (examples/orders), its scripted session played headless
# by the page host `folio` against a SQLite database of its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

# Only what the application needs: the page host and the components on its
# page.
build="$root/build/release"
servers=(dataset/libQvDataSet.so localdb/libQvLocalDB.so transaction/libQvLogicalTR.so grid/libQvGrid.so)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_TESTS=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target folio QvDataSet QvLocalDB QvLogicalTR QvGrid

# The registry and the platform's files of this run live in a folder of its
# own; the database and the picture in another.
export FOLIO_HOME="${FOLIO_HOME:-$build/folio-home}"
echo "folio run examples/orders/orders.html?session"
"$root/examples/orders/play.sh" "$build/host/folio" "$build/orders" "${servers[@]/#/$build/}"
