// A tab control painted from what the window layer worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/control_paint.h"

namespace folio::gdi {

void PaintTabStrip(HDC dc, const folio::win::TabStripPicture& picture);

}  // namespace folio::gdi
