// The combo box's items under arbitrary list properties: the input is cut
// at byte 0x01 into CBData, CBDataColumns, ListExprFormat, EditExprFormat,
// SearchColumn and an item to add (as UTF-8), and each style builds its
// items, adds and inserts the item and formats it. Every shown item is one
// made, exactly once; positions stay within the list.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "combo/combo_items.h"
#include "core/wtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0x01) {
      if (parts.size() == 6) break;
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char16_t>(data[i]);
    }
  }
  parts.resize(6);
  using namespace folio::combo;
  for (LONG style : {2, 3, 4, 5, 7}) {
    ComboSettings s;
    s.style = style;
    s.cbData = parts[0];
    s.cbDataColumns = parts[1];
    s.listExprFormat = parts[2];
    s.editExprFormat = parts[3];
    s.searchColumn = parts[4];
    s.sortColumn = parts[4];
    s.sort = style % 2 == 0;
    s.listWidth = 200;
    ComboItems items;
    items.ParseCBData(s);
    int at = -1;
    items.AddData(s, false, parts[5], &at);
    if (at < -1 || at >= items.Count()) std::abort();
    items.InsertData(s, false, items.Count() / 2, parts[5]);
    items.DeleteData(s, 0);
    std::set<const ComboItem*> seen;
    for (int i = 0; i < items.Count(); ++i) {
      const ComboItem* item = items.Shown(i);
      if (!item || !seen.insert(item).second || items.DisplayIndexOf(items.StoreIndexOf(i)) != i) std::abort();
      FormatExpr(parts[2], item->fields);
    }
    items.IndexOfColumn(parts[4], parts[5], nullptr);
  }
  return 0;
}
