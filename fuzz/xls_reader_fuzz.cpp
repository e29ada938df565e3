// The .xls reader over arbitrary bytes: a compound file whose header,
// sector chains, directory or Workbook records are anything at all must
// give a book or a clear error, never a crash, a leak, a read out of
// bounds or a chain followed without end. Seeded with the reader's test
// books (fuzz/corpus/xls_reader), one of them in the mini stream.
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/book_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto book = folio::office::ReadXlsBytes(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!book && error.empty()) __builtin_trap();
  return 0;
}
