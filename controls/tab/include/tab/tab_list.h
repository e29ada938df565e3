// The tab strip's list of tabs and its text form, the Format property:
//
//   <T>title=Orders divid=divOrders</T><T>title=Items</T>
//
// gives the tabs Orders (showing the DIV divOrders) and Items (showing
// nothing). The property page writes the list back in the same form.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "core/windef.h"

namespace folio::tab {

// One tab.
struct CTabInfo {
  std::u16string divId;  // the DIV shown while the tab is active; empty: none
  std::u16string title;
  RECT rect{};           // where the tab was last painted

  // Takes the other tab's texts where they are not empty, and its place.
  void CopyFrom(const CTabInfo& other);
};

// The tabs of a Format text, read with the tag tokenizer: an attribute
// DIVID or TITLE (ASCII case ignored) sets the pending tab's value wherever
// it stands; a closing T after an opening T appends the pending tab. A T
// left open adds nothing.
std::vector<CTabInfo> ParseFormat(LPCWSTR text);

// The Format text of the tabs as the property page writes it: "<T>", then
// "divid=" with the id and a blank when there is one, "title=" with the
// title when there is one, "</T>"; values unquoted.
std::u16string BuildTabFormat(const std::vector<CTabInfo>& tabs);

}  // namespace folio::tab
