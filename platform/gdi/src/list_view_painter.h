// A list view's header and rows painted from what the window layer worked
// out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/list_view_paint.h"

namespace folio::gdi {

void PaintListView(HDC dc, const folio::win::ListViewPicture& picture);

}  // namespace folio::gdi
