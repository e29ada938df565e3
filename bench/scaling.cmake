# Inputs that once took time growing faster than their size, each timed at
# one to sixteen times a base size: the time per unit must stay flat.
if(TARGET folio::dochost AND TARGET folio::mgrid)
  folio_benchmark(NAME scaling SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaling_bench.cpp
                  DEPS folio::dochost folio::dataset folio::mgrid folio::html folio::gdi folio::com folio::core)
endif()
