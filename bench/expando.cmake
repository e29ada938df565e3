# Names a page's script gives one element (expandos): 25,000, 50,000 and
# 100,000 of them, each made and read back, with the time per name.
folio_benchmark(NAME expando SOURCES ${CMAKE_CURRENT_LIST_DIR}/expando_bench.cpp
                DEPS folio::html folio::script folio::com folio::core)
