#!/usr/bin/env bash
# Plays the service desk example's scripted session headless with the page
# host: registers the components, makes the database on first use, plays
# the user's steps of session.txt on desk.html?session (the question before
# Delete answered Yes), writes the page's picture, and keeps the list the
# session printed and the files it exported.
#
#   play.sh [--window] FOLIO-PROGRAM FOLDER LIBRARY...
#
# With --window the desk opens in a window of the X desktop instead (folio
# open), on the same database, for the user to work in.
#
# FOLDER holds the database (desk.db, kept between runs: each run goes on
# from what the last one saved), the ODBC settings that name it (data source
# FolioDesk), the page's picture (desk.png), the printed list (tickets.pdf)
# and the exports (tickets.xlsx, tickets.ods, tickets.csv). The LIBRARY list
# holds the components of the page; they are registered into $FOLIO_HOME.
# FOLIO_DESK_TIMEOUT: seconds the page may take (120).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../common/play_lib.sh"
# An English desk: the system code page is the Western one, while the
# customers' names are Korean.
example_setup desk FolioDesk 1252 "$here/desk_db.py" "$@"
timeout="${FOLIO_DESK_TIMEOUT:-120}"
page="$(example_url "$here/desk.html")?out=$(example_query "$folder")"

if [ "$window" = 1 ]; then
  echo "opening $here/desk.html in a window; close it to end"
  exec "$folio" open "$page"
fi

example_print_start
"$folio" run "$page&session" --input "$here/session.txt" --answer yes --timeout "$timeout" \
  --screenshot "$folder/desk.png"
echo "picture $folder/desk.png"
if example_print_take "$folder/tickets.pdf"; then
  echo "printed list $folder/tickets.pdf"
fi
