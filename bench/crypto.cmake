# The codecs of enciphered bodies; SEED-ECB beside OpenSSL's in this process.
find_package(OpenSSL REQUIRED)
folio_benchmark(NAME crypto SOURCES ${CMAKE_CURRENT_LIST_DIR}/crypto_bench.cpp DEPS folio::common OpenSSL::Crypto)
