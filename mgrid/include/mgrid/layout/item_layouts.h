// The grid's smaller layout texts: the indicator column (`IndicatorInfo`),
// the background (`BackgroundInfo`), the popup menu (`MenuInfo`) and a
// column's combo item list. Each is one XML document whose first node is
// the element that matters.
#pragma once

#include <vector>

#include "common/wide_string.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/layout_reader.h"

namespace folio::mgrid {

// Sets the attributes present on the style (nothing is reset first). False
// when the text does not load, its first node has no attributes or a
// present attribute cannot be read; what was set before stays.
bool ReadIndicatorLayout(CLayoutHost& host, LPCWSTR text, CIndicatorStyle& indicator);

// The grid window's border: "line" 1, "sunken" 2, "raised" 3, "frame" 4,
// "none" 0.
inline constexpr int kWindowBorderSunken = 2;
bool WindowBorderWordToValue(std::u16string_view word, int* value);

// As the indicator; `windowBorder` takes the border word, and
// `borderPresent` tells whether the text named one (the grid applies its
// border again then, even for a word it does not know). The picture
// replaces the background's (the previous one is deleted); its address is
// not kept.
bool ReadBackgroundLayout(CLayoutHost& host, LPCWSTR text, CBackgroundStyle& background, int* windowBorder,
                          bool* borderPresent);

// One item of the popup menu; "separator" (any ASCII case) draws a line.
struct CMenuItem {
  BOOL enable = 1;
  std::vector<CMenuItem> subitems;
  common::CWideString text;
  int code = 0;
  int GetSubItemCount() const { return static_cast<int>(subitems.size()); }
  bool IsSeparator() const;
};
// Submenus nest at most this deep; a deeper text fails.
inline constexpr int kMenuDepthLimit = 32;

// Appends one item per child node of the root, with submenus. False when
// the text does not load or an item lacks `text` (or, not a separator,
// `code`); the items read before stay.
bool ReadMenuLayout(LPCWSTR text, std::vector<CMenuItem>& items);

// Appends the root's COMBOITEM children ({code, text}); nodes without
// attributes and other names are skipped. False when the text does not
// load or an attribute cannot be read.
bool ReadComboItemList(LPCWSTR text, std::vector<CComboItem>& items);

}  // namespace folio::mgrid
