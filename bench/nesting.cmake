# Pages nested deep, read and laid out: tables in tables, and divisions in
# divisions, with the time per level (it must stay flat).
folio_benchmark(NAME nesting SOURCES ${CMAKE_CURRENT_LIST_DIR}/nesting_bench.cpp
                DEPS folio::html folio::gdi folio::win folio::com folio::core)
