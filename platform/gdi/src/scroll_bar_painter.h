// A standard scroll bar painted from what the window manager worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/paint.h"

namespace folio::gdi {

void PaintScrollBar(HDC dc, const folio::win::ScrollBarPaint& bar);

}  // namespace folio::gdi
