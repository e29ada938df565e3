# A data-set answer of many columns: its memory and time per column.
folio_benchmark(NAME wide_answer SOURCES ${CMAKE_CURRENT_LIST_DIR}/wide_answer_bench.cpp
                DEPS folio::dataset folio::common)
