// The grid's texts cut into pieces as a list of strings, by the rules of
// the shared tokenizer (common/tokenizers.h: TxtSplitW), for the readers of
// script texts (menu items, tool tip keys, tip lines, column orders).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace folio::grid {

std::vector<std::u16string> SplitText(std::u16string_view text, const char16_t* separators, WCHAR escape,
                                      bool quoteAware, bool stripQuotes, bool dropEscape);

// Where a header title's lines end, as the header shows them and the
// exports write them: at backslashes when it has one, else at semicolons.
char16_t HeaderLineSeparator(std::u16string_view title);

}  // namespace folio::grid
