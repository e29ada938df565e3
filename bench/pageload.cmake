# A page of `folio run` loading 100k, 1M and 3M rows from the loopback test
# server, beside sqlite3 .import and pandas read_csv of the same file.
folio_benchmark(NAME pageload SOURCES ${CMAKE_CURRENT_LIST_DIR}/pageload_bench.cpp
                DEPS folio::dataset folio::common folio::net_testserver)
add_dependencies(pageload_bench folio QvDataSet)
target_compile_options(pageload_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET pageload_bench NAME FOLIO_PROGRAM PATH $<TARGET_FILE:folio>)
folio_test_path(TARGET pageload_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)
