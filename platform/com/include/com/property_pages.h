// Property pages: how a container shows the pages a control names and lets
// a person edit the control's persisted properties in them.
//
// A control lists its pages in its property map (each property may name
// the page that edits it, and a map may list a page alone) and answers
// ISpecifyPropertyPages with every page once, in map order. The verb
// OLEIVERB_PROPERTIES asks the control's site to show the frame
// (IOleControlSite::ShowPropertyFrame); when the site does not, the control
// opens the frame itself through OpenPropertyFrame.
//
// The frame (OleCreatePropertyFrame, win/property_frame.h) creates each page
// by CLSID, gives it its site (IPropertyPageSite) and the edited objects,
// activates it inside its own window, and asks it to Apply when the person
// presses OK or Apply. Pages are built on the window layer's page base
// (win/property_page.h).
#pragma once

#include <vector>

#include "com/ole.h"
#include "com/persist.h"
#include "core/guid.h"

// A counted array of GUIDs the callee allocates with the task allocator.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

// What a page tells its frame about itself. The texts come from the task
// allocator and are the frame's to free; the size is in pixels.
struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;
  SIZE size;
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

// IPropertyPageSite::OnStatusChange
inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

struct IPropertyPageSite : IUnknown {
  FOLIO_IID("B196B28C-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT OnStatusChange(DWORD dwFlags) = 0;
  virtual HRESULT GetLocaleID(LCID* pLocaleID) = 0;
  virtual HRESULT GetPageContainer(IUnknown** ppUnk) = 0;
  // S_OK when the frame took the message, S_FALSE otherwise.
  virtual HRESULT TranslateAccelerator(MSG* pMsg) = 0;

 protected:
  ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
  FOLIO_IID("B196B28D-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT SetPageSite(IPropertyPageSite* pPageSite) = 0;
  // Makes the page's window a child of hWndParent at pRect.
  virtual HRESULT Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) = 0;
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
  // The objects edited; SetObjects(0, nullptr) lets them go.
  virtual HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
  virtual HRESULT Show(UINT nCmdShow) = 0;
  virtual HRESULT Move(LPCRECT pRect) = 0;
  // S_OK when dirty, S_FALSE when clean.
  virtual HRESULT IsPageDirty() = 0;
  virtual HRESULT Apply() = 0;
  virtual HRESULT Help(LPCOLESTR pszHelpDir) = 0;
  virtual HRESULT TranslateAccelerator(MSG* pMsg) = 0;

 protected:
  ~IPropertyPage() = default;
};

struct IPropertyPage2 : IPropertyPage {
  FOLIO_IID("01E44665-24AC-101B-84ED-08002B2EC713");
  // Puts the focus on the control that edits the property; E_NOTIMPL when
  // the page does not edit it.
  virtual HRESULT EditProperty(DISPID dispID) = 0;

 protected:
  ~IPropertyPage2() = default;
};
FOLIO_INTERFACE_BASE(IPropertyPage2, IPropertyPage);

struct ISpecifyPropertyPages : IUnknown {
  FOLIO_IID("B196B28B-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetPages(CAUUID* pPages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

// OleCreatePropertyFrameIndirect's parameters.
struct OCPFIPARAMS {
  ULONG cbStructSize;
  HWND hWndOwner;
  int x;
  int y;
  LPCOLESTR lpszCaption;
  ULONG cObjects;
  IUnknown** lplpUnk;
  ULONG cPages;
  CLSID* lpPages;
  LCID lcid;
  DISPID dispidInitialProperty;
};
using LPOCPFIPARAMS = OCPFIPARAMS*;

namespace folio::com {

// The pages a property map names, each once, in map order.
std::vector<CLSID> PagesOf(const PropertyMap& map);

// Fills a CAUUID with the pages (task allocator).
HRESULT CopyPages(const std::vector<CLSID>& pages, CAUUID* out);

// The window layer installs the frame when it is loaded; a control without
// a site that shows frames opens it through here (E_NOTIMPL when no frame
// is installed).
using PropertyFrameOpener = HRESULT (*)(LPOCPFIPARAMS params);
void SetPropertyFrameOpener(PropertyFrameOpener opener);
HRESULT OpenPropertyFrame(LPOCPFIPARAMS params);

}  // namespace folio::com
