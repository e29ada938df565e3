// The grid's answers to its data set's notifications without a grid: kept
// sums read again after a changed value and a deleted row; the current row
// following the data set's position with the rows it leaves and reaches
// repainted and scrolled into view; a load's first progress laying the grid
// out and later ones only moving the scroll bar; the image update waiting
// for the data set's first row.
#include "grid/cells/data_follower.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/wtext.h"
#include "fake_cell_host.h"
#include "fake_dataset.h"
#include "grid/cells/grid_summaries.h"

namespace folio::grid {
namespace {

using common::testing::FakeDataSet;
using core::Variant;
using Log = std::vector<std::string>;

// The grid as the follower sees it, logging what it is asked to do; its
// summaries are real ones over the model.
class FollowedGrid final : public DataFollowHost, public GridScrollHost, public RowMarks {
 public:
  FollowedGrid(CGridModel& model, CellHost& cells) : model(model), summaries(model, cells) {
    scroller.Layout().fullRows = 4;
    scroller.Layout().partialRows = 5;
  }

  bool RedrawOn() const override { return redraw; }
  SelectionModes FollowModes() const override { return modes; }
  std::u16string_view FormatText() const override { return u""; }
  LONG GetRowPosition() const override { return position; }
  bool PointerPressed() const override { return pressed; }
  bool ScrollRows(int delta, bool, bool) override {
    Add("scroll " + std::to_string(delta));
    scroller.SetTopRow(scroller.TopRow() + delta);
    return true;
  }
  void SetVScrollInfo(bool) override { Add("scroll bar"); }
  void RepaintAll(bool) override { Add("repaint all"); }
  void RepaintRows(bool, int first, int count) override {
    Add("repaint " + std::to_string(first) + "+" + std::to_string(count));
  }
  void WithRedrawHeld(const std::function<void()>& body) override {
    const bool kept = redraw;
    redraw = false;
    body();
    redraw = kept;
  }
  void RefreshLayout(bool bringCurrentIntoView) override { Add(bringCurrentIntoView ? "layout, current" : "layout"); }
  void ReadSortColumn() override { Add("sort mark"); }
  void CountPendingKeyColumns() override { Add("key columns"); }
  void ReloadColumnPictures() override { Add("pictures"); }
  void ReloadCellPicture(int row, int dataColumn) override {
    Add("picture " + std::to_string(row) + "," + std::to_string(dataColumn));
  }
  void FireColumnPosChanged() override { Add("OnColumnPosChanged"); }

  // ---- GridScrollHost: the scroller here keeps where the view stands ----
  GridViewState ViewSettings() const override { return {}; }
  HWND Window() const override { return nullptr; }
  bool ScrollShowsCurrentWhole() const override { return false; }
  bool SuspendEdit() override { return false; }
  void ResumeEdit() override {}
  core::Variant FireEvent(DISPID, std::initializer_list<core::Variant>) override { return {}; }

  // ---- RowMarks: the marked rows ----
  LONG GetRowMark(int row) const override { return row == marked ? 1 : 0; }
  HRESULT SetRowMark(int row, LONG mark) override {
    if (mark)
      marked = row;
    else if (row == marked)
      marked = -1;
    return S_OK;
  }
  HRESULT MarkRows(int, int) override { return E_NOTIMPL; }
  HRESULT ClearAllMarks() override { return marked = -1, S_OK; }
  LONG GetRowCount() const override { return rowsInData; }

  void Add(std::string entry) { log.push_back(std::move(entry)); }
  Log Take() { return std::exchange(log, {}); }

  CGridModel& model;
  GridSummaries summaries;
  GridSelection selection{*this};
  SelectionModes modes;
  bool redraw = true;
  bool pressed = false;
  int rowsInData = 20;
  LONG position = -1;
  int marked = -1;
  Log log;
  GridScroller scroller{model, *this};
};

class DataSetFollowerTest : public ::testing::Test {
 protected:
  DataSetFollowerTest() {
    data->AddColumn(u"N", 2);
    for (int n : {10, 20, 12}) data->AppendRow({Variant(n)});
    cells.dataSet = data.get();
    model.SetDataSet(data.get());
    model.ParseFormat(u"<C> id=N, sum=@sum </C>");
    model.BindColumnsToDataSet();
  }
  std::string Sum() { return core::Utf16ToUtf8(grid.summaries.Text(0, 0).text); }
  // The data set moves to `row`; what the grid does about it.
  Log MoveTo(int row) {
    grid.position = row;
    follower.RowPositionChanged(row + 1);
    return grid.Take();
  }

