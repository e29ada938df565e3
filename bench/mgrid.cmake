# The multi-row grid's expressions beside Lua 5.4 running the same
# expressions as compiled chunks.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LUA54 IMPORTED_TARGET lua5.4)
endif()
if(TARGET folio::mgrid AND LUA54_FOUND)
  folio_benchmark(NAME mgrid_expr SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_expr_bench.cpp
                  DEPS folio::mgrid PkgConfig::LUA54)
endif()

# The multi-row grid's row trees over the real data set, beside the data
# set's own subtotal build.
if(TARGET folio::mgrid)
  folio_benchmark(NAME mgrid_rows SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_rows_bench.cpp DEPS folio::mgrid)
  add_dependencies(mgrid_rows_bench QvDataSet)
  target_compile_options(mgrid_rows_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_test_path(TARGET mgrid_rows_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
endif()

# The multi-row grid's whole paint over the real data set, beside QvGrid's.
if(TARGET folio::mgrid_control)
  folio_benchmark(NAME mgrid_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_paint_bench.cpp DEPS folio::mgrid_control)
  target_include_directories(mgrid_paint_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests
                                                       ${PROJECT_SOURCE_DIR}/common/tests ${PROJECT_SOURCE_DIR}/grid/include)
  add_dependencies(mgrid_paint_bench QvDataSet QvGrid)
  target_compile_options(mgrid_paint_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_test_path(TARGET mgrid_paint_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
  folio_test_path(TARGET mgrid_paint_bench NAME QVGRID_LIBRARY PATH $<TARGET_FILE:QvGrid>)
endif()

# The multi-row grid's scrolling steps, each with its repaint.
if(TARGET folio::mgrid_control)
  folio_benchmark(NAME mgrid_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_input_bench.cpp DEPS folio::mgrid_control)
  target_include_directories(mgrid_input_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests
                                                       ${PROJECT_SOURCE_DIR}/common/tests)
  add_dependencies(mgrid_input_bench QvDataSet)
  target_compile_options(mgrid_input_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_test_path(TARGET mgrid_input_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
endif()

# The multi-row grid's HTML file of 100,000 records over the real data set
# (bench/pandas_html.py times pandas' to_html on the same table).
if(TARGET folio::mgrid)
  folio_benchmark(NAME mgrid_html SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_html_bench.cpp DEPS folio::mgrid)
  add_dependencies(mgrid_html_bench QvDataSet)
  target_compile_options(mgrid_html_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_test_path(TARGET mgrid_html_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
endif()
