// The multi-row grid bound to the real data set on a page in-process: a load
// in chunks, following the data set's current row and ignoring the grid's
// own echo, deleted rows with ViewDeletedRow both ways, and the data set's
// references balanced once the grid is gone.
#include "fake_imageset.h"
#include "mgrid_page_fixture.h"

namespace folio::mgrid {
namespace {

class MGridBindingTest : public MGridPageFixture {};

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
  // Later chunks add rows; the vertical bar they bring narrows the window
  // and the page fills from its first row. The current cell stays.
  EXPECT_EQ(Shown(), "1.." + std::to_string(grid->RowsPerPage() + 1));
  EXPECT_EQ(GridRow(), 2);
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
