# Drawing into colour-table bitmaps: an A4 page at screen resolution copied
# into an 8-bit DIB section, beside the same copy into a 24-bit one.
folio_benchmark(NAME gdi SOURCES ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp DEPS folio::gdi)
