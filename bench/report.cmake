# The report's pagination: TotalPage over 200,000 rows of a data set beside
# a loop that reads the same cells.
folio_benchmark(NAME report SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp
                DEPS folio::report_control folio::common folio::com)
add_dependencies(report_bench QvDataSet)
target_include_directories(report_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests)
target_compile_options(report_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET report_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)

# A 50-page report as JPEG page files beside cjpeg compressing the same pages.
folio_benchmark(NAME report_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_files_bench.cpp
                DEPS folio::report folio::common folio::com folio::gdi)
target_include_directories(report_files_bench PRIVATE ${PROJECT_SOURCE_DIR}/report/tests
                                                      ${PROJECT_SOURCE_DIR}/common/tests
                                                      ${PROJECT_SOURCE_DIR}/platform/com/tests)
