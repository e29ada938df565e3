// The grid's tool tip on the virtual clock: waiting, shown after the
// delay, hidden after the show time, on a move, on any key (also when
// another grid owns the tip); the page's answers overriding one showing;
// cell-text tips only for texts that do not fit; the automatic width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/view/tip_window.h"
#include "input_fixture.h"

namespace folio::grid::testing {
namespace {

std::vector<std::string> Lines(const CPaxelWGrid& grid) {
  std::vector<std::string> out;
  for (const auto& l : grid.TipWindow().Lines()) out.push_back(U8(l));
  return out;
}

class GridToolTipTest : public GridInputTest {
 protected:
  void SetUp() override {
    GridInputTest::SetUp();
    // Away from where an earlier test left the pointer: every test's first
    // move is a move.
    win::MouseMoveTo(POINT{0, 0});
    Run();
  }
  void MoveTo(int x, int y) {
    win::MouseMoveTo(At(x, y));
    Run();
  }
  bool Shown(const CPaxelWGrid& grid) { return IsWindowVisible(grid.TipWindow().Window()) != FALSE; }
};

// A (16-116, title "Alpha"), B (116-216); the titles are y 0-20, the rows
// 20 high from there.
constexpr char16_t kColumns[] = u"<C> id=A, name=Alpha, width=100 </C><C> id=B, name=Bee, width=100 </C>";

TEST_F(GridToolTipTest, ShownAfterTheDelayHiddenAfterTheShowTimeOrAMove) {
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)},
                           {u"ToolTip", Str(u"use=true; header=true; createtime=500; destroytime=2000")}},
                          kColumns));
  ASSERT_TRUE(grid->TipWindow().Window());
  MoveTo(30, 10);
  EXPECT_EQ(grid->TipWindow().CurrentState(), CToolTip::kWaiting);
  Advance(499);
  EXPECT_FALSE(Shown(*grid));
  Advance(1);
  EXPECT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(Only(log, "g.OnToolTip("), (std::vector<std::string>{"g.OnToolTip(-3,1,A)"}));
  Advance(2000);
  EXPECT_FALSE(Shown(*grid));
  EXPECT_EQ(grid->TipWindow().CurrentState(), CToolTip::kIdle);
  // A move hides a shown tip; the next one waits again.
  MoveTo(130, 10);
  Advance(500);
  EXPECT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid), (std::vector<std::string>{"Bee"}));
  MoveTo(131, 10);
  EXPECT_FALSE(Shown(*grid));
  // A pointer that moved on before the delay shows nothing.
  MoveTo(30, 10);
  Advance(300);
  MoveTo(31, 10);
  Advance(300);
  EXPECT_FALSE(Shown(*grid));
  Advance(200);
  EXPECT_TRUE(Shown(*grid));
  // Without "header" the titles have no tips; past the columns nothing.
  Put(grid.get(), u"ToolTip", Str(u"use=true; createtime=500"));
  log.clear();
  MoveTo(40, 10);
  MoveTo(41, 10);
  Advance(500);
  EXPECT_FALSE(Shown(*grid));
  EXPECT_TRUE(Only(log, "g.OnToolTip(").empty());
}

TEST_F(GridToolTipTest, AnyKeyHidesTheTipOfWhicheverGridShowsIt) {
  auto first = Show({0, 0, 300, 100}, {{u"BorderStyle", Long(0)}, {u"ToolTip", Str(u"use=true; header=true")}}, kColumns);
  auto second = Follow(Show({0, 120, 300, 220}, {{u"BorderStyle", Long(0)}}, kColumns));
  // The pointer over the first grid, the focus in the second.
  win::MouseMoveTo([&] {
    POINT p{30, 10};
    ClientToScreen(first->Window(), &p);
    return p;
  }());
  Run();
  Advance(1000);
  ASSERT_TRUE(Shown(*first));
  Key(VK_DOWN);
  EXPECT_FALSE(Shown(*first));
  EXPECT_EQ(first->TipWindow().CurrentState(), CToolTip::kIdle);
}

