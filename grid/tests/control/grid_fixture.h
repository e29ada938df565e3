// A page without the page host, for driving QvGrid in-process: the grid made
// in this program, sited by a client site that answers the ambient code
// page, user mode and font; properties read and written by name through
// IDispatch as a script does; a property bag that records what is saved.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/ole_font.h"
#include "test_site.h"
#include "test_support.h"
#include "wgrid.h"

namespace folio::grid::testing {

using com::ComPtr;
using core::Bstr;
using core::Variant;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

inline Variant CodePage(ULONG cp) {
  Variant v;
  v.vt = VT_UI4;
  v.ulVal = cp;
  return v;
}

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

// A font as a page gives it.
inline ComPtr<IDispatch> MakeFont(const char16_t* face, int points, SHORT charset) {
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.lpstrName = const_cast<LPOLESTR>(face);
  desc.cySize.int64 = points * 10000LL;
  desc.sWeight = 400;
  desc.sCharset = charset;
  ComPtr<IDispatch> font;
  EXPECT_EQ(OleCreateFontIndirect(&desc, IFontDisp::iid, font.put_void()), S_OK);
  return font;
}

using com::testing::RecordingBag;

class GridTest : public ::testing::Test {
 protected:
  // A grid sited on the page, of the code page.
  ComPtr<CPaxelWGrid> Place(ULONG codePage = 949, ComPtr<IDispatch> font = nullptr, bool userMode = true) {
    auto grid = com::Make<CPaxelWGrid>();
    auto site = com::Make<Site>(CodePage(codePage), userMode, std::move(font), page.get());
    EXPECT_EQ(grid->SetClientSite(site.get()), S_OK);
    m_placed.push_back(grid);
    m_sites.push_back(site);
    return grid;
  }
  void TearDown() override {
    // Controls and their page hold each other; the page lets go first.
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& grid : m_placed) grid->SetClientSite(nullptr);
    m_placed.clear();
    m_sites.clear();
    com::PumpMessages();
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  // A property read and written by name, as a script does.
  static Variant Get(IGrid* grid, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(grid, Id(grid, name), &value), S_OK) << U8(name);
    return value;
  }
  static Variant Get(IGrid* grid, std::u16string_view name, std::initializer_list<Variant> index) {
    Variant value;
    com::DispArgs args(index);
    EXPECT_EQ(com::GetProperty(grid, Id(grid, name), &value, &args), S_OK) << U8(name);
    return value;
  }
  static HRESULT Put(IGrid* grid, std::u16string_view name, const Variant& value) {
    return com::PutProperty(grid, Id(grid, name), value);
  }
  static HRESULT Put(IGrid* grid, std::u16string_view name, std::initializer_list<Variant> index,
                     const Variant& value) {
    com::DispArgs args(index);
    return com::PutProperty(grid, Id(grid, name), value, &args);
  }
  static std::string Text(const Variant& v) { return U8(core::VariantToText(v)); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<Page> page = com::Make<Page>();
  std::vector<ComPtr<CPaxelWGrid>> m_placed;
  std::vector<ComPtr<Site>> m_sites;
};

// VARIANT_BOOL and other small values as a script hands them over.
inline Variant Bool(SHORT raw) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = raw;
  return v;
}
inline Variant Long(LONG value) { return Variant(value); }
inline Variant Str(std::u16string_view text) { return Variant(text); }

}  // namespace folio::grid::testing
