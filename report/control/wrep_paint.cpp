// The report on its page: its picture, stretched over its rectangle.
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "report/report_resource.h"
#include "win/module.h"
#include "win/resource.h"
#include "wrep.h"

namespace folio::report {

HRESULT CPaxelWRep::OnDraw(HDC dc, const RECT& bounds) {
  HBITMAP picture = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(IDB_REPORT_TOOLBOX));
  if (!picture) return S_OK;
  BITMAP size{};
  GetObjectW(picture, sizeof size, &size);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  StretchBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, source, 0, 0,
             size.bmWidth, size.bmHeight, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
  return S_OK;
}

}  // namespace folio::report
