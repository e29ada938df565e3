// FramePlacement: a frame's position and size, each value in pixels or in
// per cent of the parent's client area, read from script values and
// written back to them, turned into pixels, and kept up to date when the
// user moves the frame.
#pragma once

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"

namespace folio::dochost {

// Which value ToPixels and ToVariant are about.
inline constexpr int PLACEMENT_WIDTH = 0;
inline constexpr int PLACEMENT_HEIGHT = 1;
inline constexpr int PLACEMENT_X = 2;
inline constexpr int PLACEMENT_Y = 3;

// A coordinate given by no value at all.
inline constexpr LONG kDefaultCoordinate = 200;

struct FramePlacement {
  int percentX = 0, percentY = 0, percentWidth = 0, percentHeight = 0;
  LONG x = 0, y = 0, width = kDefaultCoordinate, height = kDefaultCoordinate;
  RECT parentClient{};  // the parent's client rectangle at the last tracked move
  int tracking = 0;      // moves are tracked only while set
  int skipNextMove = 0;  // set while minimized or maximized

  // Each of the four through ReadCoordinate.
  void SetFromVariants(const VARIANT* x, const VARIANT* y, const VARIANT* cx, const VARIANT* cy);
  // No value (or a missing optional argument): 200 pixels. A whole number
  // as it is; a real number truncated toward zero; a text holding "%" the
  // number before it in per cent, any other text its number in pixels;
  // empty or null 0; any other type its 32-bit value. `value` and
  // `percent` are written.
  static void ReadCoordinate(const VARIANT* v, LONG* value, int* percent);
  // `which` in pixels: a per-cent value of the parent's client size (the
  // given parent, else the frame's; at least 1 pixel each way), one pixel
  // over the truncated product. 200 for an unknown `which`; -1 when the
  // parent's client area cannot be read, 0 without a parent.
  LONG ToPixels(HWND parent, HWND frame, int which) const;
  // Pixels as VT_I4, per cent as the text "<n>%".
  HRESULT ToVariant(int which, VARIANT* out) const;
  int AnyPercent() const { return percentX || percentY || percentWidth || percentHeight; }
  // The frame window moved: its normal placement becomes the values, per
  // cent where they were per cent. 1 when tracked, 0 when the window, its
  // parent or their rectangles cannot be read.
  int TrackMove(HWND frame);

 private:
  void Value(int which, LONG** value, int** percent);
  void Value(int which, const LONG** value, const int** percent) const;
};

}  // namespace folio::dochost
