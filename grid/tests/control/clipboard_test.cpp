// Cell text through the clipboard and by drag and drop, played with
// injected mouse and keys: ClipData pastes, copying a cell, the copy and
// paste requests, dragging between grids, dropped text filtered, refused
// drops, the drop frame and scrolling at the edges.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/drag_objects.h"
#include "drag_play.h"
#include "input_fixture.h"
#include "win/clipboard.h"
#include "win/drag_drop.h"

namespace folio::grid::testing {
namespace {

class GridClipboardTest : public GridInputTest {
 protected:
  void TearDown() override {
    win::SetModalInputSource(nullptr);
    GridInputTest::TearDown();
  }
  std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    BSTR text = nullptr;
    ds->get_NameString(row, Bstr(column).get(), &text);
    std::string out = U8(std::u16string_view(text ? text : u""));
    SysFreeString(text);
    return out;
  }
  // Input played one step whenever the drag loop waits for more.
  void PlayDuringDrag(std::vector<std::function<void()>> steps) { m_player.Play(std::move(steps)); }
  // Another program's drag of a text, allowed to copy: how it ended.
  static HRESULT DragText(const std::string& text) { return common::testing::DragText(text); }
  // A point of a grid's client area on the screen.
  static POINT On(CPaxelWGrid* grid, int x, int y) {
    POINT p{x, y};
    ClientToScreen(grid->Window(), &p);
    return p;
  }
  common::testing::DragPlayer m_player;
};

constexpr char16_t kFour[] = u"<C> id=A, width=80 </C><C> id=H, width=80, show=false </C><C> id=B, width=80 </C>"
                             u"<C> id=C, width=80 </C>";

TEST_F(GridClipboardTest, ClipDataFillsCellsFromTheCurrentOneAndStopsAtTheLastRow) {
  auto ds = PageDataSet(u"ds", u"A:str(5),H:str(5),B:str(3),C:int",
                        u"\"a1\",\"h1\",\"b1\",1\r\n\"a2\",\"h2\",\"b2\",2\r\n\"a3\",\"h3\",\"b3\",3\r\n");
  auto grid = Follow(Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          kFour));
  Click(40, 50);  // row 2, column A
  ASSERT_EQ(grid->CurrentRow(), 1);
  IGrid* g = grid.get();
  // Not text, another type, nothing: refused, ignored, nothing done.
  EXPECT_EQ(Put(g, u"ClipData", {Str(u"cfText")}, Long(5)), E_FAIL);
  EXPECT_EQ(Put(g, u"ClipData", {Str(u"cfHtml")}, Str(u"x\ty")), S_OK);
  EXPECT_EQ(Put(g, u"ClipData", {Str(u"cftext")}, Str(u"")), S_OK);
  EXPECT_EQ(Cell(ds.get(), 2, u"A"), "a2");
  // Two lines of two fields, a third line below the last row, a field
  // past the last column.
  EXPECT_EQ(Put(g, u"ClipData", {Str(u"CFTEXT")}, Str(u"abcdefg\tXYZW\r\nhi\tjk\t7\t9\r\nlost\tlost")), S_OK);
  EXPECT_EQ(Cell(ds.get(), 2, u"A"), "abcde");  // cut to the column's size
  EXPECT_EQ(Cell(ds.get(), 2, u"H"), "h2");     // hidden: passed over
  EXPECT_EQ(Cell(ds.get(), 2, u"B"), "XYZ");
  EXPECT_EQ(Cell(ds.get(), 3, u"A"), "hi");
  EXPECT_EQ(Cell(ds.get(), 3, u"B"), "jk");
  EXPECT_EQ(Cell(ds.get(), 3, u"C"), "7");
  LONG rows = 0;
  ds->get_CountRow(&rows);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Cell(ds.get(), 1, u"A"), "a1");
  // Read back, it is empty whatever the type.
  EXPECT_EQ(Text(Get(g, u"ClipData", {Str(u"cfText")})), "");
}

TEST_F(GridClipboardTest, CtrlCCopiesACellUnlessItsEditorDoes) {
  auto ds = PageDataSet(u"ds", u"A:str(5),B:str(5)", u"\"one\",\"two\"\r\n\"three\",\"four\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"ColSelect", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100 </C>"));
  auto clipboard = [] {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(h))) text = bytes;
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  };
  ds->put_RowPosition(2);
  grid->SetColumn(Bstr(u"B").get());
  Run();
  ASSERT_EQ(grid->CurrentRow(), 1);
  KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(clipboard(), "four");
  // In an editable grid the editor copies a text cell, its selection
  // only: the grid does not put the whole cell over it.
  Put(grid.get(), u"Editable", Bool(-1));
  Click(50, 30);
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  SendMessageW(grid->EditorWindow(), EM_SETSEL, 0, 2);
  KeyWith(VK_CONTROL, 'C');
  EXPECT_EQ(clipboard(), "on");
}

