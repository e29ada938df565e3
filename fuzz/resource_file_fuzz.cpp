// Resource files: any text reads into pairs, each non-empty and escaped the
// way values are stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dochost/resource/resource_handler.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  ReadResourceFile(text, [](const std::u16string& key, const std::u16string& value) {
    if (key.empty() || value.empty()) std::abort();
    const std::u16string escaped = EscapeResourceValue(value);
    if (escaped.find(u'<') != std::u16string::npos && value.find(u'\\') == std::u16string::npos) std::abort();
    return key.size() % 7 != 3;  // now and then a refusal stops the reading
  });
  return 0;
}
