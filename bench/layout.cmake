# Page layout: a page of a 1,000-row table laid out by the layout engine over
# the drawing layer, and drawn.
folio_benchmark(NAME layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp
                DEPS folio::html folio::gdi folio::win folio::com folio::core)
