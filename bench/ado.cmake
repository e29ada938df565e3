# Reading and writing a SQLite file through the data-access objects against
# the plain ODBC calls on the same statements.
find_package(ODBC REQUIRED)
folio_benchmark(NAME ado SOURCES ${CMAKE_CURRENT_LIST_DIR}/ado_bench.cpp DEPS folio::ado ODBC::ODBC)
target_include_directories(ado_bench PRIVATE ${PROJECT_SOURCE_DIR}/platform/ado/src)
