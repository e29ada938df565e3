// The tag tokenizer under arbitrary text: the input's bytes taken in pairs
// as UTF-16 code units (so any unit, zero excluded, can appear). Parsing,
// token by token reading and bracket matching must end quickly without a
// fault, and every element has a kind of 1, 2 or 3.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/tag_parse.h"
#include "core/bstr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit) text.push_back(unit);
  }
  folio::common::CPaxelParse parse(text.c_str());
  for (int i = 0; i < parse.GetCount(); ++i) {
    int kind = parse.GetAt(i)->kind;
    if (kind < 1 || kind > 3) std::abort();
  }
  LPCWSTR cursor = text.c_str();
  BSTR token = nullptr;
  std::size_t steps = 0;
  while (folio::common::CPaxelParse::NextToken(&cursor, &token))
    if (++steps > text.size() + 1) std::abort();  // every token moves the cursor
  SysFreeString(token);
  for (std::size_t i = 0; i < text.size() && i < 64; ++i) {
    int close = folio::common::TxtMatchBracketW(text.c_str(), static_cast<int>(i));
    if (close != -1 && (close <= static_cast<int>(i) || close >= static_cast<int>(text.size()))) std::abort();
  }
  return 0;
}
