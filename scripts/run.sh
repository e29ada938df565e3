#!/usr/bin/env bash
# Installs what is missing, builds the system and runs its main job: the page
# host `folio` opening a demonstration page of the system.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The registry and the platform's files of this run live in a folder of its own.
export FOLIO_HOME="${FOLIO_HOME:-$build/folio-home}"
page="$root/examples/hello.html"
echo "folio run $page"
"$build/host/folio" run "$page" --timeout 30
