// A tree view's rows painted from what the window layer worked out.
#pragma once

#include "gdi/gdi_types.h"
#include "win/tree_view_paint.h"

namespace folio::gdi {

void PaintTreeView(HDC dc, const folio::win::TreeViewPicture& picture);

}  // namespace folio::gdi
