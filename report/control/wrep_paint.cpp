// The report on its page: nothing while the page runs (it shows its pages
// in the preview and on paper); its toolbox picture in a designer.
#include "common/design_view.h"
#include "wrep.h"

namespace folio::report {

HRESULT CPaxelWRep::OnDraw(HDC dc, const RECT& bounds) {
  BOOL userMode = TRUE;
  if (SUCCEEDED(GetAmbientUserMode(&userMode)) && !userMode) common::DrawToolboxBitmap(dc, bounds);
  return S_OK;
}

}  // namespace folio::report
