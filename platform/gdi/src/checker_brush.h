// A brush of every other pixel, in the DC's text and background colours: the
// dotted focus frame and the scroll bar's track are drawn with it.
#pragma once

#include "gdi/dc.h"
#include "gdi/objects.h"

namespace folio::gdi {

// An 8 x 8 checker pattern brush; the caller deletes it.
inline HBRUSH CreateCheckerBrush() {
  static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy of the pixels
  return brush;
}

}  // namespace folio::gdi
