// The view of a control that shows its user nothing (a data set, a
// transaction, a local database, an image set, a binder): while the
// container runs the page (user mode) it draws nothing, even placed with a
// width and a height; in a designer it draws its design-time picture, the
// library's toolbox bitmap stretched over its rectangle unless the control
// draws one of its own.
//
//   class CThing final : public com::Object<..., com::Control<ThingClass>, common::DesignTimeView> {
//     using com::ControlCore::GetExtent;  // IOleObject's, beside the view's
//   };
//
// The mode is the container's ambient user mode (a container that does not
// say runs the page); the extent is the control's own (IOleObject).
#pragma once

#include "com/object.h"
#include "com/ole.h"
#include "core/windef.h"

namespace folio::common {

class DesignTimeView : public IViewObject2 {
 public:
  using folio_interfaces = com::Interfaces<IViewObject2>;

  // IViewObject, IViewObject2: the content aspect only.
  HRESULT Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
               LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL (*pfnContinue)(ULONG_PTR),
               ULONG_PTR dwContinue) override;
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) override;
  HRESULT Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) override;
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
  HRESULT GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
  HRESULT GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel) override;

 protected:
  ~DesignTimeView() = default;
  // The design-time picture; the toolbox bitmap unless overridden.
  virtual void DrawDesignPicture(HDC dc, const RECT& bounds);

 private:
  bool ViewInUserMode();
};

// The calling library's toolbox bitmap (resource 101) stretched over `bounds`.
void DrawToolboxBitmap(HDC dc, const RECT& bounds);

}  // namespace folio::common
