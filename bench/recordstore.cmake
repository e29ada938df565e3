# Record store: filling, sorting and summing a million rows.
folio_benchmark(NAME recordstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/recordstore_bench.cpp DEPS folio::dataset)
