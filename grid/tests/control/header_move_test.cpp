// Columns and header groups moved by their headers: dragged with a picture
// of their header cells to a line among their neighbours, or moved by the
// head-move button's list; played as a user does and read as the column
// order, the groups' ranges and the event log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/imagelist.h"
#include "gdi/window_dc.h"
#include "grid/input/cell_editors.h"
#include "input_fixture.h"

namespace folio::grid::testing {
namespace {

std::string Order(const CPaxelWGrid& grid) {
  std::string ids;
  for (int c = 0; c < grid.Model().columns.GetCount(); ++c) ids += U8(grid.Model().columns.GetAt(c)->id);
  return ids;
}
std::string Range(const CGridHeaderGroup* g) { return std::to_string(g->firstcolumn) + ".." + std::to_string(g->lastcolumn); }
std::vector<std::string> Texts(const std::vector<std::u16string>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(U8(i));
  return out;
}

class GridHeaderMoveTest : public GridInputTest {
 protected:
  // A press, a first small move that starts the drag, then the moves.
  void DragThrough(POINT from, const std::vector<POINT>& through) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseDown(win::MouseButton::Left, At(from.x, from.y));
    Run();
    win::MouseMoveTo(At(from.x + 3, from.y));
    Run();
    for (POINT p : through) {
      win::MouseMoveTo(At(p.x, p.y));
      Run();
    }
  }
  void Release(POINT at) {
    win::MouseUp(win::MouseButton::Left, At(at.x, at.y));
    Run();
  }
  // The first item of the list the head-move button opened, clicked.
  void ChooseListItem(int index) {
    HWND list = m_grid->ListWindow();
    ASSERT_TRUE(list && IsWindowVisible(list));
    RECT r{};
    GetClientRect(list, &r);
    POINT p{10, index * m_grid->DropList().rowHeight + m_grid->DropList().rowHeight / 2};
    ClientToScreen(list, &p);
    win::MouseClick(win::MouseButton::Left, p);
    Run();
  }
};

// A (16-66), the level-1 group X1 of B (66-116) and C (116-166), D
// (166-216); the level-1 band is y 0-20, the titles 20-40.
constexpr char16_t kTwoLevels[] =
    u"<C> id=A, width=50 </C> <X> id=X1, name=Top <C> id=B, width=50 </C> <C> id=C, width=50 </C> </X>"
    u"<C> id=D, width=50 </C>";

TEST_F(GridHeaderMoveTest, AGroupDraggedPastAColumnMovesWholeAndReports) {
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DragDropEnable", Bool(-1)}}, kTwoLevels));
  ASSERT_EQ(grid->Layout().headerHeight, 40);
  DragThrough({90, 5}, {{150, 5}, {200, 5}});
  // The picture of X1's header cells, 100 wide, from the level-1 band down.
  POINT at{}, hotspot{};
  HIMAGELIST image = ImageList_GetDragImage(&at, &hotspot);
  ASSERT_TRUE(image);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image, &cx, &cy);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 40);
  // The line where X1 would land, D's right edge, above the image (which
  // the window shows too, from 2 pixels down).
  auto surface = gdi::WindowSurface(grid->Window());
  POINT origin{0, 0};
  ClientToScreen(grid->Window(), &origin);
  RECT page{};
  GetWindowRect(GetAncestor(grid->Window(), GA_ROOT), &page);
  auto pixel = [&](int x, int y) { return surface->Pixel(origin.x - page.left + x, origin.y - page.top + y); };
  EXPECT_EQ(pixel(215, 1), RGB(0, 0, 255));
  // The image: X1's cells from (66, 0), pressed at 66 + 24, shown with the
  // pointer at 200 from (178, 2); its left edge is drawn over D's title.
  EXPECT_EQ(pixel(178, 12), pixel(66, 10));
  EXPECT_NE(pixel(178, 12), pixel(183, 12));
  // Past D's middle: X1 goes after D.
  Release({200, 5});
  EXPECT_FALSE(ImageList_GetDragImage(nullptr, nullptr));
  EXPECT_EQ(Order(*grid), "ADBC");
  EXPECT_EQ(Range(grid->Model().topGroups.GetAt(0)), "2..3");
  EXPECT_EQ(Only(log, "g.OnColIndexChanged("), (std::vector<std::string>{"g.OnColIndexChanged(1,4)"}));
  EXPECT_TRUE(Only(log, "g.OnSort(").empty());
}

