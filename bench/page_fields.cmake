# Pages at the size business screens reach, run by `folio run`: a page of
# many form fields loaded, Tab through its fields, typing into a field,
# events bubbling up nested elements.
folio_benchmark(NAME page_fields SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_fields_bench.cpp DEPS folio::core)
add_dependencies(page_fields_bench folio)
target_compile_options(page_fields_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET page_fields_bench NAME FOLIO_PROGRAM PATH $<TARGET_FILE:folio>)
