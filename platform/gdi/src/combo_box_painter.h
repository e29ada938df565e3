// A combo box painted from what the window layer worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/control_paint.h"

namespace folio::gdi {

void PaintComboBox(HDC dc, const folio::win::ComboBoxPicture& picture);

}  // namespace folio::gdi
