// The site of one control on the page: its client site (container = the
// page's document, moniker = the page's URL), its ambient properties, its
// in-place site (the page's window and the place the OBJECT gives it in
// it) and control site, and the page's services.
#pragma once

#include <functional>
#include <string>

#include "com/object.h"
#include "com/ole.h"
#include "html/dom.h"

namespace folio::host {

class ControlSite final : public folio::com::Object<IOleClientSite, IOleInPlaceSite, IOleControlSite, IDispatch,
                                                    IServiceProvider> {
 public:
  // `window` is the page's window (null: the page has none).
  ControlSite(folio::com::ComPtr<html::Document> document, folio::com::ComPtr<html::Element> element, HWND window,
              RECT place);

  // The page went: the site lets go of it.
  void Detach();
  const RECT& Place() const { return m_place; }
  // The colours the control shows in: the background it stands on and its
  // text colour as the page is laid out (black on white before).
  html::PageView::Colors AmbientColors() const;
  // Told when the control becomes UI-active (the page offers it keys first).
  void SetOnUIActivate(std::function<void()> handler) { m_onUIActivate = std::move(handler); }
  // Told when the control took the focus (OnFocus(TRUE)); without a
  // handler the document's active element follows the control's focus.
  void SetOnFocus(std::function<void()> handler) { m_onFocus = std::move(handler); }
  // The control active in place, told of its new place when it asks for one.
  void SetInPlaceObject(IOleInPlaceObject* object) { m_inPlace = object; }
  // The page puts the control at `place` (the page window's pixels): kept
  // for its window context, and told to the control once it is active in
  // place.
  void PlaceAt(const RECT& place);
  // Told when the control asks for a new place itself (OnPosRectChange);
  // without a handler it is put where it asks.
  void SetOnPosRectChange(std::function<void(const RECT&)> handler) { m_onPosRectChange = std::move(handler); }

  // IOleClientSite
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
  HRESULT GetContainer(IOleContainer** ppContainer) override;
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow: the page's window.
  HRESULT GetWindow(HWND* phwnd) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT CanInPlaceActivate() override { return m_document ? S_OK : S_FALSE; }
  HRESULT OnInPlaceActivate() override;
  HRESULT OnUIActivate() override {
    if (m_onUIActivate) m_onUIActivate();
    return S_OK;
  }
  HRESULT GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                           LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
  HRESULT Scroll(SIZE) override { return S_FALSE; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override;
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT lprcPosRect) override;

  // IOleControlSite
  HRESULT OnControlInfoChanged() override { return S_OK; }
  HRESULT LockInPlaceActive(BOOL) override { return S_OK; }
  HRESULT GetExtendedControl(IDispatch** ppDisp) override;
  HRESULT TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override;
  HRESULT TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT OnFocus(BOOL fGotFocus) override;
  // The frame of the control's property pages, owned by the page's window,
  // captioned with the element's id.
  HRESULT ShowPropertyFrame() override;

  // IDispatch: the ambient properties, by DISPID.
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IServiceProvider: the page's (its bind host, its security manager).
  HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

 private:
  folio::com::ComPtr<html::Document> m_document;
  folio::com::ComPtr<html::Element> m_element;
  folio::com::ComPtr<IDispatch> m_font;
  folio::com::ComPtr<IOleInPlaceObject> m_inPlace;
  HWND m_window;
  RECT m_place;
  bool m_inPlaceActive = false;
  std::function<void()> m_onUIActivate;
  std::function<void()> m_onFocus;
  std::function<void(const RECT&)> m_onPosRectChange;
};

}  // namespace folio::host