  com::ComPtr<FakeDataSet> data = com::Make<FakeDataSet>();
  testing::FakeCellHost cells;
  CGridModel model;
  FollowedGrid grid{model, cells};
  DataSetFollower follower{model, grid.scroller, grid.selection, grid.summaries, grid};
};

TEST_F(DataSetFollowerTest, ASumStaysCurrentAfterAChangedValueAndADeletedRow) {
  EXPECT_EQ(Sum(), "42");
  data->rows[1].values[0] = Variant(25);
  follower.ColumnChanged(DataSetFollower::kDataSetSink, 2, 1);
  EXPECT_EQ(Sum(), "47");
  EXPECT_EQ(grid.Take(), (Log{"picture 1,1", "repaint all"}));
  // A move of the current row is no change of the data: the sum is kept.
  data->rows[0].values[0] = Variant(0);
  MoveTo(1);
  EXPECT_EQ(Sum(), "47");
  data->rows.erase(data->rows.begin() + 2);
  follower.RowDeleted();
  EXPECT_EQ(Sum(), "25");
  EXPECT_EQ(grid.Take(), Log{"layout"});
  // With Redraw off the sums are still forgotten, nothing is repainted.
  grid.redraw = false;
  data->rows.erase(data->rows.begin() + 1);
  follower.RowDeleted();
  EXPECT_EQ(Sum(), "0");
  EXPECT_EQ(grid.Take(), Log{});
}

TEST_F(DataSetFollowerTest, TheCurrentRowFollowsThePositionRepaintingWhatItLeavesAndReaches) {
  grid.scroller.SetCurrentRow(1);
  // Within the rows shown: the row left and the row reached.
  EXPECT_EQ(MoveTo(2), (Log{"repaint 1+1", "repaint 2+1"}));
  EXPECT_EQ(grid.scroller.CurrentRow(), 2);
  EXPECT_EQ(grid.scroller.RowCount(), 20);
  EXPECT_EQ(grid.marked, 2);
  // Past the rows that fit whole: scrolled so that it is the last of them.
  EXPECT_EQ(MoveTo(6), (Log{"repaint 2+1", "scroll 3", "scroll bar"}));
  EXPECT_EQ(grid.scroller.TopRow(), 3);
  // Above the top: scrolled to the top; the same row again does nothing.
  EXPECT_EQ(MoveTo(0), (Log{"repaint 3+1", "scroll -3", "scroll bar"}));
  EXPECT_EQ(MoveTo(0), Log{});
  // A block shrinks to the new current cell; dragged rows keep their marks
  // while the pointer is pressed.
  grid.modes.blockSelect = grid.modes.multiRowSelect = true;
  grid.selection.Block() = CellBlock{0, 0, 0, 2};
  grid.pressed = true;
  EXPECT_EQ(MoveTo(1), (Log{"repaint all", "repaint 1+1"}));
  EXPECT_TRUE(grid.selection.Block().IsSingleCell());
  EXPECT_EQ(grid.selection.Block().startRow, 1);
  EXPECT_EQ(grid.marked, 0);
  grid.pressed = false;
  EXPECT_EQ(MoveTo(2), (Log{"repaint all", "repaint 2+1"}));
  EXPECT_EQ(grid.marked, 2);
  // With Redraw off the grid does not follow.
  grid.redraw = false;
  EXPECT_EQ(MoveTo(3), Log{});
  EXPECT_EQ(grid.scroller.CurrentRow(), 2);
}

TEST_F(DataSetFollowerTest, ALoadLaysOutOnceItsRowsComeAndThenMovesOnlyTheScrollBar) {
  grid.scroller.SetTopRow(7);
  follower.LoadStarted();
  EXPECT_EQ(grid.scroller.TopRow(), 0);
  EXPECT_EQ(grid.Take(), Log{"layout"});
  // No rows yet: each progress lays out.
  follower.LoadProgress(0);
  EXPECT_EQ(grid.Take(), Log{"layout"});
  grid.scroller.SetRowCount(10);
  follower.LoadProgress(50);
  follower.LoadProgress(80);
  EXPECT_EQ(grid.scroller.RowCount(), 80);
  EXPECT_EQ(grid.Take(), (Log{"scroll bar", "layout", "scroll bar"}));
  // While it loads, a layout change waits for the end; with Redraw off so
  // does progress.
  follower.LayoutChanged();
  grid.redraw = false;
  follower.LoadProgress(90);
  EXPECT_EQ(grid.scroller.RowCount(), 80);
  grid.redraw = true;
  EXPECT_EQ(grid.Take(), Log{});
  model.sortColumn = 3;
  follower.LoadCompleted(DataSetFollower::kDataSetSink);
  EXPECT_EQ(model.sortColumn, -1);
  EXPECT_EQ(grid.Take(), (Log{"sort mark", "pictures", "layout", "key columns"}));
  EXPECT_FALSE(follower.SourcesLoaded());
  follower.LoadCompleted(DataSetFollower::kImageSetSink);
  EXPECT_TRUE(follower.SourcesLoaded());
  EXPECT_EQ(grid.Take(), (Log{"sort mark", "pictures", "layout"}));
  follower.LayoutChanged();
  EXPECT_EQ(grid.Take(), Log{"layout"});
  follower.DataSetBound();
  EXPECT_FALSE(follower.SourcesLoaded());
}

// The page's image update waits for the data set's first row after a load;
// asked before, it comes with the next inserted row.
TEST_F(DataSetFollowerTest, TheImageUpdateWaitsForTheFirstRow) {
  follower.RequestImageUpdate();
  EXPECT_EQ(grid.Take(), Log{});
  grid.scroller.SetRowCount(3);
  follower.RowInserted(DataSetFollower::kDataSetSink);
  EXPECT_EQ(grid.Take(), (Log{"pictures", "layout", "layout, current"}));
  grid.scroller.SetCurrentRow(0);
  grid.position = 0;
  follower.RowPositionChanged(0);
  follower.RequestImageUpdate();
  EXPECT_EQ(grid.Take(), (Log{"pictures", "layout"}));
  // Once done, an inserted row is only laid out.
  follower.RowInserted(DataSetFollower::kDataSetSink);
  EXPECT_EQ(grid.Take(), Log{"layout, current"});
}

}  // namespace
}  // namespace folio::grid
