// A page window with controls of one kind made in place on it, and real
// data sets of the page to bind them to: what the tests of the list and
// input controls share.
//
//   class ComboTest : public folio::common::testing::PlacedControlTest<CDravoWCombo, ICombo> {};
//   auto combo = Shown({{u"CBData", Str(u"01^Apple")}});
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_page.h"
#include "test_support.h"
#include "win/win.h"

namespace folio::common::testing {

using com::ComPtr;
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

inline LRESULT CALLBACK PlacedControlPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The data set's library, as the test build names it (QVDATASET_LIBRARY).
inline std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

template <class Control, class Interface>
class PlacedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlacedControlPageProc;
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, kPageClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& control : m_controls) {
      control->Close(OLECLOSE_NOSAVE);
      control->SetClientSite(nullptr);
    }
    m_controls.clear();
    m_sites.clear();
    for (auto& ds : m_dataSets) ds.template As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    com::PumpMessages();
    DestroyWindow(m_page);
    UnregisterClassW(kPageClass, nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // A control sited on the page (no window yet), its properties given.
  ComPtr<Control> Place(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto control = com::Make<Control>();
    auto site = com::Make<com::testing::PlaceSite>(Variant(), true, nullptr, page.get());
    site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(control->SetClientSite(site.get()), S_OK);
    m_controls.push_back(control);
    m_sites.push_back(site);
    for (auto& [name, value] : props) EXPECT_EQ(Put(control.get(), name, value), S_OK) << U8(name);
    return control;
  }
  // Its window made at `place` on the page.
  void Show(Control* control, RECT place = {0, 0, 200, 40}) {
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                              m_page, &place),
              S_OK);
    ASSERT_TRUE(IsWindow(control->Window()));
    Settle();
  }
  ComPtr<Control> Shown(std::initializer_list<std::pair<const char16_t*, Variant>> props, RECT place = {0, 0, 200, 40}) {
    auto control = Place(props);
    Show(control.get(), place);
    return control;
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
  static Variant Get(Interface* control, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(control, Id(control, name), &value), S_OK) << U8(name);
    return value;
  }
  static std::string Text(Interface* control, std::u16string_view name) {
    return U8(core::VariantToText(Get(control, name)));
  }
  static HRESULT Put(Interface* control, std::u16string_view name, const Variant& value) {
    return com::PutProperty(control, Id(control, name), value);
  }
  static std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    Bstr value;
    ds->get_NameString(row, Bstr(column).get(), &value);
    return U8(value.view());
  }
  static LONG ErrorOf(Control* control) {
    LONG code = 0;
    control->get_ErrorCode(&code);
    return code;
  }
  static std::string ErrorText(Control* control) {
    Bstr text;
    control->get_ErrorMsg(&text);
    return U8(text.view());
  }
  static void Settle() { com::PumpMessages(); }

  static constexpr const char16_t* kPageClass = u"FolioPlacedControlTestPage";
  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  std::vector<ComPtr<Control>> m_controls;
  std::vector<ComPtr<com::testing::PlaceSite>> m_sites;
  std::vector<ComPtr<IDataSet>> m_dataSets;
  HWND m_page = nullptr;
  com::testing::EventLog log;
};

}  // namespace folio::common::testing
