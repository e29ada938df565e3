// A page window with windowed controls made in place on it, and real data
// sets of the page to bind them to: the fixture of a control's tests.
//
//   class RadioTest : public common::testing::PlacedControlsTest<CPaxelWRadio, IRadio> {
//    protected:
//     RadioTest() : PlacedControlsTest(u"FolioRadioTestPage", {600, 400}) {}
//   };
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_page.h"
#include "test_site.h"
#include "test_support.h"
#include "win/win.h"

namespace folio::common::testing {

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }
inline core::Variant Str(std::u16string_view text) { return core::Variant(text); }
inline core::Variant Long(LONG value) { return core::Variant(value); }

inline LRESULT CALLBACK PlacedControlsPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

// `Control` is the control's class, `Face` the dispatch interface its
// properties are read and written through.
template <class Control, class Face>
class PlacedControlsTest : public ::testing::Test {
 protected:
  using Props = std::initializer_list<std::pair<const char16_t*, core::Variant>>;

  // The page window's class name and size.
  PlacedControlsTest(const char16_t* pageClass, SIZE pageSize) : m_pageClass(pageClass), m_pageSize(pageSize) {}

  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlacedControlsPageProc;
    wc.lpszClassName = m_pageClass;
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, m_pageClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, m_pageSize.cx, m_pageSize.cy, nullptr,
                             nullptr, nullptr, nullptr);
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
    UnregisterClassW(m_pageClass, nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // A control sited on the page (no window yet) under a site of that code
  // page and mode, its properties given.
  com::ComPtr<Control> PlaceControl(Props props, core::Variant codePage, bool userMode) {
    auto control = com::Make<Control>();
    auto site = com::Make<com::testing::PlaceSite>(std::move(codePage), userMode, nullptr, page.get());
    site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(control->SetClientSite(site.get()), S_OK);
    m_controls.push_back(control);
    m_sites.push_back(site);
    for (auto& [name, value] : props) EXPECT_EQ(Put(control.get(), name, value), S_OK) << U8(name);
    return control;
  }
  // The last placed control's window made at `place` on the page.
  void ActivateInPlace(Control* control, RECT place) {
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                              m_page, &place),
              S_OK);
  }

  // A data set of the page under `id` with its columns and CSV rows.
  com::ComPtr<IDataSet> PageDataSet(const std::u16string& id, const std::u16string& header, const std::u16string& rows) {
    com::ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    page->Add(id, ds.get());
    m_dataSets.push_back(ds);
    EXPECT_EQ(ds->SetDataHeader(core::Bstr(header).get()), S_OK);
    if (!rows.empty()) EXPECT_EQ(ds->ImportData(core::Bstr(rows).get()), S_OK);
    return ds;
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  static core::Variant Get(Face* control, std::u16string_view name) {
    core::Variant value;
    EXPECT_EQ(com::GetProperty(control, Id(control, name), &value), S_OK) << U8(name);
    return value;
  }
  static HRESULT Put(Face* control, std::u16string_view name, const core::Variant& value) {
    return com::PutProperty(control, Id(control, name), value);
  }
  static void Settle() { com::PumpMessages(); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  com::ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  std::vector<com::ComPtr<Control>> m_controls;
  std::vector<com::ComPtr<com::testing::PlaceSite>> m_sites;
  std::vector<com::ComPtr<IDataSet>> m_dataSets;
  HWND m_page = nullptr;
  com::testing::EventLog log;

 private:
  const char16_t* m_pageClass;
  SIZE m_pageSize;
};

}  // namespace folio::common::testing
