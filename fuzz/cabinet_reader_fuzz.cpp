// Cabinets: any bytes are read as a cabinet or refused, and every member
// of one that is read carries a plain file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/cabinet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto members = folio::shell::ReadCabinet(std::string_view(reinterpret_cast<const char*>(data), size));
  if (members)
    for (const auto& m : *members)
      if (!folio::shell::IsPlainFileName(m.name)) std::abort();
  return 0;
}
