# Spreadsheet books: reading .xlsx and .xls books beside python3-openpyxl and
# python3-xlrd reading the same files (bench/office_peers.py).
folio_benchmark(NAME office_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/office_read_bench.cpp DEPS folio::office)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(office_read_bench PRIVATE PkgConfig::BENCH_XLSXWRITER)
target_compile_definitions(office_read_bench PRIVATE OFFICE_PEERS="${CMAKE_CURRENT_LIST_DIR}/office_peers.py")

# Writing a million cells through the spreadsheet library, beside
# libxlsxwriter itself and python3-xlwt.
folio_benchmark(NAME book_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/book_writer_bench.cpp DEPS folio::office)
target_link_libraries(book_writer_bench PRIVATE PkgConfig::BENCH_XLSXWRITER)
target_compile_definitions(book_writer_bench PRIVATE OFFICE_PEERS="${CMAKE_CURRENT_LIST_DIR}/office_peers.py")

# The data set's import through the spreadsheet program, beside openpyxl
# reading the same cells one by one.
folio_benchmark(NAME office_automation SOURCES ${CMAKE_CURRENT_LIST_DIR}/office_automation_bench.cpp
                DEPS folio::dataset folio::office)
target_link_libraries(office_automation_bench PRIVATE PkgConfig::BENCH_XLSXWRITER)
target_compile_definitions(office_automation_bench PRIVATE OFFICE_PEERS="${CMAKE_CURRENT_LIST_DIR}/office_peers.py")

# The data set's import through the reader kit of a book whose one long
# shared text every cell holds, at growing sizes and beside openpyxl.
folio_benchmark(NAME office_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/office_import_bench.cpp
                DEPS folio::dataset folio::office)
target_link_libraries(office_import_bench PRIVATE PkgConfig::BENCH_XLSXWRITER)
target_compile_definitions(office_import_bench PRIVATE OFFICE_PEERS="${CMAKE_CURRENT_LIST_DIR}/office_peers.py")
