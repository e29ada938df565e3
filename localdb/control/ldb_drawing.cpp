// The placeholder a design surface shows for the control: a rectangle over
// its bounds and "ATL 3.0 : LocalDB" centred on its middle.
#include "gdi/gdi.h"
#include "ldb.h"

namespace folio::localdb {

void CLocalDBControl::DrawDesignPicture(HDC dc, const RECT& r) {
  const int saved = SaveDC(dc);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  static constexpr char16_t kText[] = u"ATL 3.0 : LocalDB";
  TextOutW(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2, kText, static_cast<int>(std::size(kText) - 1));
  RestoreDC(dc, saved);
}

}  // namespace folio::localdb