TEST_F(GridHeaderMoveTest, ADragLandsOnlyAmongItsNeighbours) {
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DragDropEnable", Bool(-1)}}, kTwoLevels));
  struct Case {
    const char* what;
    POINT from;
    std::vector<POINT> through;
    POINT release;
    const char* order;
    std::vector<std::string> events;
  } cases[] = {
      // C's title moves inside X1: before B (left half of B).
      {"C before B", {130, 30}, {{80, 30}}, {80, 30}, "ACBD", {"g.OnColIndexChanged(2,1)"}},
      // Over A, outside X1: C (now 66-116) stays.
      {"C over A", {90, 30}, {{30, 30}}, {30, 30}, "ACBD", {"g.OnColIndexChanged(1,1)"}},
      // Released more than 20 pixels below the header: nothing moves.
      {"dropped in the rows", {30, 30}, {{200, 30}, {200, 90}}, {200, 90}, "ACBD", {}},
      // Right of the columns the target stays; A after X1 lands before D.
      {"A after X1", {30, 30}, {{150, 30}, {260, 30}}, {260, 30}, "CBAD", {"g.OnColIndexChanged(0,3)"}},
  };
  for (const Case& c : cases) {
    log.clear();
    DragThrough(c.from, c.through);
    Release(c.release);
    EXPECT_EQ(Order(*grid), c.order) << c.what;
    EXPECT_EQ(Only(log, "g.OnColIndexChanged("), c.events) << c.what;
  }
  // Beyond the client the drag is cancelled at once.
  log.clear();
  DragThrough({30, 30}, {{150, 30}, {320, 30}});
  EXPECT_FALSE(ImageList_GetDragImage(nullptr, nullptr));
  Release({150, 30});
  EXPECT_EQ(Order(*grid), "CBAD");
  EXPECT_TRUE(Only(log, "g.OnColIndexChanged(").empty());
}

// The unit dragged is the one pressed, however far the pointer has gone by
// the first move the grid hears (a quick flick reports one move, already
// over another unit).
TEST_F(GridHeaderMoveTest, TheUnitPressedIsDraggedHoweverFarTheFirstMove) {
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DragDropEnable", Bool(-1)}}, kTwoLevels));
  m_clock->Advance(std::chrono::milliseconds(1000));
  win::MouseDown(win::MouseButton::Left, At(30, 30));
  Run();
  win::MouseMoveTo(At(200, 30));
  Run();
  POINT at{}, hotspot{};
  HIMAGELIST image = ImageList_GetDragImage(&at, &hotspot);
  ASSERT_TRUE(image);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image, &cx, &cy);
  EXPECT_EQ(cx, 50);  // A's title, not X1's cells nor D's
  EXPECT_EQ(hotspot.x, 30 - 16 - 2);
  // Past D's middle: A goes after D.
  Release({200, 30});
  EXPECT_EQ(Order(*grid), "BCDA");
  EXPECT_EQ(Only(log, "g.OnColIndexChanged("), (std::vector<std::string>{"g.OnColIndexChanged(0,4)"}));
}

TEST_F(GridHeaderMoveTest, ThePageMarkFollowsThePointerWithDragDropImg) {
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"DragDropEnable", Bool(-1)}, {u"DragDropImg", Long(1)}},
                          kTwoLevels));
  DragThrough({30, 30}, {{60, 30}});
  POINT at{}, hotspot{};
  HIMAGELIST image = ImageList_GetDragImage(&at, &hotspot);
  ASSERT_TRUE(image);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_EQ(hotspot.x, -2);
  EXPECT_EQ(at.x, 60);  // no frame: window and client coordinates agree
  Release({60, 30});
}

// A, the level-1 group X1 (the level-2 group G1 of B, C, D; then E), F;
// every column 60 wide: A 16-76, B 76-136, C 136-196, D 196-256, E
// 256-316, F 316-376. Bands: level-1 0-20, level-2 20-40, titles 40-60.
constexpr char16_t kThreeLevels[] =
    u"<C> id=A, name=A, width=60 </C>"
    u"<X> id=X1, name=Top <G> id=G1, name=Mid <C> id=B, name=Bee, width=60 </C> <C> id=C, name=Cee, width=60 </C>"
    u"<C> id=D, name=Dee, width=60 </C> </G> <C> id=E, name=E, width=60 </C> </X>"
    u"<C> id=F, name=F, width=60 </C>";

