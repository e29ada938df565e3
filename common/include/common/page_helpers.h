// What the property pages of the visual controls share besides their base
// (win::PropertyPageImpl, which also writes their properties): the colour
// chooser with the module's custom colours, the colour text of a chosen
// colour and the brush of a swatch.
#pragma once

#include <optional>
#include <string>

#include "core/types.h"
#include "core/unknown.h"
#include "core/windef.h"

namespace folio::common {

// The colour chooser of a page: full open, from `start`, with the 16 custom
// colours the library keeps for its life (each control's library has its
// own). The chosen colour, or nothing when the user cancelled.
std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start);
// The same over a table of 16 custom colours the caller keeps (a library
// whose pages keep one table per kind of page).
std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start, COLORREF (&customColors)[16]);

// Writes "#RRGGBB" of a colour into a dialog item; colours above 0xFFFFFF
// are not written.
void SetDlgItemColorText(HWND dialog, int item, COLORREF color);

// The brush a page answers WM_CTLCOLORSTATIC with for a swatch: one at a
// time, the previous one deleted when the next is made.
class SwatchBrush {
 public:
  SwatchBrush() = default;
  SwatchBrush(const SwatchBrush&) = delete;
  SwatchBrush& operator=(const SwatchBrush&) = delete;
  ~SwatchBrush();
  HBRUSH Make(COLORREF color);

 private:
  HBRUSH m_brush = nullptr;
};

}  // namespace folio::common