TEST_F(GridClipboardTest, CopyAndPasteRequestsTellThePage) {
  PageDataSet(u"ds", u"A:str(5),B:str(5)", u"\"1\",\"2\"\r\n\"3\",\"4\"\r\n\"5\",\"6\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200},
                          {{u"BorderStyle", Long(0)}, {u"BlockSelectMode", Bool(-1)}, {u"BlockPasteMode", Bool(-1)},
                           {u"ColSelect", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100 </C>"));
  // The end row first: putting it moves the start to the data set's row.
  Put(grid.get(), u"SelEndRow", Long(2));
  Put(grid.get(), u"SelStartRow", Long(3));
  Put(grid.get(), u"SelStartCol", Str(u"B"));
  Put(grid.get(), u"SelEndCol", Str(u"A"));
  log.clear();
  KeyWith(VK_CONTROL, 'C');
  KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(Only(log, {"g.OnCopy", "g.OnPaste"}), (std::vector<std::string>{"g.OnCopy(2,A,3,B)", "g.OnPaste(1,A)"}));
}

// A page with two grids over two data sets: a dragged cell's text moves to
// the other grid (the source emptied), copies with Ctrl held.
TEST_F(GridClipboardTest, ACellDraggedToAnotherGridMovesOrCopiesItsText) {
  auto left = PageDataSet(u"l", u"A:str(10)", u"\"apple\"\r\n\"pear\"\r\n");
  auto right = PageDataSet(u"r", u"A:str(10)", u"\"x\"\r\n\"y\"\r\n");
  auto target = Show({300, 0, 500, 200}, {{u"BorderStyle", Long(0)}, {u"DropMode", Bool(-1)},
                                          {u"DropEffectMove", Bool(-1)}, {u"DataID", Str(u"r")}},
                     u"<C> id=A, width=150 </C>");
  Connected targetEvents(target.get(), "t", &log);
  auto source = Follow(Show({0, 0, 200, 200}, {{u"BorderStyle", Long(0)}, {u"DragMode", Bool(-1)}, {u"DataID", Str(u"l")}},
                            u"<C> id=A, width=150 </C>"));
  PlayDuringDrag({[&] { win::MouseMoveTo(On(target.get(), 50, 30)); },
                  [&] { win::MouseMoveTo(On(target.get(), 50, 50)); },
                  [&] { win::MouseUp(win::MouseButton::Left, On(target.get(), 50, 50)); }});
  win::MouseDown(win::MouseButton::Left, At(50, 30));
  Run();
  EXPECT_EQ(source->DragKind(), 1);
  win::MouseMoveTo(At(55, 32));
  Run();
  EXPECT_EQ(Cell(right.get(), 2, u"A"), "apple");
  EXPECT_EQ(Cell(left.get(), 1, u"A"), "");
  EXPECT_EQ(Only(log, "t.OnDataDropAfter"), (std::vector<std::string>{"t.OnDataDropAfter(2,A,apple)"}));
  EXPECT_FALSE(target->DropFrameShown());
  EXPECT_EQ(source->DragKind(), 0);

  // Ctrl held: a copy, the source kept.
  PlayDuringDrag({[&] { win::KeyDown(VK_CONTROL); }, [&] { win::MouseMoveTo(On(target.get(), 50, 30)); },
                  [&] { win::MouseUp(win::MouseButton::Left, On(target.get(), 50, 30)); }});
  m_clock->Advance(std::chrono::milliseconds(1000));
  win::MouseDown(win::MouseButton::Left, At(50, 50));
  Run();
  win::MouseMoveTo(At(52, 52));
  Run();
  win::KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(Cell(right.get(), 1, u"A"), "pear");
  EXPECT_EQ(Cell(left.get(), 2, u"A"), "pear");
}

TEST_F(GridClipboardTest, DroppedTextIsFilteredAndAScriptMayRefuseTheDrop) {
  auto ds = PageDataSet(u"ds", u"D:str(10)", u"\"old\"\r\n\"other\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DropMode", Bool(-1)}, {u"DataID", Str(u"ds")},
                                             {u"DropCharFilter", Str(u"0x2D,/")}},
                          u"<C> id=D, width=150 </C>"));
  auto drop = [&](const std::string& text, POINT at) {
    // Another program's drag: the press went to it, over here only the
    // moves and the release arrive.
    win::MouseMoveTo(At(250, 150));  // outside the cells
    win::MouseDown(win::MouseButton::Left, At(250, 150));
    Run();
    PlayDuringDrag({[&] { win::MouseMoveTo(at); }, [&] { win::MouseUp(win::MouseButton::Left, at); }});
    const HRESULT result = DragText(text);
    Run();
    return result;
  };
  EXPECT_EQ(drop("2026-12/14", At(50, 30)), DRAGDROP_S_DROP);
  EXPECT_EQ(Cell(ds.get(), 1, u"D"), "20261214");
  EXPECT_EQ(Only(log, "g.OnDataDragging"), (std::vector<std::string>{"g.OnDataDragging(1,D)"}));
  // The page answers FALSE: nothing dropped.
  m_events->sink->answers[event::kOnDataDragging] = Bool(0);
  log.clear();
  EXPECT_EQ(drop("1999", At(50, 50)), DRAGDROP_S_CANCEL);
  EXPECT_EQ(Cell(ds.get(), 2, u"D"), "other");
  EXPECT_TRUE(Only(log, "g.OnDataDropAfter").empty());
}

