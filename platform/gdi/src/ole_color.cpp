#include "gdi/ole_color.h"

#include "core/hresult.h"
#include "win/metrics.h"

HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE, COLORREF* pcolorref) {
  const BYTE kind = static_cast<BYTE>(clr >> 24);
  COLORREF color;
  switch (kind) {
    case 0x00: color = clr; break;
    case 0x01:
    case 0x02: color = clr & 0x00FFFFFF; break;
    case 0x80: {
      const UINT index = clr & 0xFFFF;
      if (index > COLOR_MENUBAR) return E_INVALIDARG;
      color = GetSysColor(static_cast<int>(index));
      break;
    }
    default: return E_INVALIDARG;
  }
  if (pcolorref) *pcolorref = color;
  return S_OK;
}
