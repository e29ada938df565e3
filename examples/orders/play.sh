#!/usr/bin/env bash
# Plays the order-entry example's scripted session headless with the page
# host: registers the components, makes the database on first use, opens
# orders.html?session and writes the page's picture.
#
#   play.sh FOLIO-PROGRAM FOLDER LIBRARY...
#
# FOLDER holds the database (orders.db, kept between runs: each run goes on
# from what the last one saved), the ODBC settings that name it (data source
# FolioOrders) and the picture (orders.png). The components are registered
# into $FOLIO_HOME. FOLIO_ORDERS_TIMEOUT: seconds the page may take (120).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -lt 3 ]; then
  echo "usage: play.sh FOLIO-PROGRAM FOLDER LIBRARY..." >&2
  exit 2
fi
folio="$1"
folder="$2"
shift 2

mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
"$folio" regsvr "$@" >/dev/null

database="$folder/orders.db"
if [ -f "$database" ]; then
  echo "database $database, as the last run left it"
else
  python3 "$here/orders_db.py" create "$database"
  echo "database $database, made anew"
fi
printf '[FolioOrders]\nDriver=SQLite3\nDatabase=%s\n' "$database" >"$folder/odbc.ini"

# The page's texts and the database's meet in the Korean code page.
export ODBCINI="$folder/odbc.ini" FOLIO_ACP=949
page="$(python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$here/orders.html")"
"$folio" run "$page?session" --timeout "${FOLIO_ORDERS_TIMEOUT:-120}" --screenshot "$folder/orders.png"
echo "picture $folder/orders.png"
