// Blocks of cells and drags on the multi-row grid: the mouse block and its
// auto-scroll on the virtual clock, the keyboard block, what the block
// draws, and drags inside the grid, to another grid and from another
// program through the platform's drag loop.
#include <functional>
#include <string>
#include <vector>

#include "common/drag_objects.h"
#include "drag_play.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "mgrid_input_fixture.h"
#include "win/drag_drop.h"
#include "win/send.h"

namespace folio::mgrid {
namespace {

class MGridBlockTest : public MGridInputTest {
 protected:
  // Input played one step whenever the drag loop waits for more.
  void PlayDuringDrag(std::vector<std::function<void()>> steps) { m_player.Play(std::move(steps)); }
  static HRESULT DragText(const std::string& text) { return common::testing::DragText(text); }
  std::string BlockText() {
    long first = 0, last = 0;
    grid->GetBlockRows(first, last);
    common::CWideString left, right;
    grid->GetBlockColumns(left, right);
    if (!grid->Block().active) return "none";
    return core::Utf16ToUtf8(left.c_str() ? left.c_str() : u"") + ".." +
           core::Utf16ToUtf8(right.c_str() ? right.c_str() : u"") + " rows " + std::to_string(first) + ".." +
           std::to_string(last);
  }
  // The blends of one paint.
  Lines Blends() {
    HDC dc = gdi::CreateRecordingDC(400, 200);
    auto calls = std::make_shared<gdi::CallLog>();
    gdi::SetCallLog(dc, calls);
    grid->PaintGrid(dc, RECT{0, 0, 400, 200});
    DeleteDC(dc);
    Lines out;
    for (const gdi::LoggedCall& call : calls->Calls())
      if (call.name.rfind("AlphaBlend", 0) == 0) out.push_back(call.args);
    return out;
  }
  common::testing::DragPlayer m_player;
};

TEST_F(MGridBlockTest, AMouseBlockBelowTheGridScrollsByItsDistanceOnTheClock) {
  grid->put_DragDrop(2);
  Start(kBands, 400);
  win::MouseDown(win::MouseButton::Left, At(30, BandY(1, 0)));
  Run();
  win::MouseMoveTo(At(120, BandY(2, 1)));
  Run();
  ASSERT_EQ(grid->GetMouseMode(), CMGrid::kMouseBlock);
  win::MouseMoveTo(At(120, BandY(3, 1)));
  Run();
  EXPECT_EQ(BlockText(), "A..D rows 1..3");
  // 150 pixels below the grid: 50 rows at once, then every 100 ms.
  win::MouseMoveTo(At(120, 350));
  Run();
  EXPECT_EQ(grid->TopRow(), 51);
  Advance(99);
  EXPECT_EQ(grid->TopRow(), 51);
  Advance(1);
  EXPECT_EQ(grid->TopRow(), 101);
  long first = 0, last = 0;
  grid->GetBlockRows(first, last);
  EXPECT_EQ(last, grid->Rows().visibleRows.back()->row);
  // Just below: one row every 300 ms.
  win::MouseMoveTo(At(120, 205));
  Run();
  EXPECT_EQ(grid->TopRow(), 102);
  Advance(299);
  EXPECT_EQ(grid->TopRow(), 102);
  Advance(1);
  EXPECT_EQ(grid->TopRow(), 103);
  // Back inside: the scrolling stops, the release keeps the block.
  win::MouseMoveTo(At(120, BandY(1, 0)));
  Run();
  Advance(1000);
  EXPECT_EQ(grid->TopRow(), 103);
  win::MouseUp(win::MouseButton::Left, At(120, BandY(1, 0)));
  Run();
  EXPECT_EQ(grid->GetMouseMode(), CMGrid::kMouseIdle);
  EXPECT_EQ(BlockText(), "A..D rows 1..103");
  // A plain key ends it.
  Key(VK_DOWN);
  EXPECT_EQ(BlockText(), "none");
}

// The move that starts a mouse block also reaches to where the pointer is:
// a quick drag the grid hears as one move and the release marks the cells
// between the press and the release.
TEST_F(MGridBlockTest, TheFirstMoveOfAMouseBlockAlreadyGrowsIt) {
  grid->put_DragDrop(2);
  Start(kBands, 400);
  win::MouseDown(win::MouseButton::Left, At(30, BandY(1, 0)));
  Run();
  win::MouseMoveTo(At(120, BandY(3, 1)));
  Run();
  win::MouseUp(win::MouseButton::Left, At(120, BandY(3, 1)));
  Run();
  EXPECT_EQ(BlockText(), "A..D rows 1..3");
}

TEST_F(MGridBlockTest, ShiftWithTheNavigationKeysExtendsABlockFromTheCurrentCell) {
  grid->put_DragDrop(2);
  Start(kWide, 30);
  // S1 current, then the block grows right, down a page and back home.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"S1").get()), S_OK);
  log.clear();
  KeyWith(VK_SHIFT, VK_RIGHT);
  EXPECT_EQ(BlockText(), "S1..S2 rows 1..1");
  EXPECT_EQ(Position(), "S2:1");
  // The block keys fire no OnKeyDown of their own.
  EXPECT_EQ(Only(log, {"g.OnKeyDown(39"}), Lines{});
  KeyWith(VK_SHIFT, VK_END);
  EXPECT_EQ(BlockText(), "S1..S5 rows 1..1");
  EXPECT_GT(grid->Geometry().hScrollPos, 1);
  KeyWith(VK_SHIFT, VK_HOME);
  EXPECT_EQ(grid->Geometry().hScrollPos, 1);
  EXPECT_EQ(BlockText(), "F..S1 rows 1..1");
  const int page = grid->RowsPerPage();
  ASSERT_GT(page, 1);
  KeyWith(VK_SHIFT, VK_NEXT);
  EXPECT_EQ(BlockText(), "F..S1 rows 1.." + std::to_string(1 + page));
  // At the last row Page Down changes nothing more.
  for (int i = 0; i < 30 / page + 1; ++i) KeyWith(VK_SHIFT, VK_NEXT);
  EXPECT_EQ(BlockText(), "F..S1 rows 1..30");
  EXPECT_EQ(grid->Rows().visibleRows.back()->row, 30);
  KeyWith(VK_SHIFT, VK_NEXT);
  EXPECT_EQ(BlockText(), "F..S1 rows 1..30");
  EXPECT_EQ(Position(), "F:30");
  KeyWith(VK_SHIFT, VK_UP);
  EXPECT_EQ(BlockText(), "F..S1 rows 1..29");
}

TEST_F(MGridBlockTest, ABlockUnderTheFixedColumnsIsNotDrawn) {
  grid->put_DragDrop(2);
  Start(kWide, 5);
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"S1").get()), S_OK);
  KeyWith(VK_SHIFT, VK_DOWN);
  ASSERT_EQ(BlockText(), "S1..S1 rows 1..2");
  const RECT shown = grid->GetBlockRect();
  EXPECT_EQ(shown.left, 116);
  EXPECT_EQ(shown.right, 216);
  // The block's tint: rows 1 and 2 below the 20-pixel header.
  const auto tinted = [&] {
    for (const std::string& args : Blends())
      if (args.rfind("116,20,100,40", 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(tinted());
  ASSERT_NE(grid->ScrollRightStep(), 0);
  const RECT hidden = grid->GetBlockRect();
  EXPECT_TRUE(IsRectEmpty(&hidden));
  EXPECT_FALSE(tinted());
}

TEST_F(MGridBlockTest, ACellDraggedInsideTheGridDropsOnTheTargetColumn) {
  grid->put_DragDrop(1);
  Start(kBands, 3);
  // A:1 is [16,76) x [40,60); a press 1 pixel inside its left edge drags.
  PlayDuringDrag({[&] { win::MouseMoveTo(At(130, BandY(2, 1))); }, [&] { win::MouseMoveTo(At(132, BandY(2, 1))); },
                  [&] { win::MouseUp(win::MouseButton::Left, At(132, BandY(2, 1))); }});
  win::MouseDown(win::MouseButton::Left, At(17, 50));
  Run();
  EXPECT_EQ(Only(log, {"g.OnDrag", "g.OnDrop", "g.OnLButtonDown", "g.OnSel"}),
            (Lines{"g.OnDrag(A,1)", "g.OnDragging(A,1)", "g.OnDragging(D,2)", "g.OnDrop(D,2,ra)",
                   "g.OnLButtonDown(3,1,A,17,50)"}));
  EXPECT_EQ(grid->GetMouseMode(), CMGrid::kMouseIdle);
  EXPECT_EQ(Position(), "A:1");
}

TEST_F(MGridBlockTest, ThePageDecidesWhetherADragStartsAndWhereItMayDrop) {
  grid->put_DragDrop(1);
  Start(kBands, 3);
  // Exactly 3 pixels from the border is a plain press.
  Click(19, 50);
  EXPECT_EQ(Only(log, {"g.OnDrag"}), Lines{});
  Answer(event::kOnDrag, Variant(false));
  Click(17, 50);
  EXPECT_EQ(Only(log, {"g.OnDrag", "g.OnDrop"}), (Lines{"g.OnDrag(A,1)"}));
  EXPECT_TRUE(grid->Drag().images.empty());
  // Text of another program over a cell the page refuses: no drop.
  Answer(event::kOnDragging, Variant(false));
  // Another program's drag: the press went to it, outside the grid.
  win::MouseMoveTo(At(500, 250));
  win::MouseDown(win::MouseButton::Left, At(500, 250));
  Run();
  log.clear();
  PlayDuringDrag({[&] { win::MouseMoveTo(At(130, BandY(2, 1))); },
                  [&] { win::MouseUp(win::MouseButton::Left, At(130, BandY(2, 1))); }});
  EXPECT_EQ(DragText("outside"), DRAGDROP_S_CANCEL);
  Run();
  EXPECT_EQ(Only(log, {"g.OnDrag", "g.OnDrop"}), (Lines{"g.OnDragging(D,2)"}));
  EXPECT_EQ(grid->GetMouseMode(), CMGrid::kMouseIdle);
  // Accepted, the text arrives as the value.
  Answer(event::kOnDragging, Variant(true));
  // Another program's drag: the press went to it, outside the grid.
  win::MouseMoveTo(At(500, 250));
  win::MouseDown(win::MouseButton::Left, At(500, 250));
  Run();
  log.clear();
  PlayDuringDrag({[&] { win::MouseMoveTo(At(30, BandY(3, 0))); },
                  [&] { win::MouseUp(win::MouseButton::Left, At(30, BandY(3, 0))); }});
  EXPECT_EQ(DragText("outside"), DRAGDROP_S_DROP);
  Run();
  EXPECT_EQ(Only(log, {"g.OnDrag", "g.OnDrop"}), (Lines{"g.OnDragging(A,3)", "g.OnDrop(A,3,outside)"}));
}

TEST_F(MGridBlockTest, ACellDraggedToAnotherGridOfThePage) {
  grid->put_DragDrop(1);
  Start(kBands, 3);
  auto other = com::Make<CMGrid>();
  auto otherSite = com::Make<com::testing::InPlaceSite>(m_window, RECT{420, 0, 600, 200}, Variant(), page.get());
  ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IMGrid*>(other.get()), otherSite.get()), S_OK);
  other->put_ColumnInfo(core::Bstr(kBands).get());
  other->put_DragDrop(1);
  RECT place{420, 0, 600, 200};
  ASSERT_EQ(other->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, otherSite.get(), 0, m_window, &place), S_OK);
  other->put_DataID(core::Bstr(u"ds").get());
  EventLog otherLog;
  com::testing::ConnectedRecorder otherEvents(static_cast<IConnectionPointContainer*>(other.get()), MGridEventsTable(),
                                              DIID__IMGridEvents, "h", &otherLog);
  HWND otherWindow = nullptr;
  other->GetWindow(&otherWindow);
  const auto on = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(otherWindow, &p);
    return p;
  };
  PlayDuringDrag({[&] { win::MouseMoveTo(on(30, BandY(2, 0))); }, [&] { win::MouseMoveTo(on(31, BandY(2, 0))); },
                  [&] { win::MouseUp(win::MouseButton::Left, on(31, BandY(2, 0))); }});
  win::MouseDown(win::MouseButton::Left, At(17, 50));
  Run();
  EXPECT_EQ(Only(otherLog, {"h.OnDrag", "h.OnDrop"}), (Lines{"h.OnDragging(A,2)", "h.OnDrop(A,2,ra)"}));
  // The source's own drag left it: cancelled there, no drop of its own.
  EXPECT_EQ(Only(log, {"g.OnDrop"}), Lines{});
  other->Close(OLECLOSE_NOSAVE);
  other->SetClientSite(nullptr);
}

