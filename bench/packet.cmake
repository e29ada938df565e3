# Loading a 1,000,000-row answer: CSV text, plain and compressed packets,
# beside copying and inflating the same bytes.
# bench/pandas_csv.py measures pandas' C CSV reader on the same CSV bytes.
find_package(ZLIB REQUIRED)
folio_benchmark(NAME packet SOURCES ${CMAKE_CURRENT_LIST_DIR}/packet_bench.cpp
                DEPS folio::dataset folio::common ZLIB::ZLIB)
