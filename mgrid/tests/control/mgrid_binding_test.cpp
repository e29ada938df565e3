// The multi-row grid bound to the real data set on a page in-process: a load
// in chunks, following the data set's current row and ignoring the grid's
// own echo, deleted rows with ViewDeletedRow both ways, and the data set's
// references balanced once the grid is gone.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "com/com.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "fake_imageset.h"
#include "in_place_site.h"
#include "mgrid.h"
#include "test_page.h"
#include "test_support.h"

namespace folio::mgrid {
namespace {

using com::ComPtr;
using core::Variant;

constexpr const char16_t* kTwoColumns =
    u"<L><COLUMN id=\"A\"><HEADER left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"B\"><HEADER left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"50\" right=\"90\" top=\"0\" bottom=\"20\"/></COLUMN></L>";

std::string DataSetServer() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MGridBindingTest : public ::testing::Test {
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

TEST_F(MGridBindingTest, AChunkedLoadPlacesTheCurrentCellWithItsFirstChunk) {
  grid->put_DataID(core::Bstr(u"ds").get());
  EXPECT_EQ(grid->BoundDataSet(), ds.get());
  ASSERT_TRUE(MakeWindow());
  const int perPage = grid->RowsPerPage();
  ASSERT_GT(perPage, 2);
  ASSERT_LT(perPage, 20);

  grid->OnLoadStarted(1);
  EXPECT_TRUE(grid->Loading());
  const int readings = grid->ColumnInfoReadings();
  grid->OnLayoutChanged(1, 2);  // no rebuild during a load
  EXPECT_EQ(grid->ColumnInfoReadings(), readings);

  Load(3, 2);
  grid->OnLoadProcess(1, 3);
  EXPECT_EQ(GridRow(), 2);
  EXPECT_EQ(Shown(), "1..3");
  Load(40, 2);
  grid->OnLoadProcess(1, 43);
  EXPECT_EQ(grid->Rows().Tree().NodeCount(), 43);
  EXPECT_EQ(Shown(), "1..3");  // later chunks only add rows
  EXPECT_EQ(grid->Rows().Tree().VisibleCount(), 43);
  grid->OnLoadCompleted(1, 43);
  EXPECT_FALSE(grid->Loading());
  EXPECT_EQ(grid->ColumnInfoReadings(), readings + 1);
  EXPECT_EQ(GridRow(), 2);
  EXPECT_EQ(Shown(), "1.." + std::to_string(perPage + 1));

  // The data set's row position is followed; a far row lands mid-page.
  ds->put_RowPosition(30);
  EXPECT_EQ(GridRow(), 30);
  const auto& shown = grid->Rows().visibleRows;
  EXPECT_EQ(shown.back()->row, 30 + (perPage + 1) / 2);
  EXPECT_EQ(grid->TopRow(), shown.front()->row);
  // The grid's own writes come back as an echo it ignores.
  grid->Rows().suppressRowPosEcho = true;
  ds->put_RowPosition(5);
  grid->Rows().suppressRowPosEcho = false;
  EXPECT_EQ(GridRow(), 30);
  // The grid never refuses a move.
  VARIANT_BOOL answer = VARIANT_FALSE;
  grid->CanRowPosChange(1, 7, &answer);
  EXPECT_EQ(answer, VARIANT_TRUE);
}

TEST_F(MGridBindingTest, DeletedRowsWithViewDeletedRowBothWays) {
  for (int i = 0; i < 6; ++i) ds->AddRow();
  ds->ResetStatus();
  grid->put_DataID(core::Bstr(u"ds").get());
  ASSERT_TRUE(MakeWindow());
  ds->put_RowPosition(2);
  ASSERT_EQ(grid->Rows().nodeCount, 6);
  // Kept in view: the row stays counted and the rows stay as they are.
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_TRUE), S_OK);
  ds->DeleteRow(3);
  EXPECT_EQ(grid->Rows().nodeCount, 6);
  EXPECT_EQ(grid->Rows().Tree().NodeCount(), 6);
  // Out of view: the grid's rows shrink with the data set's.
  ASSERT_EQ(ds->put_ViewDeletedRow(VARIANT_FALSE), S_OK);
  ds->put_RowPosition(1);
  ds->DeleteRow(1);
  LONG count = 0;
  ds->get_CountRow(&count);
  EXPECT_EQ(grid->Rows().nodeCount, count);
  EXPECT_EQ(grid->Rows().Tree().NodeCount(), count);
  LONG position = 0;
  ds->get_RowPosition(&position);
  EXPECT_EQ(GridRow(), position);
  // An inserted row is appended to the plain rows and becomes current.
  ds->InsertRow(2);
  EXPECT_EQ(grid->Rows().nodeCount, count + 1);
  EXPECT_EQ(GridRow(), 2);
}

TEST_F(MGridBindingTest, ReferencesAreBalancedAtRelease) {
  ds->AddRef();
  const ULONG before = ds->Release();
  grid->put_DataID(core::Bstr(u"ds").get());
  ASSERT_TRUE(MakeWindow());
  ds->AddRef();
  EXPECT_GT(ds->Release(), before);
  // A case-only change does not bind again; an id on no element unbinds.
  grid->put_DataID(core::Bstr(u"DS").get());
  EXPECT_EQ(grid->BoundDataSet(), ds.get());
  grid->put_DataID(core::Bstr(u"nothing").get());
  EXPECT_EQ(grid->BoundDataSet(), nullptr);
  ds->AddRef();
  EXPECT_EQ(ds->Release(), before);
  grid->put_DataID(core::Bstr(u"ds").get());
  grid->Close(OLECLOSE_NOSAVE);
  grid->SetClientSite(nullptr);
  grid = nullptr;
  com::PumpMessages();
  ds->AddRef();
  EXPECT_EQ(ds->Release(), before);
}

TEST_F(MGridBindingTest, AnImageSetLoadErrorLetsGoAndALaterIdBindsAgain) {
  ComPtr<common::testing::FakeImageSet> images = com::Make<common::testing::FakeImageSet>();
  page->Add(u"pics", static_cast<IImageSet*>(images.get()));
  grid->put_DataID(core::Bstr(u"ds").get());
  grid->put_ImageDataID(core::Bstr(u"pics").get());
  ASSERT_TRUE(MakeWindow());
  ASSERT_EQ(images->sinks.size(), 1u);
  EXPECT_EQ(grid->BoundImageSet(), static_cast<IImageSet*>(images.get()));
  // The image set's load start and end reach the grid's load handlers.
  images->Notify([](IImageSetNotify* sink) { sink->OnLoadStarted(); });
  EXPECT_TRUE(grid->Loading());
  images->Notify([](IImageSetNotify* sink) { sink->OnLoadError(); });
  EXPECT_FALSE(grid->Loading());
  EXPECT_EQ(grid->BoundImageSet(), nullptr);
  EXPECT_EQ(grid->ImageSink(), nullptr);
  com::PumpMessages();
  EXPECT_TRUE(images->sinks.empty());
  // A later id binds with a new sink.
  grid->put_ImageDataID(core::Bstr(u"").get());
  grid->put_ImageDataID(core::Bstr(u"pics").get());
  EXPECT_EQ(images->sinks.size(), 1u);
  EXPECT_EQ(grid->BoundImageSet(), static_cast<IImageSet*>(images.get()));
  grid->Close(OLECLOSE_NOSAVE);
  grid->SetClientSite(nullptr);
  grid = nullptr;
  EXPECT_TRUE(images->sinks.empty());
}

}  // namespace
}  // namespace folio::mgrid
