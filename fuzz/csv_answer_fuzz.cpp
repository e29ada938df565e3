// The CSV answer loaders under arbitrary text: streamed (cut into chunks it
// must load as it loads whole, and what loads exports and imports back) and
// as the body of type-2 packets, plain and compressed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      folio::dataset::fixtures::CheckCsvAnswer({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "csv_answer: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
