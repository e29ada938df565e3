// Hosting a control in a window of one's own, as a component hosts the
// WebBrowser control in its frame windows: AtlAxAttachControl makes a host
// object for the window (the control's client, in-place and control site),
// activates the control in place over the window's whole client area and
// keeps it that size while the window is resized; the host goes when the
// window is destroyed. AtlAxGetHost finds the host of a window.
//
// The host answers what a browser asks of the one that hosts it:
// IDocHostUIHandler::GetExternal gives the object set by
// IAxWinHostWindow::SetExternalDispatch (the hosted page's window.external),
// IAxWinAmbientDispatch keeps the ambient properties (AllowContextMenu),
// and its IServiceProvider passes questions on to the site of the window's
// own control, when the window belongs to one.
#pragma once

#include "com/ole.h"
#include "core/unknown.h"
#include "core/variant.h"

struct IAxWinHostWindow : IUnknown {
  FOLIO_IID("B6EA2050-048A-11D1-82B9-00C04FB1625D");
  // Creating controls by name is not offered: components create them and
  // attach them.
  virtual HRESULT AttachControl(IUnknown* pControl, HWND hWnd) = 0;
  virtual HRESULT QueryControl(REFIID riid, void** ppvObject) = 0;
  // The object hosted pages get as window.external (null: none).
  virtual HRESULT SetExternalDispatch(IDispatch* pDisp) = 0;

 protected:
  ~IAxWinHostWindow() = default;
};

struct IAxWinAmbientDispatch : IDispatch {
  FOLIO_IID("B6EA2051-048A-11D1-82B9-00C04FB1625D");
  virtual HRESULT put_AllowContextMenu(VARIANT_BOOL bAllowContextMenu) = 0;
  virtual HRESULT get_AllowContextMenu(VARIANT_BOOL* pbAllowContextMenu) = 0;
  virtual HRESULT put_UserMode(VARIANT_BOOL bUserMode) = 0;
  virtual HRESULT get_UserMode(VARIANT_BOOL* pbUserMode) = 0;

 protected:
  ~IAxWinAmbientDispatch() = default;
};

// What a hosted browser asks of its host about the page's user interface.
struct IDocHostUIHandler : IUnknown {
  FOLIO_IID("BD3F23C0-D43E-11CF-893B-00AA00BDCE1A");
  // S_OK: the host showed (or suppressed) the menu; S_FALSE: the browser
  // shows its own.
  virtual HRESULT ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved) = 0;
  virtual HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) = 0;
  // The page's window.external (null and S_FALSE when there is none).
  virtual HRESULT GetExternal(IDispatch** ppDispatch) = 0;

 protected:
  ~IDocHostUIHandler() = default;
};

// The page window of a document in a browser, asked for by QueryService
// (the service is named by the window's interface).
inline constexpr GUID SID_SHTMLWindow = folio::core::MakeGuid("332C4427-26CB-11D0-B483-00C04FD90119");

// Hosts `control` in `hWnd` (see above). `ppUnkContainer`, when given,
// receives the host object. A window already hosting a control has it
// replaced.
HRESULT AtlAxAttachControl(IUnknown* control, HWND hWnd, IUnknown** ppUnkContainer);
// The host object of a window that AtlAxAttachControl hosts a control in.
HRESULT AtlAxGetHost(HWND h, IUnknown** pp);
// The control hosted in a window.
HRESULT AtlAxGetControl(HWND h, IUnknown** pp);