TEST_F(GridHeaderMoveTest, TheHeadMoveListOffersTheUnitsBesideIt) {
  auto grid = Follow(Show({0, 0, 500, 200}, {{u"BorderStyle", Long(0)}, {u"HeadMoveMode", Long(1)}}, kThreeLevels));
  ASSERT_EQ(grid->Layout().headerHeight, 60);
  struct Case {
    const char* what;
    long mode;
    POINT button;
    std::vector<std::string> items;
  } cases[] = {
      // C in G1: the other columns of G1; in mode 1 not D, right after it.
      {"C, mode 1", 1, {190, 50}, {"1,c:Bee"}},
      {"C, mode 2", 2, {190, 50}, {"1,c:Bee", "3,c:Dee"}},
      // E in X1 without a level-2 group: no other such column.
      {"E", 2, {310, 40}, {}},
      // X1 at the top level: the columns outside groups.
      {"X1, mode 2", 2, {310, 10}, {"0,c:A", "5,c:F"}},
      {"X1, mode 1", 1, {310, 10}, {"0,c:A"}},
      // Beside the button: no list.
      {"C's title", 2, {150, 50}, {}},
  };
  for (const Case& c : cases) {
    Put(grid.get(), u"HeadMoveMode", Long(c.mode));
    const_cast<std::vector<std::u16string>&>(grid->HeadMoveItems()).clear();
    Click(c.button.x, c.button.y);
    EXPECT_EQ(Texts(grid->HeadMoveItems()), c.items) << c.what;
    if (!c.items.empty()) {
      EXPECT_TRUE(IsWindowVisible(grid->ListWindow())) << c.what;
      Key(VK_ESCAPE);
    }
  }
  EXPECT_EQ(Order(*grid), "ABCDEF");
  EXPECT_TRUE(Only(log, "g.OnSort(").empty());
}

TEST_F(GridHeaderMoveTest, TheListsChoiceMovesOrSwapsTheUnit) {
  auto grid = Follow(Show({0, 0, 500, 200}, {{u"BorderStyle", Long(0)}, {u"HeadMoveMode", Long(2)}}, kThreeLevels));
  // Mode 2: X1 (four columns) and A (one) change places.
  Click(310, 10);
  ChooseListItem(0);
  EXPECT_EQ(Order(*grid), "BCDEAF");
  EXPECT_EQ(Range(grid->Model().topGroups.GetAt(0)), "0..3");
  EXPECT_EQ(Range(grid->Model().groups.GetAt(0)), "0..2");
  // Mode 1: D (now 136-196, the last of G1) goes before B.
  Put(grid.get(), u"HeadMoveMode", Long(1));
  Click(190, 50);
  ASSERT_EQ(Texts(grid->HeadMoveItems()), (std::vector<std::string>{"0,c:Bee", "1,c:Cee"}));
  ChooseListItem(0);
  EXPECT_EQ(Order(*grid), "DBCEAF");
  EXPECT_EQ(grid->CurrentColumn(), 0);
  EXPECT_TRUE(Only(log, "g.OnColIndexChanged(").empty());
}

// The focus going elsewhere closes the list without a choice: the grid
// tells the page it lost the focus, once, and leaves it where it went.
TEST_F(GridHeaderMoveTest, TheFocusLeavingClosesTheListWithoutAChoice) {
  auto grid = Follow(Show({0, 0, 500, 200}, {{u"BorderStyle", Long(0)}, {u"HeadMoveMode", Long(2)}}, kThreeLevels));
  Click(190, 50);
  ASSERT_TRUE(IsWindowVisible(grid->ListWindow()));
  log.clear();
  SetFocus(m_page);
  Run();
  EXPECT_FALSE(IsWindowVisible(grid->ListWindow()));
  EXPECT_EQ(GetFocus(), m_page);
  EXPECT_EQ(Only(log, {"g.OnKillFocus", "g.OnSetFocus"}), std::vector<std::string>{"g.OnKillFocus()"});
  EXPECT_EQ(Order(*grid), "ABCDEF");
}

}  // namespace
}  // namespace folio::grid::testing
