// The colours a selected item of a list or a tree shows in: the highlight
// while its control has the focus; the 3D face with the window text while
// it has not and shows its selection all the same.
#pragma once

#include "gdi/gdi_types.h"
#include "gdi/syscolor.h"

namespace folio::gdi {

struct SelectionColors {
  COLORREF back;
  COLORREF text;
};

inline SelectionColors SelectionColorsFor(bool active) {
  return {GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_3DFACE),
          GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)};
}

}  // namespace folio::gdi
