// Editing in the cell: typing into the editor over the current cell,
// writing the text back, leaving the grid from the editor, the drop-down
// lists of combo and lookup cells and what a choice writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "grid/input/cell_editors.h"
#include "input_fixture.h"
#include "win/metrics.h"
#include "win/position.h"

namespace folio::grid::testing {
namespace {

std::string Cell(IDataSet* ds, LONG row, LONG column) {
  Bstr text;
  ds->get_ColumnString(row, column, &text);
  return U8(text.view());
}

class GridEditTest : public GridInputTest {
 protected:
  void Type(std::u16string_view text) {
    win::TypeText(text);
    Run();
  }
  std::string EditorText() { return U8(m_grid->Editor().GetText()); }
};

// Rows of a code (text), an amount dec(5.2) and a size dec(10.2).
constexpr char16_t kAmounts[] = u"<C> id=A, width=80 </C><C> id=P, width=80 </C><C> id=Q, width=100 </C>";

TEST_F(GridEditTest, TypingAndEnterWriteTheCell) {
  auto ds = PageDataSet(u"ds", u"A:str(5),P:dec(5.2),Q:dec(10.2)", u"\"a\",1,1\r\n\"b\",2,2\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          kAmounts));
  Click(130, 25);  // P of row 1
  ASSERT_EQ(grid->CurrentColumn(), 1);
  log.clear();
  Type(u"123.456");
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(EditorText(), "123.45");
  Key(VK_RETURN);
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_EQ(Cell(ds.get(), 1, 2), "123.45");
  EXPECT_EQ(Only(log, {"g.OnEnter", "g.OnExit"}), (std::vector<std::string>{"g.OnEnter(1,P)", "g.OnExit(1,P,1)"}));
  // Enter again starts the editor with the text selected; typing replaces it.
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  Type(u"-7");
  Key(VK_DOWN);  // leaves the editor: written, and the row moves
  EXPECT_EQ(Cell(ds.get(), 1, 2), "-7");
  EXPECT_EQ(grid->CurrentRow(), 1);
}

TEST_F(GridEditTest, DecRealDataKeepsTheColumnsDigits) {
  auto ds = PageDataSet(u"ds", u"A:str(5),P:dec(5.2),Q:dec(10.2)", u"\"a\",1,1\r\n");
  auto grid = Follow(Show({0, 0, 300, 200},
                          {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DecRealData", Bool(-1)},
                           {u"DataID", Str(u"ds")}},
                          kAmounts));
  Click(200, 25);  // Q of row 1
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  // What the window holds past the filter (pasted, say) is cut when the
  // editor loses the focus: at most 8 integer digits and 2 decimals.
  struct Case {
    const char16_t* text;
    const char* written;
  } cases[] = {{u"123456789.1", "12345678.1"}, {u"-1234567.123", "-1234567.12"}, {u"12.5", "12.5"}};
  for (const Case& c : cases) {
    SetFocus(grid->Window());
    Key(VK_RETURN);
    ASSERT_TRUE(grid->EditorVisible());
    SetWindowTextW(grid->EditorWindow(), c.text);
    SetFocus(m_page);
    Run();
    EXPECT_EQ(Cell(ds.get(), 1, 3), c.written);
  }
}

TEST_F(GridEditTest, LeavingTheGridFromTheEditor) {
  auto ds = Rows(2);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  Type(u"zz");
  // A script's FALSE keeps the edit open and unwritten.
  m_events->sink->answers[event::kOnValidateCheck] = Variant(false);
  log.clear();
  SetFocus(m_page);
  Run();
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(Cell(ds.get(), 1, 1), "r1");
  EXPECT_EQ(log, (EventLog{"g.OnValidateCheck(1,A,zz)"}));
  m_events->sink->answers.clear();
  SetFocus(grid->EditorWindow());
  Run();
  log.clear();
  SetFocus(m_page);
  Run();
  EXPECT_EQ(Only(log, {"g.OnValidateCheck", "g.OnExit", "g.OnKillFocus"}),
            (std::vector<std::string>{"g.OnValidateCheck(1,A,zz)", "g.OnExit(1,A,r1)", "g.OnKillFocus()"}));
  EXPECT_EQ(Cell(ds.get(), 1, 1), "zz");
  EXPECT_FALSE(grid->EditorVisible());
}

// The focus moving into the grid's own editor or drop-down list stays in
// the grid: no OnKillFocus, and a page that answers FALSE to keep the
// focus does not pull it back out of the editor or the list.
TEST_F(GridEditTest, TheEditorAndTheListKeepTheFocusInTheGrid) {
  auto ds = PageDataSet(u"ds", u"A:str(5),K:str(10)", u"\"a\",\"1\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\" </C>"));
  m_events->sink->answers[event::kOnKillFocus] = Variant(false);
  Click(50, 25);
  log.clear();
  Type(u"zz");
  ASSERT_TRUE(grid->EditorVisible());
  EXPECT_EQ(GetFocus(), grid->EditorWindow());
  Key(VK_RIGHT);  // at the end of the text: stays in the editor
  Key(VK_RETURN);
  EXPECT_EQ(Cell(ds.get(), 1, 1), "zz");
  Click(150, 25);
  Key(VK_RETURN);
  ASSERT_TRUE(grid->DropList().Visible());
  EXPECT_EQ(GetFocus(), grid->DropList().Window());
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Cell(ds.get(), 1, 2), "2");
  EXPECT_EQ(Only(log, {"g.OnKillFocus"}), std::vector<std::string>{});
}
// A click on another field of the page while the editor or a combo's list
// is open: the edit or the list closes, then the grid tells OnKillFocus
// once and the field keeps the focus; coming back tells OnSetFocus once.
// A page answering FALSE to OnKillFocus keeps the focus in the grid.
TEST_F(GridEditTest, LeavingForAnotherFieldFromTheEditorOrTheList) {
  auto ds = PageDataSet(u"ds", u"A:str(5),K:str(10)", u"\"a\",\"1\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\" </C>"));
  HWND field = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 400, 20, 100, 20, m_page, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(field);
  const POINT inField{450, 30};
  struct Case {
    const char* what;
    int x;                 // the cell clicked
    const char16_t* typed;  // opens its editor; none, Enter opens the list
    bool keep;  // the page answers FALSE to OnKillFocus
    std::vector<std::string> events;
  } cases[] = {
      {"editor", 50, u"z", false, {"g.OnExit(1,A,a)", "g.OnKillFocus()"}},
      {"list", 150, nullptr, false, {"g.OnCloseUp(1,K)", "g.OnKillFocus()"}},
      // Then taken back: as the grid's own window takes it.
      {"editor kept", 50, u"y", true, {"g.OnExit(1,A,z)", "g.OnKillFocus()", "g.OnSetFocus()"}},
      {"list kept", 150, nullptr, true, {"g.OnCloseUp(1,K)", "g.OnKillFocus()", "g.OnSetFocus()"}},
  };
  const std::initializer_list<const char*> focusEvents = {"g.OnSetFocus", "g.OnKillFocus", "g.OnExit", "g.OnCloseUp"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_events->sink->answers.clear();
    Click(c.x, 25);
    if (c.typed)
      Type(c.typed);
    else
      Key(VK_RETURN);
    ASSERT_TRUE(c.typed ? grid->EditorVisible() : grid->DropList().Visible());
    if (c.keep) m_events->sink->answers[event::kOnKillFocus] = Variant(false);
    log.clear();
    Advance(1000);
    win::MouseClick(win::MouseButton::Left, inField);
    Run();
    EXPECT_EQ(Only(log, focusEvents), c.events);
    EXPECT_FALSE(grid->EditorVisible());
    EXPECT_FALSE(grid->DropList().Visible());
    EXPECT_EQ(GetFocus(), c.keep ? grid->Window() : field);
    log.clear();
    m_events->sink->answers.clear();
    Click(50, 25);
    EXPECT_EQ(Only(log, focusEvents), c.keep ? std::vector<std::string>{} : std::vector<std::string>{"g.OnSetFocus()"});
  }
  EXPECT_EQ(Cell(ds.get(), 1, 1), "y");
  DestroyWindow(field);
}


