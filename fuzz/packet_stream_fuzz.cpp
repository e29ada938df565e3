// The receive procedure under arbitrary answers, fed in chunks: whatever the
// bytes, the answer cut into chunks loads the same table with the same
// events as the answer whole, what loads exports and imports back, and the
// same bytes read at once (the local database's way) complete or fail.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      folio::dataset::fixtures::CheckPacketStream({reinterpret_cast<const char*>(data), size});
  if (!failure.empty()) {
    std::fprintf(stderr, "packet_stream: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
