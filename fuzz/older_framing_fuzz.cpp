// The older framings under arbitrary input: the answer always starts with
// the 0xFF of a framed block, so the one-stream and several-parts readers
// see every input; cut into chunks it must load as it loads whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      folio::dataset::fixtures::CheckOlderFraming({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "older_framing: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
