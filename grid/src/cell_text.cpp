// Cell texts for the data set.
#include "grid/cell_text.h"

#include <algorithm>

namespace folio::grid {

std::optional<std::u16string> FitPasteText(std::u16string_view text, int type, int limit, int decimals) {
  switch (type) {
    case 0: case 1: case 4: case 5: case 8:
      return std::u16string(text.substr(0, static_cast<size_t>(std::max(limit, 0))));
    case 2: case 3: case 7: case 9: {
      long long budget = limit;
      if (type == 3 && decimals >= 0) budget -= decimals;
      if (!text.empty() && text[0] == u'-') budget += 1;
      bool widened = false;
      size_t kept = 0;
      for (; kept < text.size(); ++kept) {
        if (text[kept] == u'.' && decimals >= 0 && !widened) {
          budget += static_cast<long long>(decimals) + 1;
          widened = true;
        }
        if (static_cast<long long>(kept) >= budget) break;
      }
      return std::u16string(text.substr(0, kept));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace folio::grid
