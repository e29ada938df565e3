// PARAM tag texts: any text splits into entries without reading or writing
// past anything, and every entry ends as a tag does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dochost/maptable/param_splitter.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  std::vector<ParamEntry> entries;
  const int count = SplitParamTags(text, entries);
  if (count != static_cast<int>(entries.size())) std::abort();
  for (const ParamEntry& e : entries)
    if (e.text.size() < 3 || e.text.compare(e.text.size() - 3, 3, u">\r\n") != 0) std::abort();
  return 0;
}