// The list opened again after a choice takes the focus as the first time:
// it stays in the grid, and the page hears no OnKillFocus.
TEST_F(GridEditTest, TheListOpenedAgainKeepsTheFocusInTheGrid) {
  auto ds = PageDataSet(u"ds", u"A:str(5),K:str(10)", u"\"a\",\"1\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\" </C>"));
  Click(150, 25);
  for (const char* what : {"first", "again"}) {
    SCOPED_TRACE(what);
    log.clear();
    Key(VK_RETURN);
    ASSERT_TRUE(grid->DropList().Visible());
    EXPECT_EQ(GetFocus(), grid->DropList().Window());
    EXPECT_EQ(Only(log, {"g.OnKillFocus"}), std::vector<std::string>{});
    Key(VK_DOWN);
    Key(VK_RETURN);
  }
}

// The focus never leaves the grid as a person sees it while a combo's or a
// lookup's list is open: closing the list by a choice, Escape or a click on
// another cell tells the page the list closed, and neither OnKillFocus nor
// OnSetFocus.
TEST_F(GridEditTest, ClosingTheListKeepsTheFocusInTheGrid) {
  PageDataSet(u"ds", u"A:str(5),K:str(10),L:str(10)", u"\"a\",\"1\",\"P1\"\r\n");
  PageDataSet(u"items", u"CODE:str(10),NAME:str(20)", u"\"P1\",\"Pen\"\r\n\"P2\",\"Paper\"\r\n");
  auto grid = Follow(Show({0, 0, 400, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=K, width=100, editstyle=combo, data=\"1:one,2:two\" </C>"
                          u"<C> id=L, width=100, editstyle=lookup, data=\"items:CODE:NAME\" </C>"));
  auto clickItem = [&] {
    RECT list{};
    GetWindowRect(grid->DropList().Window(), &list);
    Advance(1000);
    win::MouseClick(win::MouseButton::Left, POINT{list.left + 5, list.top + 3});
    Run();
  };
  struct Close {
    const char* what;
    std::function<void()> act;
    int column;  // current afterwards; -1 the list's own
  } closes[] = {
      {"Enter on an item",
       [&] {
         Key(VK_DOWN);
         Key(VK_RETURN);
       },
       -1},
      {"a click on an item", clickItem, -1},
      {"Escape", [&] { Key(VK_ESCAPE); }, -1},
      {"a click on another cell", [&] { Click(50, 25); }, 0},
  };
  for (const auto& [column, id] : {std::pair{1, "K"}, std::pair{2, "L"}})
    for (const Close& c : closes) {
      SCOPED_TRACE(std::string(id) + ": " + c.what);
      Click(50, 25);
      Click(100 * column + 50, 25);  // made current: no list yet
      Key(VK_RETURN);
      ASSERT_TRUE(grid->DropList().Visible());
      log.clear();
      c.act();
      EXPECT_FALSE(grid->DropList().Visible());
      EXPECT_EQ(Only(log, {"g.OnSetFocus", "g.OnKillFocus", "g.OnCloseUp"}),
                std::vector<std::string>{"g.OnCloseUp(1," + std::string(id) + ")"});
      EXPECT_EQ(GetFocus(), grid->Window());
      EXPECT_EQ(grid->CurrentColumn(), c.column < 0 ? column : c.column);
    }
}

// A click on another row ends the edit on the row it was made on.
TEST_F(GridEditTest, AClickElsewhereWritesTheEdit) {
  auto ds = PageDataSet(u"ds", u"A:str(20),B:int", u"\"a\",1\r\n\"b\",2\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  Key(VK_RETURN);
  Type(u"zz");
  log.clear();
  Click(50, 45);
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_EQ(Cell(ds.get(), 1, 1), "zz");
  EXPECT_EQ(Cell(ds.get(), 2, 1), "b");
  EXPECT_EQ(grid->CurrentRow(), 1);
  EXPECT_EQ(Only(log, {"g.OnExit", "g.OnClick"}), (std::vector<std::string>{"g.OnExit(1,A,a)", "g.OnClick(2,A)"}));
}

// A bar's request that moves nothing (an arrow or a page at the end of its
// bar, the end of a drag, a bar the grid does not need) leaves the edit
// open and unwritten, with no OnExit; one that moves writes it first.
TEST_F(GridEditTest, ABarRequestThatMovesNothingLeavesTheEditOpen) {
  auto ds = PageDataSet(u"ds", u"A:str(5),P:dec(5.2),Q:dec(10.2)", u"\"a\",1,1\r\n\"b\",2,2\r\n");
  // Narrower than its columns: the horizontal bar shows, at the first column.
  auto grid = Follow(Show({0, 0, 150, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          kAmounts));
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  Type(u"zz");
  log.clear();
  const std::pair<UINT, int> nothing[] = {
      {WM_HSCROLL, SB_LINELEFT}, {WM_HSCROLL, SB_PAGELEFT}, {WM_HSCROLL, SB_ENDSCROLL},
      {WM_VSCROLL, SB_LINEUP},   {WM_VSCROLL, SB_LINEDOWN},
  };
  for (const auto& [message, code] : nothing) {
    SendMessageW(grid->Window(), message, MAKEWPARAM(code, 0), 0);
    Run();
    EXPECT_TRUE(grid->EditorVisible()) << message << " " << code;
  }
  EXPECT_EQ(EditorText(), "zz");
  EXPECT_EQ(Cell(ds.get(), 1, 1), "a");
  EXPECT_EQ(Only(log, {"g.OnExit", "g.OnEnter", "g.OnScrolling"}), std::vector<std::string>{});

  SendMessageW(grid->Window(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  Run();
  EXPECT_EQ(Cell(ds.get(), 1, 1), "zz");
  EXPECT_EQ(Only(log, {"g.OnExit"}), (std::vector<std::string>{"g.OnExit(1,A,a)"}));

  // Not editing, the focus elsewhere: a click on the bar that moves nothing
  // still gives the grid the focus, as one that moves does.
  ASSERT_FALSE(grid->EditorVisible());
  SetFocus(m_page);
  SendMessageW(grid->Window(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  Run();
  EXPECT_EQ(GetFocus(), grid->Window());
}

// One turn of the wheel is one scroll, however many lines it sends: an
// edit ends once, its OnExit telling the text before the edit, and an editor
// that comes back on a cell still in view comes back once, with no OnEnter.
// A turn that moves nothing leaves the edit open.
TEST_F(GridEditTest, OneTurnOfTheWheelEndsAnEditOnce) {
  auto ds = Rows(30);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  struct Case {
    const char* what;
    LONG row;   // 1-based, at the top of the view
    int delta;  // three lines a notch
    std::vector<std::string> events;
    bool editing;  // after the turn
    const char* written;
  } cases[] = {
      {"the cell stays in view", 6, -120, {"g.OnExit(6,A,r6)"}, true, "zz"},
      {"the cell leaves the view", 1, -120, {"g.OnExit(1,A,r1)"}, false, "zz"},
      {"two notches at once", 8, -240, {"g.OnExit(8,A,r8)"}, true, "zz"},
      {"nothing moves", 2, 120, {}, true, "r2"},
  };
  for (const Case& c : cases) {
    grid->SetScrolling(0, 0);
    ds->put_RowPosition(c.row);
    Run();
    SetFocus(grid->Window());
    Key(VK_RETURN);
    ASSERT_TRUE(grid->EditorVisible()) << c.what;
    Type(u"zz");
    log.clear();
    win::MouseWheel(c.delta, At(50, 50));
    Run();
    EXPECT_EQ(Only(log, {"g.OnExit", "g.OnEnter"}), c.events) << c.what;
    EXPECT_EQ(grid->EditorVisible(), c.editing) << c.what;
    EXPECT_EQ(Cell(ds.get(), c.row, 1), c.written) << c.what;
    if (c.editing) {
      EXPECT_EQ(EditorText(), "zz") << c.what;
      EXPECT_EQ(GetFocus(), grid->EditorWindow()) << c.what;
    }
    SetFocus(m_page);
    Run();
  }
}

// Clicks in an editable grid with a one-pixel border (client rows from
// window y 21): the cell clicked becomes current, in cell mode as well as
// on the same row; the last pixel above the first row is still the header.
TEST_F(GridEditTest, AClickMakesItsCellCurrent) {
  auto ds = Rows(4);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"BorderStyle", Long(1)}, {u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  struct Case {
    int x, y;  // client point
    int row, column;
  } cases[] = {
      {150, 65, 2, 1},  // another row, another column
      {50, 65, 2, 0},   // the same row, the other column
      {150, 25, 0, 1},  // both move back
      {50, 19, 0, 1},   // the header's last line: nothing moves
      {50, 20, 0, 0},   // the first row's first line
  };
  for (const Case& c : cases) {
    Click(c.x, c.y);
    EXPECT_EQ(grid->CurrentRow(), c.row) << c.x << "," << c.y;
    EXPECT_EQ(grid->CurrentColumn(), c.column) << c.x << "," << c.y;
  }
  // Typing goes to the clicked cell.
  Click(150, 45);
  Type(u"7");
  Key(VK_RETURN);
  EXPECT_EQ(Cell(ds.get(), 2, 2), "7");
  EXPECT_EQ(Cell(ds.get(), 2, 1), "r2");
}

TEST_F(GridEditTest, ACommitAfterTheCellMovedWritesNothing) {
  auto ds = Rows(3);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  Key(VK_RETURN);
  Type(u"new");
  ds->put_RowPosition(3);
  Run();
  Bstr out;
  grid->DoMethod(Bstr(u"HideEditor").get(), nullptr, &out);
  EXPECT_FALSE(grid->EditorVisible());
  EXPECT_EQ(Cell(ds.get(), 1, 1), "r1");
  EXPECT_EQ(Cell(ds.get(), 3, 1), "r3");
}

TEST_F(GridEditTest, TheMessageThatEditsACellLeavesTheDataSetsRow) {
  auto ds = Rows(3);
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}));
  SendMessageW(grid->Window(), WM_GRID_SETCURCELL, 2, 1);
  EXPECT_TRUE(grid->EditorVisible());
  EXPECT_EQ(EditorText(), "30");
  EXPECT_EQ(grid->CurrentRow(), 2);
  LONG position = 0;
  ds->get_RowPosition(&position);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(Only(log, {"g.OnEnter"}), (std::vector<std::string>{"g.OnEnter(3,B)"}));
}

// Up leaves a single-line editor; a multi-line one only from its first line.
TEST_F(GridEditTest, UpLeavesTheEditorFromItsFirstLine) {
  auto ds = PageDataSet(u"ds", u"A:str(20),B:str(20)", u"\"a\",\"x\"\r\n\"b\",\"y\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=B, width=100, multiline=true </C>"));
  Key(VK_DOWN);
  Key(VK_RETURN);
  Key(VK_UP);
  EXPECT_EQ(grid->CurrentRow(), 0);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  ASSERT_EQ(grid->EditorWindow(), grid->Editor().Window());
  SetWindowTextW(grid->EditorWindow(), u"one\r\ntwo");
  SendMessageW(grid->EditorWindow(), EM_SETSEL, 7, 7);  // on the second line
  Key(VK_UP);
  EXPECT_EQ(grid->CurrentRow(), 1);
  Key(VK_UP);  // now on the first line
  EXPECT_EQ(grid->CurrentRow(), 0);
  EXPECT_EQ(Cell(ds.get(), 2, 2), "one\r\ntwo");
}

TEST_F(GridEditTest, AComboChoiceWritesItsCode) {
  auto ds = PageDataSet(u"ds", u"A:str(5),K:str(10)", u"\"a\",\"2\"\r\n\"b\",\"\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=A, width=100 </C><C> id=K, width=100, editstyle=combo, listcount=5, "
                          u"data=\"1:one,2:two,three\" </C>"));
  Click(150, 25);
  log.clear();
  Key(VK_RETURN);  // opens the list on the cell's item
  ASSERT_TRUE(grid->DropList().Visible());
  EXPECT_EQ(GetFocus(), grid->DropList().Window());
  EXPECT_EQ(grid->DropList().selectedIndex, 1);
  EXPECT_EQ(grid->DropList().visibleRows, 3);  // three items of at most five
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(grid->DropList().Visible());
  EXPECT_EQ(Cell(ds.get(), 1, 2), "three");  // an item without ":" is its own code
  EXPECT_EQ(Only(log, {"g.OnDropDown", "g.OnListSelect", "g.OnCloseUp"}),
            (std::vector<std::string>{"g.OnDropDown(1,K)", "g.OnListSelect(2)", "g.OnCloseUp(1,K)"}));
  EXPECT_EQ(GetFocus(), grid->Window());
  // Escape leaves the list without a choice.
  Key(VK_RETURN);
  log.clear();
  Key(VK_ESCAPE);
  EXPECT_EQ(Cell(ds.get(), 1, 2), "three");
  EXPECT_EQ(Only(log, {"g.OnListSelect", "g.OnCloseUp"}), (std::vector<std::string>{"g.OnCloseUp(1,K)"}));
}

TEST_F(GridEditTest, ListKeysWithoutASelection) {
  auto ds = PageDataSet(u"ds", u"A:str(5),K:str(10)", u"\"a\",\"\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=K, width=100, editstyle=combo, data=\"1:one,2:two,3:three\" </C>"));
  for (BYTE key : {VK_UP, VK_DOWN}) {
    Key(VK_RETURN);
    ASSERT_TRUE(grid->DropList().Visible());
    ASSERT_EQ(grid->DropList().selectedIndex, -1);
    ASSERT_EQ(GetFocus(), grid->DropList().Window());
    Key(key);
    EXPECT_EQ(grid->DropList().selectedIndex, key == VK_UP ? 2 : 0);
    Key(VK_ESCAPE);
  }
  // A click on an entry is reported once, though the list then loses the
  // focus too.
  Key(VK_RETURN);
  const int rowHeight = grid->DropList().rowHeight;
  log.clear();
  POINT p{10, rowHeight + 2};
  ClientToScreen(grid->DropList().Window(), &p);
  win::MouseClick(win::MouseButton::Left, p);
  Run();
  EXPECT_EQ(Only(log, {"g.OnListSelect", "g.OnCloseUp"}),
            (std::vector<std::string>{"g.OnListSelect(1)", "g.OnCloseUp(1,K)"}));
  EXPECT_EQ(Cell(ds.get(), 1, 2), "2");
}

// Near the screen's bottom the list opens above the cell.
TEST_F(GridEditTest, TheListOpensAboveNearTheScreensBottom) {
  PageDataSet(u"ds", u"K:str(10)", u"\"1\"\r\n");
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(m_page, nullptr, 0, screen - 120, 800, 120, SWP_NOZORDER);
  auto grid = Follow(Show({0, 0, 300, 100}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=K, width=100, editstyle=combo, data=\"1:one,2:two,3:three,4:four\" </C>"));
  Key(VK_RETURN);
  RECT cell{}, list{};
  GetWindowRect(grid->Window(), &cell);
  GetWindowRect(grid->DropList().Window(), &list);
  const int rowTop = cell.top + grid->BodyTop() + 2;
  EXPECT_EQ(list.bottom, rowTop);
  EXPECT_LT(list.top, rowTop);
  Key(VK_ESCAPE);
}

// A dropped list holds its rows whole inside its frame, the last one too,
// whether it opens below the cell or above it; a lookup's list as well.
TEST_F(GridEditTest, ADroppedListShowsItsLastRowWhole) {
  PageDataSet(u"ds", u"K:str(10),L:str(10)", u"\"1\",\"\"\r\n");
  PageDataSet(u"items", u"CODE:str(10),NAME:str(20)", u"\"P1\",\"Pen\"\r\n\"P2\",\"Paper\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 100}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=K, width=100, editstyle=combo, data=\"1:one,2:two,3:three,4:four\" </C>"
                          u"<C> id=L, width=100, editstyle=lookup, data=\"items:CODE:NAME\" </C>"));
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* name;
    int pageTop;
    int column;
    int rows;
  };
  for (const Case& c : {Case{"below", 0, 0, 4}, Case{"above", screen - 120, 0, 4}, Case{"lookup", 0, 1, 2}}) {
    SCOPED_TRACE(c.name);
    SetWindowPos(m_page, nullptr, 0, c.pageTop, 800, 120, SWP_NOZORDER);
    Click(16 + 100 * c.column + 50, 30);
    ASSERT_EQ(grid->CurrentColumn(), c.column);
    Key(VK_RETURN);
    ASSERT_TRUE(grid->DropList().Visible());
    const CPaxelEditList& list = grid->DropList();
    RECT client{}, window{}, cell{};
    GetClientRect(list.Window(), &client);
    GetWindowRect(list.Window(), &window);
    GetWindowRect(grid->Window(), &cell);
    EXPECT_EQ(window.bottom > cell.top + grid->BodyTop() + 2, c.pageTop == 0);
    EXPECT_EQ(list.visibleRows, c.rows);
    EXPECT_EQ(client.bottom, c.rows * list.rowHeight);
    Key(VK_ESCAPE);
  }
}

