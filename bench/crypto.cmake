folio_benchmark(NAME crypto SOURCES ${CMAKE_CURRENT_LIST_DIR}/crypto_bench.cpp DEPS folio::common)
