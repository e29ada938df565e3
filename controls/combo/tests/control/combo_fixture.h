// A page window with combo boxes made in place on it, and real data sets
// of the page to bind them to.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_page.h"
#include "test_support.h"
#include "win/win.h"
#include "wcombo.h"

namespace folio::combo::testing {

using com::ComPtr;
using com::testing::EventLog;
using core::Bstr;
using core::Variant;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }
inline Variant Str(std::u16string_view text) { return Variant(text); }
inline Variant Long(LONG value) { return Variant(value); }
inline Variant Bool(bool on) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

inline LRESULT CALLBACK ComboPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ComboPageProc;
    wc.lpszClassName = u"FolioComboTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioComboTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& combo : m_combos) {
      combo->Close(OLECLOSE_NOSAVE);
      combo->SetClientSite(nullptr);
    }
    m_combos.clear();
    m_sites.clear();
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    com::PumpMessages();
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioComboTestPage", nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // A combo box sited on the page (no window yet), its properties given.
  ComPtr<CDravoWCombo> Place(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto combo = com::Make<CDravoWCombo>();
    auto site = com::Make<com::testing::PlaceSite>(Variant(), true, nullptr, page.get());
    site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(combo->SetClientSite(site.get()), S_OK);
    m_combos.push_back(combo);
    m_sites.push_back(site);
    for (auto& [name, value] : props) EXPECT_EQ(Put(combo.get(), name, value), S_OK) << U8(name);
    return combo;
  }
  // Its window made at `place` on the page.
  void Show(CDravoWCombo* combo, RECT place = {0, 0, 200, 40}) {
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(combo->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                            m_page, &place),
              S_OK);
    ASSERT_TRUE(IsWindow(combo->ChildCombo()));
    Settle();
  }
  ComPtr<CDravoWCombo> Shown(std::initializer_list<std::pair<const char16_t*, Variant>> props,
                             RECT place = {0, 0, 200, 40}) {
    auto combo = Place(props);
    Show(combo.get(), place);
    return combo;
  }

  // A data set of the page under `id` with its columns and CSV rows.
  ComPtr<IDataSet> PageDataSet(const std::u16string& id, const std::u16string& header, const std::u16string& rows) {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    page->Add(id, ds.get());
    m_dataSets.push_back(ds);
    EXPECT_EQ(ds->SetDataHeader(Bstr(header).get()), S_OK);
    if (!rows.empty()) EXPECT_EQ(ds->ImportData(Bstr(rows).get()), S_OK);
    return ds;
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  static Variant Get(ICombo* combo, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(combo, Id(combo, name), &value), S_OK) << U8(name);
    return value;
  }
  static std::string Text(ICombo* combo, std::u16string_view name) { return U8(core::VariantToText(Get(combo, name))); }
  static HRESULT Put(ICombo* combo, std::u16string_view name, const Variant& value) {
    return com::PutProperty(combo, Id(combo, name), value);
  }
  static std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    Bstr value;
    ds->get_NameString(row, Bstr(column).get(), &value);
    return U8(value.view());
  }
  static LONG ErrorOf(CDravoWCombo* combo) {
    LONG code = 0;
    combo->get_ErrorCode(&code);
    return code;
  }
  static std::string ErrorText(CDravoWCombo* combo) {
    Bstr text;
    combo->get_ErrorMsg(&text);
    return U8(text.view());
  }
  // The main list's entries in order, "|" between them.
  static std::string ListEntries(CDravoWCombo* combo) {
    std::string out;
    HWND list = combo->MainList();
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char16_t text[256] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out += (i ? "|" : "") + U8(text);
    }
    return out;
  }
  static void Settle() { com::PumpMessages(); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  std::vector<ComPtr<CDravoWCombo>> m_combos;
  std::vector<ComPtr<com::testing::PlaceSite>> m_sites;
  std::vector<ComPtr<IDataSet>> m_dataSets;
  HWND m_page = nullptr;
  EventLog log;
};

// The combo box's events heard by a script "combo".
struct ComboEvents : com::testing::ConnectedRecorder {
  ComboEvents(CDravoWCombo* combo, EventLog* log)
      : ConnectedRecorder(combo, ComboEventsTable(), DIID__IComboEvents, "combo", log) {}
};

}  // namespace folio::combo::testing
