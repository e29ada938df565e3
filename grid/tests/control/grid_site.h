// A grid's page without the page host: the page's objects by element id
// and the grid's site on it (ambient code page, user mode and font; a
// window and a place for activation in place). Shared by the tests and the
// benchmark, so it uses no test framework.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_site.h"

namespace folio::grid::testing {

using com::ComPtr;
using core::Variant;
using com::testing::InvokeOnly;

// The page's objects by element id (ASCII case ignored, the first of an id
// wins), found as an item container finds them.
class Page final : public com::Object<IOleItemContainer> {
 public:
  void Add(std::u16string id, IUnknown* object) { m_elements.push_back({std::move(id), object}); }
  void Clear() { m_elements.clear(); }

  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    for (auto& e : m_elements)
      if (core::WcsIEqualAscii(e.id, item ? item : u"")) return e.object->QueryInterface(riid, ppv);
    return E_FAIL;
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return E_NOTIMPL; }

 private:
  struct Element {
    std::u16string id;
    ComPtr<IUnknown> object;
  };
  std::vector<Element> m_elements;
};

// The grid's place on the page: the ambient code page (VT_EMPTY: no
// answer), user mode and font (null: none).
class Site final : public com::Object<IOleClientSite, IOleInPlaceSite, InvokeOnly> {
 public:
  Site(Variant codePage, bool userMode, ComPtr<IDispatch> font, IOleContainer* page = nullptr)
      : m_codePage(std::move(codePage)), m_userMode(userMode), m_font(std::move(font)), m_page(page) {}
  void Leave() { m_page = nullptr; }
  // The page's window and the grid's place in it, for activation in place.
  void Place(HWND window, RECT place) {
    m_window = window;
    m_place = place;
  }

  // IOleInPlaceSite: in place only on a page window.
  HRESULT GetWindow(HWND* w) override {
    *w = m_window;
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return m_window ? S_OK : S_FALSE; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                           LPOLEINPLACEFRAMEINFO) override {
    *frame = nullptr;
    *doc = nullptr;
    *pos = *clip = m_place;
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT) override { return S_OK; }

  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override {
    *m = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return m_page ? m_page.CopyTo(c) : E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    switch (id) {
      case DISPID_AMBIENT_CODEPAGE:
        if (m_codePage.vt == VT_EMPTY) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &m_codePage);
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        result->boolVal = m_userMode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      case DISPID_AMBIENT_FONT:
        if (!m_font) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_DISPATCH;
        return m_font.CopyTo(&result->pdispVal);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  Variant m_codePage;
  bool m_userMode;
  ComPtr<IDispatch> m_font;
  ComPtr<IOleContainer> m_page;
  HWND m_window = nullptr;
  RECT m_place{};
};

}  // namespace folio::grid::testing