TEST_F(GridToolTipTest, AnOnToolTipAnswerChangesTheLookOfOneShowing) {
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"ToolTip", Str(u"use=true; header=true; backcolor=#00ff00")}},
                          kColumns));
  m_events->sink->answers[event::kOnToolTip] = Str(u"backcolor=#ff0000; ttt=From the page");
  MoveTo(30, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid), (std::vector<std::string>{"From the page"}));
  EXPECT_EQ(grid->TipWindow().ShownLook().backColor, RGB(255, 0, 0));
  EXPECT_EQ(grid->ToolTipLook().backColor, RGB(0, 255, 0));
  // OnToolTipText wins over the answer's text; the next showing has the
  // grid's own look again.
  m_events->sink->answers.erase(event::kOnToolTip);
  m_events->sink->answers[event::kOnToolTipText] = Str(u"Only the text");
  MoveTo(130, 10);
  MoveTo(131, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid), (std::vector<std::string>{"Only the text"}));
  EXPECT_EQ(grid->TipWindow().ShownLook().backColor, RGB(0, 255, 0));
}

TEST_F(GridToolTipTest, CellTextTipsShowOnlyForTextsThatDoNotFit) {
  PageDataSet(u"ds", u"A:str(60),B:str(5)", u"\"a text far too long for a column of a hundred pixels\",\"x\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"ToolTip", Str(u"use=true; alt=true")}, {u"DataID", Str(u"ds")}},
                          kColumns));
  MoveTo(130, 30);  // "x" fits
  Advance(1000);
  EXPECT_FALSE(Shown(*grid));
  MoveTo(30, 30);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid), (std::vector<std::string>{"a text far too long for a column of a hundred pixels"}));
  EXPECT_EQ(Only(log, "g.OnToolTipText("), (std::vector<std::string>{"g.OnToolTipText(1,2,B)", "g.OnToolTipText(1,1,A)"}));
}

TEST_F(GridToolTipTest, TheTipWrapsAtItsWidthAndLinesAndStaysOnTheWorkArea) {
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"ToolTip", Str(u"use=true; header=true; width=40; leftmargin=80")}},
                          kColumns));
  m_events->sink->answers[event::kOnToolTipText] = Str(u"first line\nX");
  MoveTo(30, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  // Lines cut at "\n", each broken where it passes 40 pixels (the margin
  // of 80 is ignored: over 50).
  const std::vector<std::string> lines = Lines(*grid);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "X");
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) joined += lines[i];
  EXPECT_EQ(joined, "first line");
  EXPECT_EQ(grid->TipWindow().ShownLook().leftMargin, 0);
  RECT tip{};
  GetWindowRect(grid->TipWindow().Window(), &tip);
  EXPECT_LE(tip.right - tip.left, 40 + 5);
  // Near the top of the screen: below the pointer.
  POINT pointer = At(30, 10);
  EXPECT_GE(tip.top, pointer.y);
}

// Width 0: a text that fits beside the pointer is one line; one wider than
// the screen wraps to the space right of the pointer, where it stays.
TEST_F(GridToolTipTest, TheAutomaticWidthIsTheSpaceBesideThePointer) {
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"ToolTip", Str(u"use=true; header=true")}},
                          kColumns));
  m_events->sink->answers[event::kOnToolTipText] = Str(u"short");
  MoveTo(30, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  EXPECT_EQ(Lines(*grid).size(), 1u);
  std::u16string wide;
  for (int i = 0; i < 400; ++i) wide += u"word ";
  m_events->sink->answers[event::kOnToolTipText] = Str(wide);
  MoveTo(31, 10);
  MoveTo(30, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  EXPECT_GT(Lines(*grid).size(), 1u);
  RECT tip{};
  GetWindowRect(grid->TipWindow().Window(), &tip);
  const POINT pointer = At(30, 10);
  EXPECT_EQ(tip.left, pointer.x);
  EXPECT_LE(tip.right, GetSystemMetrics(SM_CXSCREEN));
  // A text past the request's room is cut to it.
  m_events->sink->answers[event::kOnToolTipText] = Str(std::u16string(10000, u'x'));
  MoveTo(31, 10);
  MoveTo(30, 10);
  Advance(1000);
  ASSERT_TRUE(Shown(*grid));
  size_t shown = 0;
  for (const std::string& line : Lines(*grid)) shown += line.size();
  EXPECT_EQ(shown, kToolTipTextBytes - 1);
}

}  // namespace
}  // namespace folio::grid::testing
