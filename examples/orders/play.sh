#!/usr/bin/env bash
# Plays the order-entry example's scripted session headless with the page
# host: registers the components, makes the database on first use, plays
# the user's steps of session.txt on orders.html?session&order=1001, writes the page's
# picture and keeps the order the session printed; then has the document
# host translate the same application's screen document (orders.fol), opens
# that page (?report: what it loaded) and writes its picture; and plays the
# order header's screen document (header.fol) with header-session.txt.
#
#   play.sh [--window] FOLIO-PROGRAM FOLDER LIBRARY...
#
# With --window the application opens in a window of the X desktop instead
# (folio open), on the same database, for the user to work in.
#
# FOLDER holds the database (orders.db, kept between runs: each run goes on
# from what the last one saved), the ODBC settings that name it (data source
# FolioOrders), the pictures (orders.png, orders-document.png), the printed
# order (order.pdf) and the translated document (document/). The LIBRARY
# list holds the components of the page and the document host; they are
# registered into $FOLIO_HOME.
# FOLIO_ORDERS_TIMEOUT: seconds each page may take (120).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
window=0
if [ "${1:-}" = "--window" ]; then
  window=1
  shift
fi
if [ $# -lt 3 ]; then
  echo "usage: play.sh [--window] FOLIO-PROGRAM FOLDER LIBRARY..." >&2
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
timeout="${FOLIO_ORDERS_TIMEOUT:-120}"
url() { python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }
query() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe="/"))' "$1"; }

if [ "$window" = 1 ]; then
  echo "opening $here/orders.html in a window; close it to end"
  exec "$folio" open "$(url "$here/orders.html")"
fi

# The session prints the saved order on the platform's default printer,
# which writes each job as a PDF file into its folder; the new one is the
# order's.
printed="${FOLIO_HOME:-$HOME/.folio}/printed"
mkdir -p "$printed"
stamp="$(mktemp)"
trap 'rm -f "$stamp"' EXIT
"$folio" run "$(url "$here/orders.html")?session&order=1001" --input "$here/session.txt" --timeout "$timeout" --screenshot "$folder/orders.png"
echo "picture $folder/orders.png"
job="$(find "$printed" -maxdepth 1 -name '*.pdf' -newer "$stamp" -print | head -n 1)"
if [ -n "$job" ]; then
  mv -f "$job" "$folder/order.pdf"
  echo "printed order $folder/order.pdf"
fi

# The screen document's page goes beside a copy of the script it includes.
mkdir -p "$folder/document"
cp "$here/orders.js" "$folder/document/orders.js"
"$folio" run "$(url "$here/translate.html")?source=$(query "$here/orders.fol")&target=$(query "$folder/document/orders.html")" \
  --timeout "$timeout"
echo "screen document orders.fol translated to $folder/document/orders.html"
"$folio" run "$(url "$folder/document/orders.html")?report" --timeout "$timeout" --screenshot "$folder/orders-document.png"
echo "picture $folder/orders-document.png"

# The order's header, a screen document of plain form fields bound to the
# order's row: translated, then a user's steps played on it (another
# customer, a new date, a note, the rush box, Save).
cp "$here/header.js" "$folder/document/header.js"
"$folio" run "$(url "$here/translate.html")?source=$(query "$here/header.fol")&target=$(query "$folder/document/header.html")" \
  --timeout "$timeout"
echo "screen document header.fol translated to $folder/document/header.html"
"$folio" run "$(url "$folder/document/header.html")?order=1001" --input "$here/header-session.txt" --timeout "$timeout" \
  --screenshot "$folder/header.png"
echo "picture $folder/header.png"
