// The look of a grid's tool tip and the key text that sets it: the ToolTip
// property, and the answers of the OnToolTip event, which may override the
// look for one showing and carry the text to show.
//
//   use=true; color=red, fontname=Arial Black; ttt=Hello World
//
// Pairs of a key, "=" and a value, separated by ";" or ","; keys ignore
// ASCII case; blanks are dropped from keys and values (ArialBlack), except
// in the text of "ttt" ("tooltiptext").
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::grid {

struct ToolTipSettings {
  int width = 0;          // 0: as wide as the text needs
  int showDelay = 1000;   // ms before the tip shows
  int showTime = 3000;    // ms the tip stays
  bool cellTextMode = false;  // "alt": the cell's own text, only where it does not fit
  bool header = false;        // tips also over the header
  std::string fontName;  // narrow, in the page's code page, at most 31 bytes; empty: the grid font's face
  int fontSize = 0;      // points; 0: the grid font's size
  COLORREF textColor = 0x000000;
  COLORREF backColor = 0xF0FFFF;
  COLORREF edgeColor = 0x000000;
  int topMargin = 0, bottomMargin = 0, leftMargin = 0, rightMargin = 0;  // 0 to 50 pixels

  void Reset() { *this = ToolTipSettings(); }
  friend bool operator==(const ToolTipSettings&, const ToolTipSettings&) = default;
};

// The largest margin a text may set; larger values are ignored.
inline constexpr int kToolTipMaxMargin = 50;
// The room for a tip's text (bytes in the page's code page, with the NUL).
inline constexpr size_t kToolTipTextBytes = 8192;

// Applies the keys of `text` to `settings` and to the grid's on/off switch
// `use` (both as they are: callers reset the settings first where they
// mean to). With `tip`, the value of "ttt"/"tooltiptext" (blanks kept) goes
// there in `codePage`, cut to at most `tipBytes` - 1 bytes, never inside a
// character; `tip` is left alone when the text has no such key.
void ParseToolTipText(std::u16string_view text, UINT codePage, ToolTipSettings& settings, bool& use,
                      std::string* tip = nullptr, size_t tipBytes = kToolTipTextBytes);

}  // namespace folio::grid
