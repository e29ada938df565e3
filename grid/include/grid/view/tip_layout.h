// What the grid's tool tip shows and where: its font (the grid font with
// the face and the size the settings name), its text cut into lines (at
// line breaks, at semicolons for header tips, and wrapped to a width the
// settings give or one that suits the space beside the pointer), the size
// of its window and its place by the pointer on the work area; and the
// drawing of it. The tip's window and timers stay the control's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/tool_tip_settings.h"

namespace folio::grid {

struct TipLayout {
  std::vector<std::u16string> lines;
  int lineHeight = 1;
  RECT window{};  // on the screen
};

// The tip's font: the grid font's (the default GUI font without one), with
// the settings' face (in the page's code page) and size in points for the
// DC's resolution. The caller deletes it.
HFONT CreateTipFont(HDC dc, HFONT gridFont, const ToolTipSettings& look, UINT codePage);

// The lines, the window and its place for a tip asked for with the pointer
// resting at `at` (screen) on the work area `work`; the DC has the tip's
// font selected.
TipLayout LayOutTip(HDC dc, std::u16string_view text, bool splitAtSemicolon, const ToolTipSettings& look, POINT at,
                    const RECT& work);

// The tip drawn into its window's client rectangle: the frame and the
// background, the lines inside the margins.
void PaintTip(HDC dc, const RECT& client, const TipLayout& layout, HFONT font, const ToolTipSettings& look);

}  // namespace folio::grid