TEST_F(GridClipboardTest, TheFrameMarksTheTargetCellAndGoesWithTheDrag) {
  PageDataSet(u"ds", u"A:str(5),B:str(5)", u"\"1\",\"2\"\r\n\"3\",\"4\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"DropMode", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100 </C>"));
  std::vector<RECT> frames;
  std::vector<bool> shown;
  const POINT outside = At(350, 150);
  win::MouseMoveTo(outside);
  win::MouseDown(win::MouseButton::Left, outside);
  Run();
  PlayDuringDrag({[&] { win::MouseMoveTo(At(150, 30)); },
                  [&] {
                    frames.push_back(grid->DropFrame());
                    shown.push_back(grid->DropFrameShown());
                    win::MouseMoveTo(At(350, 150));  // off the cells: refused there
                  },
                  [&] {
                    shown.push_back(grid->DropFrameShown());
                    win::KeyPress(VK_ESCAPE);
                  }});
  EXPECT_EQ(DragText("t"), DRAGDROP_S_CANCEL);
  win::MouseUp(win::MouseButton::Left, outside);
  Run();
  ASSERT_EQ(frames.size(), 1u);
  // Column B of the first row (indicator 16 wide, header 20 high).
  EXPECT_EQ(frames[0].left, 116);
  EXPECT_EQ(frames[0].top, 20);
  EXPECT_EQ(frames[0].right, 216);
  EXPECT_EQ(frames[0].bottom, 40);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(grid->DropFrameShown());
}

// Below the rows (over the summary) a move scrolls one row down, at most
// one step each 400 ms on the platform's clock.
TEST_F(GridClipboardTest, ADragBelowTheRowsScrollsOneRowAStep) {
  std::u16string rows;
  for (int i = 1; i <= 30; ++i) rows += u"\"r" + core::Utf8ToUtf16(std::to_string(i)) + u"\"\r\n";
  PageDataSet(u"ds", u"A:str(5)", rows);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DropMode", Bool(-1)},
                                             {u"HiddenHScroll", Bool(-1)}, {u"ViewSummary", Long(1)},
                                             {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C>"));
  ASSERT_EQ(grid->TopRow(), 0);
  const POINT below = At(50, grid->Layout().clientHeight - 5);
  std::vector<int> tops;
  win::MouseMoveTo(At(50, 30));
  win::MouseDown(win::MouseButton::Left, At(50, 30));
  Run();
  PlayDuringDrag({[&] { tops.push_back(grid->TopRow()); win::MouseMoveTo(below); },
                  [&] { tops.push_back(grid->TopRow()); win::MouseMoveTo(POINT{below.x + 1, below.y}); },
                  [&] {
                    tops.push_back(grid->TopRow());
                    m_clock->Advance(std::chrono::milliseconds(400));
                    win::MouseMoveTo(below);
                  },
                  [&] { tops.push_back(grid->TopRow()); win::KeyPress(VK_ESCAPE); }});
  EXPECT_EQ(DragText("t"), DRAGDROP_S_CANCEL);
  win::MouseUp(win::MouseButton::Left, At(50, 30));
  Run();
  EXPECT_EQ(tops, (std::vector<int>{0, 1, 1, 2}));
}

}  // namespace
}  // namespace folio::grid::testing