TEST_F(MGridBlockTest, TheDragTimerScrollsFasterEveryTick) {
  grid->put_DragDrop(1);
  Start(kBands, 100);
  // Outside text enters at a cell, then rests just above the grid's bottom.
  common::GRID_DROP_INFO info{};
  DWORD effect = 0;
  info.effect = &effect;
  POINT p = At(100, BandY(2, 0));
  info.x = p.x;
  info.y = p.y;
  SendMessageW(m_hwnd, common::WM_GRID_DRAGENTER, reinterpret_cast<WPARAM>(&info), 0);
  p = At(100, 190);
  info.x = p.x;
  info.y = p.y;
  SendMessageW(m_hwnd, common::WM_GRID_DRAGOVER, reinterpret_cast<WPARAM>(&info), 0);
  EXPECT_EQ(effect, 3u);
  std::vector<int> periods;
  long top = grid->TopRow();
  int waited = 0;
  for (int ms = 0; ms < 6000 && periods.size() < 11; ++ms) {
    Advance(1);
    ++waited;
    if (grid->TopRow() != top) {
      periods.push_back(waited);
      waited = 0;
      top = grid->TopRow();
    }
  }
  EXPECT_EQ(periods, (std::vector<int>{1010, 910, 810, 710, 610, 510, 410, 310, 210, 110, 10}));
  SendMessageW(m_hwnd, common::WM_GRID_DRAGLEAVE, 0, 0);
  Advance(100);
  EXPECT_EQ(grid->TopRow(), top);
  EXPECT_EQ(grid->GetMouseMode(), CMGrid::kMouseIdle);
}

}  // namespace
}  // namespace folio::mgrid
