#!/usr/bin/env bash
# Installs what is missing, builds the system and runs its main job.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

cat <<'TEXT'
Built the platform layer (platform/core): Windows-shaped types and status
codes, GUIDs, UTF-16 text, code pages 949/932/1252/UTF-8, BSTR, VARIANT with
locale-independent conversions, SAFEARRAY, the COM task allocator and the
injectable clock. The page host `folio` arrives with the COM runtime.
TEXT
