# What the examples' play scripts share, sourced by them (bash):
#
#   example_setup NAME DATA-SOURCE CODE-PAGE DB-SCRIPT "$@"
#
# reads the play script's arguments ([--window] FOLIO-PROGRAM FOLDER
# LIBRARY...), registers the libraries into $FOLIO_HOME, makes the database
# FOLDER/NAME.db with `python3 DB-SCRIPT create` on first use (and says
# which), names it in FOLDER/odbc.ini as the ODBC data source DATA-SOURCE
# and exports ODBCINI and FOLIO_ACP=CODE-PAGE for the pages. It sets
# `folio`, `folder` (absolute), `window` (1 with --window) and `database`.
#
#   example_url PATH          the file: URL of PATH
#   example_query TEXT        TEXT quoted for a query's value
#   example_print_start       remembers the moment: jobs printed after it
#   example_print_take FILE   moves the first job printed since to FILE; false for none
#
# The default printer writes each job as a PDF file into
# $FOLIO_HOME/printed.

example_usage() {
  echo "usage: $(basename "$0") [--window] FOLIO-PROGRAM FOLDER LIBRARY..." >&2
  exit 2
}

example_setup() {
  local name="$1" source="$2" codepage="$3" script="$4"
  shift 4
  window=0
  if [ "${1:-}" = "--window" ]; then
    window=1
    shift
  fi
  [ $# -ge 3 ] || example_usage
  folio="$1"
  folder="$2"
  shift 2
  mkdir -p "$folder"
  folder="$(cd "$folder" && pwd)"
  "$folio" regsvr "$@" >/dev/null
  database="$folder/$name.db"
  if [ -f "$database" ]; then
    echo "database $database, as the last run left it"
  else
    python3 "$script" create "$database"
    echo "database $database, made anew"
  fi
  printf '[%s]\nDriver=SQLite3\nDatabase=%s\n' "$source" "$database" >"$folder/odbc.ini"
  export ODBCINI="$folder/odbc.ini" FOLIO_ACP="$codepage"
}

example_url() { python3 -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }
example_query() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe="/"))' "$1"; }

example_print_start() {
  example_printed="${FOLIO_HOME:-$HOME/.folio}/printed"
  mkdir -p "$example_printed"
  example_stamp="$(mktemp)"
  trap 'rm -f "$example_stamp"' EXIT
}

example_print_take() {
  local job
  job="$(find "$example_printed" -maxdepth 1 -name '*.pdf' -newer "$example_stamp" -print | head -n 1)"
  [ -n "$job" ] || return 1
  mv -f "$job" "$1"
}
