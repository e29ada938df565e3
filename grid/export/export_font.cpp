#include "grid/export/export_font.h"

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "win/paint.h"

namespace folio::grid {

void ExportFontOf(HFONT gridFont, HWND window, std::u16string_view fontName, float fontSize, std::u16string* face,
                  int* points) {
  LOGFONTW font{};
  if (gridFont && GetObjectW(gridFont, sizeof font, &font)) {
    *face = font.lfFaceName;
    *points = 11;
    if (font.lfHeight < 0) {
      HDC dc = GetDC(window);
      *points = -MulDiv(font.lfHeight, 72, GetDeviceCaps(dc, LOGPIXELSY));
      ReleaseDC(window, dc);
    }
    return;
  }
  *face = fontName.empty() ? std::u16string(u"돋움") : std::u16string(fontName);
  // A size out of any font's range is no size.
  *points = fontSize >= 1.0f && fontSize < 10000.0f ? static_cast<int>(fontSize) : 11;
}

}  // namespace folio::grid
