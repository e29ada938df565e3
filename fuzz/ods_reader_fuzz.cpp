// The .ods reader over arbitrary bytes: a package whose parts, styles,
// repeat counts, spans or runs of blanks are anything at all must give a
// book or a clear error, never a crash, a leak, an overflow or memory out
// of proportion to the package. Seeded with small books whose parts are
// stored, not compressed, so that changed bytes reach the XML
// (fuzz/corpus/ods_reader).
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/book_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folio::office::ReadLimits limits;
  limits.partBytes = 4 << 20;  // keeps each run short
  std::string error;
  auto book = folio::office::ReadOdsBytes(std::string_view(reinterpret_cast<const char*>(data), size), &error, limits);
  if (!book && error.empty()) __builtin_trap();
  return 0;
}