// A lookup choice writes the code of its row, and the detail column the
// code its own lookup gives for it.
TEST_F(GridEditTest, ALookupChoiceWritesTheDetailToo) {
  auto ds = PageDataSet(u"ds", u"ITEM:str(10),UNIT:str(10)", u"\"\",\"\"\r\n");
  PageDataSet(u"items", u"CODE:str(10),NAME:str(20)", u"\"P1\",\"Pen\"\r\n\"P2\",\"Paper\"\r\n");
  PageDataSet(u"units", u"ITEM:str(10),UNIT:str(10)", u"\"P1\",\"pc\"\r\n\"P2\",\"ream\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=ITEM, width=100, editstyle=lookup, detailid=UNIT, data=\"items:CODE:NAME\" </C>"
                          u"<C> id=UNIT, width=100, editstyle=lookup, data=\"units:ITEM:UNIT,UNIT\" </C>"));
  Key(VK_RETURN);
  ASSERT_TRUE(grid->DropList().Visible());
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Cell(ds.get(), 1, 1), "P2");
  EXPECT_EQ(Cell(ds.get(), 1, 2), "ream");
}

// The two-column list of a lookup draws by its column's listalign and
// listline wherever the column stands, past the 256th too.
struct LookupListCase {
  int before;  // columns in front of the lookup column
  const char16_t* attributes;
  UINT align;
  bool lines;
};

