#include "common/design_view.h"

#include "com/dispatch.h"
#include "com/ptr.h"
#include "core/variant.h"
#include "gdi/gdi.h"
#include "win/module.h"
#include "win/resource.h"

namespace folio::common {

HRESULT DesignTimeView::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds,
                             LPCRECTL, BOOL (*)(ULONG_PTR), ULONG_PTR) {
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
  if (ViewInUserMode()) return S_OK;
  const RECTL& r = *lprcBounds;
  DrawDesignPicture(hdcDraw, RECT{r.left, r.top, r.right, r.bottom});
  return S_OK;
}

HRESULT DesignTimeView::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) {
  if (ppColorSet) *ppColorSet = nullptr;
  return S_FALSE;
}

HRESULT DesignTimeView::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) {
  if (pdwFreeze) *pdwFreeze = 0;
  return E_NOTIMPL;
}

HRESULT DesignTimeView::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
  if (pAspects) *pAspects = 0;
  if (pAdvf) *pAdvf = 0;
  if (ppAdvSink) *ppAdvSink = nullptr;
  return E_NOTIMPL;
}

HRESULT DesignTimeView::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) {
  if (!lpsizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  com::ComPtr<IOleObject> object;
  if (FAILED(QueryInterface(IOleObject::iid, object.put_void())) || !object) return E_FAIL;
  return object->GetExtent(DVASPECT_CONTENT, lpsizel);
}

bool DesignTimeView::ViewInUserMode() {
  com::ComPtr<IOleObject> object;
  com::ComPtr<IOleClientSite> site;
  if (FAILED(QueryInterface(IOleObject::iid, object.put_void())) || !object ||
      FAILED(object->GetClientSite(site.put())) || !site)
    return true;
  auto ambient = site.As<IDispatch>();
  core::Variant mode;
  if (!ambient || FAILED(com::GetProperty(ambient.get(), DISPID_AMBIENT_USERMODE, &mode)) ||
      FAILED(mode.ChangeType(VT_BOOL)))
    return true;
  return mode.boolVal != VARIANT_FALSE;
}

void DesignTimeView::DrawDesignPicture(HDC dc, const RECT& bounds) { DrawToolboxBitmap(dc, bounds); }

void DrawToolboxBitmap(HDC dc, const RECT& bounds) {
  HBITMAP bitmap = LoadBitmapW(win::ThisModule(), MAKEINTRESOURCEW(101));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  StretchBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, memory, 0, 0,
             info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace folio::common
