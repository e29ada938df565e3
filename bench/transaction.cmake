# A transaction in this process posting 10,000 changed rows to the loopback
# test server and loading a 10,000-row answer, beside libcurl posting the
# same body and reading the same answer.
find_package(CURL REQUIRED)
folio_benchmark(NAME transaction SOURCES ${CMAKE_CURRENT_LIST_DIR}/transaction_bench.cpp
                DEPS folio::dataset folio::common folio::com folio::html folio::net_testserver CURL::libcurl)
add_dependencies(transaction_bench QvLogicalTR QvDataSet)
target_include_directories(transaction_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests
                                                     ${PROJECT_SOURCE_DIR}/common/tests/plugin)
target_compile_options(transaction_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET transaction_bench NAME FOLIO_SERVER_QvLogicalTR PATH $<TARGET_FILE:QvLogicalTR>)
folio_test_path(TARGET transaction_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)
