// The font the exports write the grid's cells in.
#pragma once

#include <string>
#include <string_view>

#include "core/windef.h"
#include "gdi/gdi_types.h"

namespace folio::grid {

// The grid font's face and size in points (measured on the window's
// screen; 11 for a font sized by its cell height), else FontName (the
// catalogue's face when empty) and FontSize, 11 points when that is no
// size any font has.
void ExportFontOf(HFONT gridFont, HWND window, std::u16string_view fontName, float fontSize, std::u16string* face,
                  int* points);

}  // namespace folio::grid
