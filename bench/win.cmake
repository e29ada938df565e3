# Window manager: timer ticks on the virtual clock, sending and posting to a
# window, sending to a window of another thread.
folio_benchmark(NAME win SOURCES ${CMAKE_CURRENT_LIST_DIR}/win_bench.cpp DEPS folio::win folio::com folio::core)
