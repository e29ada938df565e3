// A standard button painted from what the button control worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/control_paint.h"

namespace folio::gdi {

void PaintButton(HDC dc, const folio::win::ButtonPicture& picture);

}  // namespace folio::gdi
