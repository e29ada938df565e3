// A page in-process for the multi-row grid: the real data set under the
// id "ds", a page window, an in-place site and the grid activated on it.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "com/com.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "in_place_site.h"
#include "mgrid.h"
#include "test_page.h"
#include "test_support.h"

namespace folio::mgrid {

using com::ComPtr;
using core::Variant;

inline constexpr const char16_t* kTwoColumns =
    u"<L><COLUMN id=\"A\"><HEADER left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"B\"><HEADER left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/></COLUMN></L>";

inline std::string DataSetServer() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

inline LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MGridPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetServer()), S_OK);
    ASSERT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    ASSERT_EQ(ds->SetDataHeader(core::Bstr(u"A:str(10),B:int").get()), S_OK);
    page->Add(u"ds", ds.get());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioMGridBindingPage";
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, u"FolioMGridBindingPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr,
                               nullptr, nullptr, nullptr);
    site = com::Make<com::testing::InPlaceSite>(m_window, RECT{0, 0, 400, 200}, Variant(), page.get());
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IMGrid*>(grid.get()), site.get()), S_OK);
    grid->put_ColumnInfo(core::Bstr(kTwoColumns).get());
  }
  void TearDown() override {
    if (grid) {
      grid->Close(OLECLOSE_NOSAVE);
      grid->SetClientSite(nullptr);
      grid = nullptr;
    }
    site = nullptr;
    page->Clear();
    ds = nullptr;
    DestroyWindow(m_window);
    UnregisterClassW(u"FolioMGridBindingPage", nullptr);
    com::PumpMessages();
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetServer()), S_OK);
  }
  HWND MakeWindow() {
    RECT place{0, 0, 400, 200};
    EXPECT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_window, &place), S_OK);
    HWND hwnd = nullptr;
    grid->GetWindow(&hwnd);
    return hwnd;
  }
  // Rows appended while the grid does not listen, as a load brings them.
  void Load(int rows, long position) {
    grid->Rows().suppressRowPosEcho = true;
    for (int i = 0; i < rows; ++i) ds->AddRow();
    ds->put_RowPosition(position);
    grid->Rows().suppressRowPosEcho = false;
  }
  long GridRow() {
    LONG row = 0;
    grid->get_RowPosition(&row);
    return row;
  }
  std::string Shown() {
    const auto& rows = grid->Rows().visibleRows;
    return rows.empty() ? "" : std::to_string(rows.front()->row) + ".." + std::to_string(rows.back()->row);
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  HWND m_window = nullptr;
  ComPtr<IDataSet> ds;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  ComPtr<com::testing::InPlaceSite> site;
  ComPtr<CMGrid> grid = com::Make<CMGrid>();
};

}  // namespace folio::mgrid
