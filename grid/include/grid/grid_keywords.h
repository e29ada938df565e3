// Keyword tables that several of the grid's property texts share: the
// kinds of the state pictures (UrlImages, SingleUrlImage, UrlImageProp)
// and the slots of the selection colours (SelectionColor and its two
// single-pair properties). Names compare with ASCII case ignored.
#pragma once

#include <string_view>

namespace folio::grid {

// "Insert" 0, "InsertSelected" 1, "Delete" 2, "DeleteSelected" 3, "Update"
// 4, "UpdateSelected" 5, "CurrentRow" 6, "PopupBotton"/"PopupButton" 7,
// "ComboBotton"/"ComboButton" 8, "DisableIndicator" 9, "FocusIndicator" 10,
// "NonFocusIndicator" 11, "Sortable" 12, "SortedUp" 13, "SortedDown" 14;
// -1 for any other name.
int LookupImageKind(std::u16string_view name);
inline constexpr int kImageKindCount = 15;

// The first of the two colour entries (background, text) of a selection
// state: "FocusEditCol" 0, "EditCol" 2, "FocusEditRow" 4, "EditRow" 6,
// "FocusCurCol" 8, "CurCol" 10, "FocusCurRow" 12, "CurRow" 14,
// "FocusSelRow" 16, "SelRow" 18; -1 for any other name.
int LookupHighlightSlot(std::u16string_view name);
inline constexpr int kHighlightColorCount = 20;

}  // namespace folio::grid
