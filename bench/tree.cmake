# The tree: 100,000 rows of a data set (levels cycling 0 to 3) built into
# nodes, and rebuilt after one appended row, beside inserting the same nodes
# straight into the tree view window.
folio_benchmark(NAME tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_bench.cpp DEPS folio::tree_control)
add_dependencies(tree_bench QvDataSet)
target_include_directories(tree_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/com/tests)
target_compile_options(tree_bench PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/test_paths.h")
folio_test_path(TARGET tree_bench NAME FOLIO_SERVER_QvDataSet PATH $<TARGET_FILE:QvDataSet>)
