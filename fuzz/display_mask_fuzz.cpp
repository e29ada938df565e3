// Display masks under arbitrary input: the mask and the value are split at
// the first zero byte and read as UTF-8. The result never holds more than
// the mask's literals, the value and its separators can give.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/display_mask.h"
#include "core/wtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t zero = input.find('\0');
  std::string mask = input.substr(0, zero), value = zero == std::string::npos ? "" : input.substr(zero + 1);
  value = value.substr(0, value.find('\0'));
  std::u16string wideMask = folio::core::Utf8ToUtf16(mask), wideValue = folio::core::Utf8ToUtf16(value);
  folio::common::CWideString shown = folio::common::ApplyDisplayMask(wideMask.c_str(), wideValue.c_str());
  std::size_t bound = wideMask.size() * (wideValue.size() + 2) + wideValue.size() * (wideMask.size() + 1) + 1;
  if (static_cast<std::size_t>(shown.GetLength()) > bound) std::abort();
  return 0;
}
