// A page window for grids with windows of their own: grids made in place
// at a rectangle of it, with their properties given before the window is
// made, and a data set of the page with rows of A (text) and B (number).
#pragma once

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "grid_events.h"
#include "grid_fixture.h"
#include "win/win.h"

namespace folio::grid::testing {

inline LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class GridWindowTest : public GridTest {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioGridTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioGridTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    for (auto& grid : m_placed) grid->Close(OLECLOSE_NOSAVE);
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    GridTest::TearDown();
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioGridTestPage", nullptr);
  }
  // A grid of two 100-pixel columns, its properties given before its
  // window is made at `place`.
  ComPtr<CPaxelWGrid> Show(RECT place, std::initializer_list<std::pair<const char16_t*, Variant>> props = {},
                           const char16_t* format = u"<C> id=A, width=100 </C><C> id=B, width=100 </C>") {
    auto grid = Place(1252);
    Put(grid.get(), u"Format", Str(format));
    for (auto& [name, value] : props) EXPECT_EQ(Put(grid.get(), name, value), S_OK) << U8(name);
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(grid->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()),
                           0, m_page, &place),
              S_OK);
    EXPECT_TRUE(IsWindow(grid->Window()));
    return grid;
  }
  // A data set on the page with `rows` rows of A and B.
  ComPtr<IDataSet> Rows(int rows) {
    std::u16string data;
    for (int i = 1; i <= rows; ++i)
      data += u"\"r" + core::Utf8ToUtf16(std::to_string(i)) + u"\"," + core::Utf8ToUtf16(std::to_string(i * 10)) +
              u"\r\n";
    return PageDataSet(u"ds", u"A:str(5),B:int", data);
  }
  // A data set of the page under `id` with its columns and CSV rows; with
  // a subtotal expression, a subtotal row follows each group of it.
  ComPtr<IDataSet> PageDataSet(const std::u16string& id, const std::u16string& header, const std::u16string& rows,
                               const char16_t* subsumExpr = nullptr) {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    page->Add(id, ds.get());
    m_dataSets.push_back(ds);
    if (subsumExpr) EXPECT_EQ(ds->put_SubsumExpr(Bstr(subsumExpr)), S_OK);
    EXPECT_EQ(ds->SetDataHeader(Bstr(header).get()), S_OK);
    EXPECT_EQ(ds->ImportData(Bstr(rows).get()), S_OK);
    return ds;
  }
  static void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  HWND m_page = nullptr;
  std::vector<ComPtr<IDataSet>> m_dataSets;
  EventLog log;
};

// The drawing calls of one paint of the grid onto a recording DC of its
// size, through its view object as a container draws it.
inline std::shared_ptr<gdi::CallLog> RecordPaint(CPaxelWGrid* grid, int width, int height) {
  HDC dc = gdi::CreateRecordingDC(width, height);
  auto calls = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, calls);
  ComPtr<IViewObject> view;
  EXPECT_EQ(grid->QueryInterface(IViewObject::iid, view.put_void()), S_OK);
  RECTL bounds{0, 0, width, height};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0), S_OK);
  DeleteDC(dc);
  return calls;
}

// The bands of a grid painted into a window call log, in screen order: "H"
// the header (its first 20 pixels), "R" body rows, "S" a summary row from
// `summaryTop` on.
inline std::string PaintedBands(const gdi::CallLog& log, int summaryTop) {
  std::string bands;
  for (const gdi::LoggedCall& call : log.Calls()) {
    const char band = call.bounds.top < 20 ? 'H' : call.bounds.top >= summaryTop ? 'S' : 'R';
    if (call.bounds.bottom > call.bounds.top && bands.find(band) == std::string::npos) bands += band;
  }
  std::sort(bands.begin(), bands.end(),
            [](char a, char b) { return std::string("HRS").find(a) < std::string("HRS").find(b); });
  return bands;
}

inline std::string WindowTestDataSetPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

class GridWindowWithDataTest : public GridWindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(WindowTestDataSetPath()), S_OK);
    GridWindowTest::SetUp();
  }
  void TearDown() override {
    GridWindowTest::TearDown();
    EXPECT_EQ(com::UnregisterServerLibrary(WindowTestDataSetPath()), S_OK);
  }
};

}  // namespace folio::grid::testing
