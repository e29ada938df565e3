// The .xlsx reader over arbitrary bytes: a package whose parts, sizes,
// relationships or XML are anything at all must give a book or a clear
// error, never a crash, a leak or a read out of bounds. Seeded with the
// reader's test books (fuzz/corpus/xlsx_reader).
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/book_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folio::office::ReadLimits limits;
  limits.partBytes = 4 << 20;  // keeps each run short
  std::string error;
  auto book = folio::office::ReadXlsxBytes(std::string_view(reinterpret_cast<const char*>(data), size), &error, limits);
  if (!book && error.empty()) __builtin_trap();
  return 0;
}
