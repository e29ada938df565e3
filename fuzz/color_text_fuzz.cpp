// The two colour readers under arbitrary text (UTF-8): the plain reader
// answers a colour, -1 or "no colour"; the strict one, in modes 0 and 1, a
// colour below 0x1000000 or its mode's marker; a hexadecimal text written
// back reads as the same colour.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/colors.h"
#include "core/bstr.h"
#include "core/wtext.h"

using namespace folio::common;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  input = input.substr(0, input.find('\0'));
  std::u16string text = folio::core::Utf8ToUtf16(input);
  COLORREF plain = ParseColor(text.c_str(), 1);
  if (plain == static_cast<COLORREF>(-1) && ParseColor(text.c_str(), 0) != kNoColor) std::abort();
  COLORREF strict0 = ParseColorStrict(text.c_str(), 0), strict1 = ParseColorStrict(text.c_str(), 1);
  if (strict0 > kNoColor) std::abort();
  if (strict1 != static_cast<COLORREF>(-1) && strict1 >= kNoColor) std::abort();
  if (strict0 < kNoColor) {
    BSTR hex = ColorToHexText(strict0);
    if (ParseColorStrict(hex, 0) != strict0) std::abort();
    SysFreeString(hex);
  }
  return 0;
}
