// VSS style sheets: any text reads into the style tree (imports go nowhere),
// and selections collect from it without a fault or a leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dochost/style/vstyle.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  CVStyleNodeHandler handler;
  CVStyleParser parser(handler, [](const std::u16string&, const std::u16string&, std::u16string*) { return false; });
  // The input's bytes as names too, as the translator gives them, open
  // while the sheet is read.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view id = bytes.substr(size / 3, size / 3), cls = bytes.substr(2 * size / 3);
  handler.SelectUtf8(bytes.substr(0, size / 3), &id, &cls, &id);
  parser.Parse(text, u"http://127.0.0.1/");
  handler.SelectUtf8(cls, nullptr, &id, nullptr);
  handler.Collect();
  handler.Select(u"grid", u"a", u"h", u"");
  handler.Select(u"selectioncolor", u"", u"", u"r");
  handler.Collect();
  handler.RealDataCount();
  handler.Unselect();
  handler.Collect();
  while (handler.Unselect()) handler.RealDataCount();
  return 0;
}