class GridLookupListTest : public GridEditTest, public ::testing::WithParamInterface<LookupListCase> {};

TEST_P(GridLookupListTest, DrawsByItsColumnsAlignmentAndLines) {
  {
    const LookupListCase& c = GetParam();
    std::u16string header, row, format;
    for (int i = 0; i < c.before; ++i) {
      const std::u16string id = u"F" + core::Utf8ToUtf16(std::to_string(i));
      header += id + u":str(1),";
      row += u"\"\",";
      format += u"<C> id=" + id + u", width=1 </C>";
    }
    auto ds = PageDataSet(u"ds", header + u"ITEM:str(10)", row + u"\"\"\r\n");
    PageDataSet(u"items", u"CODE:str(10),NAME:str(20)", u"\"P1\",\"Pen\"\r\n\"P2\",\"Paper\"\r\n");
    format += u"<C> id=ITEM, width=100, editstyle=lookup, data=\"items:CODE:CODE:NAME\", " +
              std::u16string(c.attributes) + u" </C>";
    auto grid = Follow(Show({0, 0, 600, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}}, format.c_str()));
    Click(c.before + 16 + 50, 30);
    ASSERT_EQ(grid->CurrentColumn(), c.before);
    ASSERT_EQ(grid->Model().columns.GetAt(c.before)->listalign, c.align == DT_RIGHT ? 3 : 2);
    Key(VK_RETURN);
    ASSERT_TRUE(grid->DropList().Visible());
    HDC dc = gdi::CreateRecordingDC(300, 100);
    auto calls = std::make_shared<gdi::CallLog>();
    gdi::SetCallLog(dc, calls);
    SendMessageW(grid->DropList().Window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
    std::vector<std::string> texts;
    int verticals = 0, lines = 0;
    for (const gdi::LoggedCall& call : calls->Calls()) {
      if (call.name == "DrawText") {
        texts.push_back(call.args.substr(0, call.args.find(',')));
        const unsigned long flags = std::stoul(call.args.substr(call.args.rfind(',') + 1), nullptr, 16);
        EXPECT_EQ(flags & (DT_CENTER | DT_RIGHT), c.align) << call.args;
      }
      if (call.name == "LineTo") {
        ++lines;
        if (call.bounds.right - call.bounds.left <= 1) ++verticals;
      }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"\"P1\"", "\"Pen\"", "\"P2\"", "\"Paper\""}));
    // Lines: under each of the four texts, and between the two columns of
    // each entry.
    EXPECT_EQ(lines, c.lines ? 6 : 0);
    EXPECT_EQ(verticals, c.lines ? 2 : 0);
    Key(VK_ESCAPE);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, GridLookupListTest,
                         ::testing::Values(LookupListCase{0, u"listalign=center", DT_CENTER, false},
                                           LookupListCase{257, u"listalign=right, listline=true", DT_RIGHT, true}));

