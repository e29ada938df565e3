// The placeholder a design surface shows for the control: a rectangle over
// its bounds and "ATL 3.0 : LocalDB" centred on its middle.
#include "gdi/gdi.h"
#include "ldb.h"

namespace folio::localdb {

HRESULT CLocalDBControl::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds,
                              LPCRECTL, BOOL (*)(ULONG_PTR), ULONG_PTR) {
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
  const RECTL& r = *lprcBounds;
  const int saved = SaveDC(hdcDraw);
  Rectangle(hdcDraw, r.left, r.top, r.right, r.bottom);
  SetTextAlign(hdcDraw, TA_CENTER | TA_BASELINE);
  static constexpr char16_t kText[] = u"ATL 3.0 : LocalDB";
  TextOutW(hdcDraw, (r.left + r.right) / 2, (r.top + r.bottom) / 2, kText, static_cast<int>(std::size(kText) - 1));
  RestoreDC(hdcDraw, saved);
  return S_OK;
}

HRESULT CLocalDBControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) {
  if (ppColorSet) *ppColorSet = nullptr;
  return S_FALSE;
}

HRESULT CLocalDBControl::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) {
  if (pdwFreeze) *pdwFreeze = 0;
  return E_NOTIMPL;
}

HRESULT CLocalDBControl::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT CLocalDBControl::SetAdvise(DWORD, DWORD, IAdviseSink*) { return E_NOTIMPL; }

HRESULT CLocalDBControl::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
  if (pAspects) *pAspects = 0;
  if (pAdvf) *pAdvf = 0;
  if (ppAdvSink) *ppAdvSink = nullptr;
  return E_NOTIMPL;
}

HRESULT CLocalDBControl::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
  if (!lpsizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *lpsizel = Extent();
  return S_OK;
}

}  // namespace folio::localdb
