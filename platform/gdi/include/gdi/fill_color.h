// A rectangle filled with a solid colour, the fill every painter needs:
// through a brush made and deleted for the call.
#pragma once

#include "gdi/gdi_types.h"

namespace folio::gdi {

void FillColor(HDC dc, const RECT& rect, COLORREF color);

}  // namespace folio::gdi
