# The local database answering a data set's load from a SQLite file, against
# the sqlite3 shell exporting the same query as CSV.
folio_benchmark(NAME localdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/localdb_bench.cpp DEPS folio::localdb folio::ado)
