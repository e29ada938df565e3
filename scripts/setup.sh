#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.d/*.txt that are missing.
# Idempotent: when everything is there it changes nothing and needs no network.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"
  pkg="$(echo "$pkg" | xargs)"
  [ -n "$pkg" ] || continue
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < <(cat "$here"/packages.d/*.txt)

# The locales the tests run a session in (packages.d/desktop.txt), made
# from the locales package's data where missing.
locales=(ko_KR.UTF-8)
missingLocales=()
for name in "${locales[@]}"; do
  # (locale -a writes ko_KR.utf8 for ko_KR.UTF-8)
  normalized="$(echo "${name%%.*}.${name#*.}" | sed 's/UTF-8$/utf8/')"
  locale -a 2>/dev/null | grep -qx "$normalized" || missingLocales+=("$name")
done

[ ${#missing[@]} -eq 0 ] && [ ${#missingLocales[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root to install: ${missing[*]} ${missingLocales[*]}" >&2; exit 1; }
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for name in "${missingLocales[@]}"; do
  echo "setup: generating the locale $name"
  $sudo localedef -i "${name%%.*}" -f "${name#*.}" "$name"
done
