# Data-set buffer and send text: writing and reading 100,000 rows.
folio_benchmark(NAME buffer SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffer_bench.cpp DEPS folio::dataset)
