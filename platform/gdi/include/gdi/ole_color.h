// OLE colours as controls receive them from containers and scripts: an RGB
// value (high byte 0), a system colour (high byte 0x80, the index in the
// low byte) or a palette entry form (high byte 1 or 2).
#pragma once

#include "com/ole.h"
#include "gdi/gdi_types.h"

// The COLORREF of an OLE colour; E_INVALIDARG for another high byte or a
// system colour index beyond the table (the result is then left alone).
HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE hpal, COLORREF* pcolorref);
