// The state-picture kinds and the selection-colour slots by name.
#include "grid/grid_keywords.h"

#include "core/wtext.h"

namespace folio::grid {

int LookupImageKind(std::u16string_view name) {
  static constexpr struct {
    const char16_t* name;
    int kind;
  } kKinds[] = {
      {u"Insert", 0},         {u"InsertSelected", 1},   {u"Delete", 2},           {u"DeleteSelected", 3},
      {u"Update", 4},         {u"UpdateSelected", 5},   {u"CurrentRow", 6},       {u"PopupBotton", 7},
      {u"PopupButton", 7},    {u"ComboBotton", 8},      {u"ComboButton", 8},      {u"DisableIndicator", 9},
      {u"FocusIndicator", 10}, {u"NonFocusIndicator", 11}, {u"Sortable", 12},     {u"SortedUp", 13},
      {u"SortedDown", 14},
  };
  for (const auto& k : kKinds)
    if (core::WcsIEqualAscii(name, k.name)) return k.kind;
  return -1;
}

int LookupHighlightSlot(std::u16string_view name) {
  static constexpr const char16_t* kSlots[] = {u"FocusEditCol", u"EditCol", u"FocusEditRow", u"EditRow",
                                               u"FocusCurCol",  u"CurCol",  u"FocusCurRow",  u"CurRow",
                                               u"FocusSelRow",  u"SelRow"};
  for (int i = 0; i < 10; ++i)
    if (core::WcsIEqualAscii(name, kSlots[i])) return 2 * i;
  return -1;
}

}  // namespace folio::grid