// A lookup column edited as text: its type-ahead list opens after a digit
// (letters alone wait), a search without a match closes it, and a single
// match equal to the editor's text is taken at once.
TEST_F(GridEditTest, TheTypeAheadListOfALookup) {
  auto ds = PageDataSet(u"ds", u"ITEM:str(10)", u"\"\"\r\n");
  PageDataSet(u"items", u"CODE:str(10),NAME:str(20)",
              u"\"A1\",\"Apple 1\"\r\n\"A2\",\"Apple 2\"\r\n\"B1\",\"Banana 1\"\r\n");
  auto grid = Follow(Show({0, 0, 300, 200}, {{u"Editable", Bool(-1)}, {u"DataID", Str(u"ds")}},
                          u"<C> id=ITEM, width=100, editstyle=lookup, searchlookup=1, data=\"items:CODE:NAME\" </C>"));
  Key(VK_RETURN);
  ASSERT_TRUE(grid->EditorVisible());
  auto search = [&](const char16_t* text) {
    SetWindowTextW(grid->EditorWindow(), text);
    grid->ShowSearchCol();
    Run();
    Bstr count;
    grid->DoMethod(Bstr(u"GetSearchRowCount").get(), nullptr, &count);
    return U8(count.view());
  };
  EXPECT_EQ(search(u"apple"), "-1");  // letters alone: nothing opens
  EXPECT_FALSE(grid->DropList().Visible());
  EXPECT_EQ(search(u"zz9"), "0");
  EXPECT_EQ(grid->DropList().Window(), nullptr);
  EXPECT_EQ(search(u"apple 1"), "1");  // one match, not the editor's text
  EXPECT_TRUE(grid->DropList().Visible());
  EXPECT_EQ(GetFocus(), grid->EditorWindow());  // the editor keeps the focus
  EXPECT_EQ(Cell(ds.get(), 1, 1), "");
  EXPECT_EQ(search(u"Apple 1"), "1");  // the editor's text: taken
  EXPECT_EQ(Cell(ds.get(), 1, 1), "A1");
  EXPECT_FALSE(grid->DropList().Visible());
}

}  // namespace
}  // namespace folio::grid::testing
