# The report's pagination: TotalPage over 200,000 rows of a data set beside
# a loop that reads the same cells.
folio_benchmark(NAME report SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp
                DEPS folio::report_control folio::common folio::com)
add_dependencies(report_bench QvDataSet)
target_include_directories(report_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests)
target_compile_options(report_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET report_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)
