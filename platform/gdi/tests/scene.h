// The drawing sequences the back-end tests share: the same calls go to a
// recording DC, a raster DC and a metafile.
#pragma once

#include "test_canvas.h"

namespace folio::gdi::testing {

// Shapes, fills, pens and a blit, without text: 64 x 48 pixels.
inline void DrawShapes(HDC dc) {
  RECT all{0, 0, 64, 48};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, red), oldBrush = SelectObject(dc, blue);
  Rectangle(dc, 4, 4, 28, 20);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 32, 4, nullptr);
  LineTo(dc, 60, 20);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
  SelectObject(dc, hatch);
  Ellipse(dc, 4, 24, 28, 44);
  POINT triangle[3] = {{36, 44}, {60, 44}, {48, 24}};
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Polygon(dc, triangle, 3);
  RECT frame{30, 22, 62, 46};
  FrameRect(dc, &frame, blue);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteObject(hatch);
}

// Text in the fixed test font, on a white field: 120 x 40 pixels.
inline void DrawWords(HDC dc) {
  RECT all{0, 0, 120, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT font = TestFont(-12);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 0, 128));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, u"Folio", 5);
  RECT box{2, 18, 118, 38};
  DrawTextW(dc, u"Right", -1, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace folio::gdi::testing
