# The document host's translation of a 10 MB screen document through the
# built-in table, beside a raw Expat parse of the same bytes.
if(TARGET folio_dochost)
  folio_benchmark(NAME translate SOURCES ${CMAKE_CURRENT_LIST_DIR}/translate_bench.cpp DEPS folio::dochost)
  folio_resources(TARGET translate_bench SCRIPT ${CMAKE_SOURCE_DIR}/dochost/server/quillon.rc)
endif()
