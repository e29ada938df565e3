# A page's loop in VBScript beside the same loop in the page's JavaScript:
# arithmetic, string building, an array and a dictionary, at 250,000 to a
# million turns.
folio_benchmark(NAME vbscript SOURCES ${CMAKE_CURRENT_LIST_DIR}/vbscript_bench.cpp
                DEPS folio::script folio::com folio::core)
