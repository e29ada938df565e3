// A page window with radio groups made in place on it, and real data sets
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
#include "wradio.h"

namespace folio::radio::testing {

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

inline LRESULT CALLBACK RadioPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RadioPageProc;
    wc.lpszClassName = u"FolioRadioTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioRadioTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& radio : m_radios) {
      radio->Close(OLECLOSE_NOSAVE);
      radio->SetClientSite(nullptr);
    }
    m_radios.clear();
    m_sites.clear();
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    com::PumpMessages();
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioRadioTestPage", nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // A radio group sited on the page (no window yet), its properties given.
  ComPtr<CPaxelWRadio> Place(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto radio = com::Make<CPaxelWRadio>();
    auto site = com::Make<com::testing::PlaceSite>(Variant(), true, nullptr, page.get());
    site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(radio->SetClientSite(site.get()), S_OK);
    m_radios.push_back(radio);
    m_sites.push_back(site);
    for (auto& [name, value] : props) EXPECT_EQ(Put(radio.get(), name, value), S_OK) << U8(name);
    return radio;
  }
  // Its window made at `place` on the page.
  void Show(CPaxelWRadio* radio, RECT place = {0, 0, 200, 40}) {
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(radio->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                            m_page, &place),
              S_OK);
    ASSERT_TRUE(IsWindow(radio->Window()));
    Settle();
  }
  ComPtr<CPaxelWRadio> Shown(std::initializer_list<std::pair<const char16_t*, Variant>> props,
                             RECT place = {0, 0, 200, 40}) {
    auto radio = Place(props);
    Show(radio.get(), place);
    return radio;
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
  static Variant Get(IRadio* radio, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(radio, Id(radio, name), &value), S_OK) << U8(name);
    return value;
  }
  static std::string Text(IRadio* radio, std::u16string_view name) { return U8(core::VariantToText(Get(radio, name))); }
  static HRESULT Put(IRadio* radio, std::u16string_view name, const Variant& value) {
    return com::PutProperty(radio, Id(radio, name), value);
  }
  static std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    Bstr value;
    ds->get_NameString(row, Bstr(column).get(), &value);
    return U8(value.view());
  }
  static LONG ErrorOf(CPaxelWRadio* radio) {
    LONG code = 0;
    radio->get_ErrorCode(&code);
    return code;
  }
  static std::string ErrorText(CPaxelWRadio* radio) {
    Bstr text;
    radio->get_ErrorMsg(&text);
    return U8(text.view());
  }
  // The item labels in order.
  static std::string Labels(CPaxelWRadio* radio) {
    std::string out;
    for (const auto& item : radio->Items()) out += (out.empty() ? "" : ",") + item->Text() + (item->Disabled() ? "-" : "");
    return out;
  }
  // A press and release on button n, every other one at another point so
  // that two presses in a row are not a double click.
  void Click(CPaxelWRadio* radio, LONG n) {
    HWND button = radio->Buttons()[static_cast<size_t>(n - 1)]->m_hWnd;
    RECT rect{};
    GetWindowRect(button, &rect);
    const int x = (m_clicks++ % 2) ? rect.right - 8 : rect.left + 8;
    win::MouseClick(win::MouseButton::Left, POINT{x, (rect.top + rect.bottom) / 2});
    Settle();
  }
  static void Key(CPaxelWRadio* radio, WPARAM vk, HRESULT expected = S_FALSE) {
    MSG msg{};
    msg.hwnd = radio->Window();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    EXPECT_EQ(radio->TranslateAccelerator(&msg), expected);
    Settle();
  }
  static void Settle() { com::PumpMessages(); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  std::vector<ComPtr<CPaxelWRadio>> m_radios;
  std::vector<ComPtr<com::testing::PlaceSite>> m_sites;
  std::vector<ComPtr<IDataSet>> m_dataSets;
  HWND m_page = nullptr;
  int m_clicks = 0;
  EventLog log;
};

// The radio group's events heard by a script "radio".
struct RadioEvents : com::testing::ConnectedRecorder {
  RadioEvents(CPaxelWRadio* radio, EventLog* log)
      : ConnectedRecorder(radio, RadioEventsTable(), DIID__IRadioEvents, "radio", log) {}
};

}  // namespace folio::radio::testing
