# GridToOffice over a million cells into an .xlsx book, beside libxlsxwriter
# writing the same cells itself; the .xls book beside them.
if(TARGET QvGrid AND TARGET QvDataSet)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GRID_OFFICE_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  folio_benchmark(NAME grid_office_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_office_export_bench.cpp
                  DEPS folio::grid folio::common folio::com folio::net folio::win PkgConfig::GRID_OFFICE_XLSXWRITER)
  target_include_directories(grid_office_export_bench PRIVATE ${PROJECT_SOURCE_DIR}/common/tests
                             ${PROJECT_SOURCE_DIR}/platform/com/tests ${PROJECT_SOURCE_DIR}/grid/tests/control)
  add_dependencies(grid_office_export_bench QvGrid QvDataSet)
  target_compile_options(grid_office_export_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
  folio_test_path(TARGET grid_office_export_bench NAME QVGRID_LIBRARY PATH $<TARGET_FILE:QvGrid>)
  folio_test_path(TARGET grid_office_export_bench NAME QVDATASET_LIBRARY PATH $<TARGET_FILE:QvDataSet>)
endif()
