#include "grid/text_split.h"

#include "common/text_array.h"
#include "common/tokenizers.h"

namespace folio::grid {

std::vector<std::u16string> SplitText(std::u16string_view text, const char16_t* separators, WCHAR escape,
                                      bool quoteAware, bool stripQuotes, bool dropEscape) {
  common::CTextArray pieces;
  common::TxtSplitW(std::u16string(text).c_str(), pieces, separators, escape, quoteAware, true, stripQuotes,
                    dropEscape);
  std::vector<std::u16string> out;
  out.reserve(static_cast<size_t>(pieces.GetCount()));
  for (int i = 0; i < pieces.GetCount(); ++i) out.emplace_back(pieces.GetAt(i) ? pieces.GetAt(i) : u"");
  return out;
}

char16_t HeaderLineSeparator(std::u16string_view title) {
  return title.find(u'\\') != std::u16string_view::npos ? u'\\' : u';';
}

}  // namespace folio::grid
