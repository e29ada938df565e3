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
source "$here/../common/play_lib.sh"
# The page's texts and the database's meet in the Korean code page.
example_setup orders FolioOrders 949 "$here/orders_db.py" "$@"
timeout="${FOLIO_ORDERS_TIMEOUT:-120}"

if [ "$window" = 1 ]; then
  echo "opening $here/orders.html in a window; close it to end"
  exec "$folio" open "$(example_url "$here/orders.html")"
fi

# The session prints the saved order on the platform's default printer;
# the job printed during it is the order's.
example_print_start
"$folio" run "$(example_url "$here/orders.html")?session&order=1001" --input "$here/session.txt" --timeout "$timeout" --screenshot "$folder/orders.png"
echo "picture $folder/orders.png"
if example_print_take "$folder/order.pdf"; then
  echo "printed order $folder/order.pdf"
fi

# The screen document's page goes beside a copy of the script it includes.
mkdir -p "$folder/document"
cp "$here/orders.js" "$folder/document/orders.js"
"$folio" run "$(example_url "$here/translate.html")?source=$(example_query "$here/orders.fol")&target=$(example_query "$folder/document/orders.html")" \
  --timeout "$timeout"
echo "screen document orders.fol translated to $folder/document/orders.html"
"$folio" run "$(example_url "$folder/document/orders.html")?report" --timeout "$timeout" --screenshot "$folder/orders-document.png"
echo "picture $folder/orders-document.png"

# The order's header, a screen document of plain form fields bound to the
# order's row: translated, then a user's steps played on it (another
# customer, a new date, a note, the rush box, Save).
cp "$here/header.js" "$folder/document/header.js"
"$folio" run "$(example_url "$here/translate.html")?source=$(example_query "$here/header.fol")&target=$(example_query "$folder/document/header.html")" \
  --timeout "$timeout"
echo "screen document header.fol translated to $folder/document/header.html"
"$folio" run "$(example_url "$folder/document/header.html")?order=1001" --input "$here/header-session.txt" --timeout "$timeout" \
  --screenshot "$folder/header.png"
echo "picture $folder/header.png"
