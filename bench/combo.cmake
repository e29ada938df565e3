# The combo box: 100,000 rows of a data set loaded, sorted by name, into its
# main list (the load-completed notification), beside sorting the same keys
# with std::sort and adding them to a list box.
folio_benchmark(NAME combo SOURCES ${CMAKE_CURRENT_LIST_DIR}/combo_bench.cpp DEPS folio::combo_control)
add_dependencies(combo_bench QvDataSet)
target_include_directories(combo_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests)
target_compile_options(combo_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET combo_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)
