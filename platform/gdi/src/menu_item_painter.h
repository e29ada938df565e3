// A popup menu's item painted from what the window layer worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/control_paint.h"

namespace folio::gdi {

void PaintMenuItem(HDC dc, const folio::win::MenuItemPicture& picture);

}  // namespace folio::gdi
