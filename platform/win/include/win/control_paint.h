// What the standard controls draw themselves (the edit its background and
// its lines), through the drawing layer when one is installed: without one
// nothing is drawn.
#pragma once

#include <memory>
#include <string_view>

#include "core/types.h"
#include "core/windef.h"

namespace folio::win {

class ControlPainter {
 public:
  virtual ~ControlPainter() = default;
  // A rectangle filled with a brush.
  virtual void FillControlRect(HDC dc, const RECT& rect, HBRUSH brush) = 0;
  // A line of text in a font at a point, with the DC's own text and
  // background colours, or with the colours given (selected text).
  virtual void DrawControlText(HDC dc, int x, int y, HFONT font, std::u16string_view text, const COLORREF* textColor,
                               const COLORREF* backColor) = 0;
};

void SetControlPainter(std::shared_ptr<ControlPainter> painter);
std::shared_ptr<ControlPainter> GetControlPainter();

}  // namespace folio::win
