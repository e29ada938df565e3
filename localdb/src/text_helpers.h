// Text helpers of the local database: cutting blanks off the ends of a
// text, and cutting a text into items the way its parameter texts and
// key-value bindings are cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/tokenizers.h"

namespace folio::localdb {

// The items of `text` between any of the separators: quote-aware, quotes
// removed, no escape character; an empty item between two separators is
// kept, an empty last one is not.
inline std::vector<std::u16string> SplitItems(std::u16string_view text, std::u16string_view separators) {
  const std::u16string source(text), seps(separators);
  common::CTextArray parts;
  common::TxtSplitW(source.c_str(), parts, seps.c_str(), 0, true, true, true, true);
  std::vector<std::u16string> out;
  for (int i = 0; i < parts.GetCount(); ++i) {
    const WCHAR* part = parts.GetAt(i);
    out.emplace_back(part ? part : u"");
  }
  return out;
}

}  // namespace folio::localdb
