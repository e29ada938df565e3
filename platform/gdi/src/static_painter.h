// A static control and a window's border painted from what the window
// layer worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/control_paint.h"

namespace folio::gdi {

void PaintStatic(HDC dc, const folio::win::StaticPicture& picture);
void PaintFrame(HDC dc, const folio::win::FramePicture& picture);

}  // namespace folio::gdi
