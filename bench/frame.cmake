# File-backed record store: a load of a million rows held in a record file
# against the same load held in memory, with the process memory of each.
folio_benchmark(NAME frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp DEPS folio::dataset)
