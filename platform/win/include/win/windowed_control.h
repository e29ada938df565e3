// The part of an ActiveX control that has a window of its own: in-place
// activation (IOleInPlaceObject, IOleInPlaceActiveObject), drawing through
// IViewObjectEx, and the control window with its message dispatch. A control
// derives from WindowedControl<Info> instead of com::Control<Info>:
//
//   class CMyGrid final : public folio::com::Object<folio::com::DispatchImpl<IMyGrid, MyTable>,
//                                                   folio::win::WindowedControl<MyClass>> {
//     HRESULT OnDraw(HDC dc, const RECT& bounds) override { ... }
//     bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT& result) override { ... }
//   };
//
// The container's DoVerb (OLEIVERB_INPLACEACTIVATE, _UIACTIVATE, _SHOW,
// _PRIMARY) makes the window as a child of the site's window at the place
// rectangle; IOleInPlaceObject::SetObjectRects moves it; InPlaceDeactivate
// (also reached through IOleObject::Close) destroys it.
//
// Every message of the window goes, in order, to
//   1. the framework: WM_PAINT draws through OnDraw and ends there;
//      WM_SETFOCUS and WM_MOUSEACTIVATE make the control UI-active (the site
//      is told it has the focus), WM_KILLFOCUS tells the site when the focus
//      leaves for a window outside the control; these three go on;
//   2. reflected notifications (the message + 0x2000 of WM_COMMAND,
//      WM_NOTIFY, the WM_CTLCOLOR... family and the other owner-drawn and
//      scroll notifications): the default procedure with 0x2000 taken off;
//   3. the control's ProcessWindowMessage;
// and what none of them handles to the default window procedure.
#pragma once

#include "com/control.h"
#include "com/ptr.h"
#include "win/window.h"

namespace folio::win {

// Reflected notifications come as the message plus this.
inline constexpr UINT kReflectedBase = 0x2000;

class WindowedControlCore : public com::ControlCore,
                            public IOleInPlaceObject,
                            public IOleInPlaceActiveObject,
                            public IViewObjectEx {
 public:
  using folio_interfaces = com::detail::Concat<com::ControlCore::folio_interfaces,
                                               com::Interfaces<IOleInPlaceObject, IOleInPlaceActiveObject,
                                                               IViewObjectEx>>::type;

  explicit WindowedControlCore(const com::ControlClass& cls);

  // IOleWindow
  HRESULT GetWindow(HWND* phwnd) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject: InPlaceDeactivate destroys the window and tells the
  // site; UIDeactivate tells the site the control is no longer UI-active.
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
  HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject: the control filters keys in
  // TranslateAccelerator (S_FALSE: not taken, the container dispatches it).
  HRESULT TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT EnableModeless(BOOL) override { return S_OK; }

  // IViewObject, IViewObject2, IViewObjectEx: Draw paints the content
  // aspect into the bounds through OnDraw.
  HRESULT Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
               LPCRECTL lprcBounds, LPCRECTL lprcWBounds, BOOL (*pfnContinue)(ULONG_PTR),
               ULONG_PTR dwContinue) override;
  HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
  // No view advise: containers learn of changes through the window.
  HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
  using com::ControlCore::GetExtent;
  HRESULT GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;
  HRESULT GetRect(DWORD, RECTL*) override { return E_NOTIMPL; }
  // Opaque with a solid background: the control fills what it draws.
  HRESULT GetViewStatus(DWORD* pdwStatus) override;
  HRESULT QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG lCloseHint,
                        DWORD* pHitResult) override;
  HRESULT QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG lCloseHint,
                       DWORD* pHitResult) override;
  HRESULT GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override { return E_NOTIMPL; }

  // The control window's procedure (the class "FolioControlWindow").
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  ~WindowedControlCore();

  // The control's drawing: on the window's paint DC with the client
  // rectangle, or on a container's DC with the bounds it gives.
  virtual HRESULT OnDraw(HDC dc, const RECT& bounds) = 0;
  // The control's own message table: true when it handled the message.
  virtual bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  // Styles of the window when it is made (WS_CHILD is always added).
  virtual DWORD WindowStyle() const { return WS_VISIBLE | WS_CLIPSIBLINGS; }
  virtual DWORD WindowExStyle() const { return 0; }

  HWND ControlWindow() const { return m_hwnd; }
  bool UIActive() const { return m_uiActive; }
  // Makes the control's window in `parent` at `rect` without a site (a
  // control that places itself, such as in a browser window it takes
  // over); null when it cannot be made or a window is there already.
  HWND CreateControlWindow(HWND parent, const RECT& rect);
  // Destroys the window while the control is whole, so that its WM_DESTROY
  // reaches the control's table: call it from the control's destructor.
  void DestroyControlWindow();
  // The control's view changed: the window is repainted.
  void FireViewChange();
  // Makes the control UI-active (the site is told once) and, unless the
  // window or one of its children has the focus, gives the window the
  // focus.
  HRESULT UIActivate();

  HRESULT InPlaceActivate(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect) override;

 private:
  LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void TellSiteFocus(bool gotFocus);

  HWND m_hwnd = nullptr;
  bool m_uiActive = false;
  com::ComPtr<IOleInPlaceSite> m_inPlaceSite;
};

template <const com::ControlClass& (*Info)()>
class WindowedControl : public WindowedControlCore {
 public:
  WindowedControl() : WindowedControlCore(Info()) {}

 protected:
  ~WindowedControl() = default;
};

}  // namespace folio::win
