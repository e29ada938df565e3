# The grid's paint, scrolling and layout refresh over 100 and 1,000,000
# rows, with the data-set calls each makes; and the geometry's hit test
# with the view settings copied in for each query or kept.
folio_benchmark(NAME grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp
                DEPS folio::grid folio::grid_view folio::common folio::com folio::gdi folio::win)
target_include_directories(grid_bench PRIVATE ${PROJECT_SOURCE_DIR}/common/tests ${PROJECT_SOURCE_DIR}/platform/com/tests
                                              ${PROJECT_SOURCE_DIR}/grid/tests/control)
add_dependencies(grid_bench QvGrid QvDataSet)
target_compile_options(grid_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET grid_bench NAME QVGRID_LIBRARY PATH $<TARGET_FILE:QvGrid>)
folio_test_path(TARGET grid_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
