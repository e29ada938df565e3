// The keyboard handler over a small grid that records what it is asked:
// which keystrokes the accelerator filter keeps, turns into others or
// hands on, and what Enter, Space, the row keys, the column keys and Tab
// do to the current cell and the editor, with the events in their order.
#include "grid/input/grid_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/wtext.h"
#include "grid/grid_interfaces.h"
#include "grid/input/key_navigation.h"
#include "win/input.h"
#include "win/win.h"

namespace folio::grid {
namespace {

// Columns A (text), B (check box), C (combo), D (pop-up), each bound to a
// data column so that it may be edited; twenty rows, four to a page.
class KeyGrid final : public GridInputHost, public RowMarks {
 public:
  KeyGrid() {
    model.ParseFormat(u"<C> id=A </C><C> id=B </C><C> id=C </C><C> id=D </C>");
    const int styles[] = {kStylePlain, kStyleCheckBox, kStyleCombo, kStylePopup};
    for (int c = 0; c < model.columns.GetCount(); ++c) {
      CGridColumn* column = model.columns.GetAt(c);
      column->editstyle = styles[c];
      column->valueindex = c + 1;
      column->edit = kEditAny;
    }
    layout.fullRows = 4;
    layout.clientWidth = 400;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FolioKeyGrid";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"FolioKeyGrid", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~KeyGrid() {
    DestroyWindow(window);
    UnregisterClassW(u"FolioKeyGrid", nullptr);
  }

  // ---- GridInputHost ----
  InputSwitches InputSettings() const override { return switches; }
  CGridModel& Model() override { return model; }
  GridSelection& Selection() override { return selection; }
  GridGeometry Geometry() const override { return GridGeometry(model, layout, GridViewState{}); }
  HWND Window() const override { return window; }
  int CurrentRow() const override { return currentRow; }
  void SetCurrentRow(int row) override { currentRow = row; }
  int RowCountSeen() const override { return rowCount; }
  int CountRows() override { return rowCount; }
  LONG GetRowPosition() const override { return rowPosition; }
  void MoveRowPosition(int row) override {
    Log("position " + std::to_string(row));
    if (!refuseRowPosition) rowPosition = row;
  }
  bool CellEditable(int row, int column) const override {
    return switches.selection.editable && !locked.count({row, column});
  }
  bool CurrentCellEditable() const override { return CellEditable(currentRow, model.currentColumn); }
  bool MoveCurrentCell(int row, int column) override {
    Log("move " + std::to_string(row));
    if (refuseMove) return false;
    currentRow = rowPosition = row;
    model.currentColumn = column;
    return true;
  }
  void ResetRowMarks() override { Log("marks"); }
  void CollapseBlock() override {
    Log("collapse");
    selection.CollapseBlock(currentRow, model.currentColumn, model.columns.GetCount());
  }
  bool EnsureRowVisible(int row) override {
    Log("show row " + std::to_string(row));
    return false;
  }
  void EnsureColumnVisible(int column, bool) override { Log("show column " + std::to_string(column)); }
  bool ScrollColumns(int delta, bool, bool) override {
    Log("scroll " + std::to_string(delta));
    return true;
  }
  void SetHScrollInfo(bool) override { Log("hbar"); }
  void RepaintAll(bool) override { Log("repaint"); }
  bool HasEditors() const override { return true; }
  bool EditorVisible() const override { return editing; }
  HWND EditorWindow() const override { return nullptr; }
  HWND ListWindow() const override { return nullptr; }
  void StartEdit(bool, bool fireEnter) override {
    Log(fireEnter ? "edit" : "edit again");
    editing = true;
  }
  void CommitEdit(int resume, bool, bool) override {
    Log("commit " + std::to_string(resume));
    editing = false;
  }
  void OpenPopup(bool) override { Log("popup"); }
  int OpenDropDownList() override {
    Log("list");
    return 0;
  }
  void OpenSearchList() override { Log("search list"); }
  bool ToggleCheckBox(int row, int column) override {
    Log("toggle " + std::to_string(row) + "," + std::to_string(column));
    return true;
  }
  void SetImeMode() override {}
  void NoteInput() override {}
  void RecordModifierKeys() override {}
  void CopyCell() override { Log("copy"); }
  core::Variant FireEvent(DISPID id, std::initializer_list<core::Variant> args) override {
    std::string text = EventName(id) + "(";
    for (const core::Variant& a : args) {
      if (&a != args.begin()) text += ",";
      if (a.vt == VT_BSTR) text += core::Utf16ToUtf8(a.bstrVal);
      if (a.vt == VT_I4) text += std::to_string(a.lVal);
      if (a.vt == VT_BOOL) text += a.boolVal ? "true" : "false";
    }
    Log(text + ")");
    return core::Variant();
  }
  bool FireCanColumnPosChange(LONG row, std::u16string_view colid) override {
    Log("CanColumnPosChange(" + std::to_string(row) + "," + core::Utf16ToUtf8(colid) + ")");
    return !refuseColumnChange;
  }
  void FireColumnPosChanged() override { Log("OnColumnPosChanged"); }

  // ---- RowMarks: the grid's marks are not what these tests look at ----
  LONG GetRowMark(int) const override { return 0; }
  HRESULT SetRowMark(int, LONG) override { return S_OK; }
  HRESULT MarkRows(int, int) override { return S_OK; }
  HRESULT ClearAllMarks() override { return S_OK; }
  LONG GetRowCount() const override { return rowCount; }

  void Log(std::string entry) { log.push_back(std::move(entry)); }
  static std::string EventName(DISPID id) {
    switch (id) {
      case event::kOnReturn: return "OnReturn";
      case event::kOnLastDown: return "OnLastDown";
      case event::kOnFirstUp: return "OnFirstUp";
      case event::kOnKeyPress: return "OnKeyPress";
      case event::kOnCheckClick: return "OnCheckClick";
      case event::kOnKeyUp: return "OnKeyUp";
      default: return std::to_string(id);
    }
  }
  // Puts the current cell at (row, column) with the block on it alone.
  void At(int row, int column) {
    currentRow = rowPosition = row;
    model.currentColumn = column;
    selection.CollapseBlock(row, column, model.columns.GetCount());
  }
  void Editable() {
    switches.selection.editable = true;
    switches.selection.cellMode = true;
  }

  CGridModel model;
  GridLayout layout;
  GridSelection selection{*this};
  InputSwitches switches;
  HWND window = nullptr;
  int currentRow = 0;
  int rowPosition = 0;
  int rowCount = 20;
  bool editing = false;
  bool refuseMove = false;
  bool refuseRowPosition = false;
  bool refuseColumnChange = false;
  std::set<std::pair<int, int>> locked;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

MSG KeyMessage(UINT message, WPARAM key) {
  MSG msg{};
  msg.message = message;
  msg.wParam = key;
  return msg;
}

TEST(GridKeysTest, AcceleratorFilterKeepsTurnsOrHandsOnKeys) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    bool editable, editing, multiCellBlock, tabToss;
    LONG translateKeyDown;
    SHORT targetEnterKey;
    bool targetEnterKeySet;
    int column;
    int handled;
    WPARAM keyAfter;
    Log log;
  };
  const Case cases[] = {
      {"key up fires OnKeyUp", WM_KEYUP, 'X', false, false, false, true, 0, 0, false, 0, 1, 'X',
       {"OnKeyUp(4,A,88)"}},
      {"key up while editing is the editor's", WM_KEYUP, 'X', true, true, false, true, 0, 0, false, 0, 2, 'X', {}},
      {"Tab up is nobody's", WM_KEYUP, VK_TAB, false, false, false, true, 0, 0, false, 0, 0, VK_TAB, {}},
      {"a typed key starts the edit on the current cell", WM_KEYDOWN, 'X', true, false, true, true, 0, 0, false, 0,
       0, 'X', {"collapse", "edit"}},
      {"a typed key in a grid that is not editable", WM_KEYDOWN, 'X', false, false, false, true, 0, 0, false, 0, 0,
       'X', {}},
      {"Tab with a cell to go to", WM_KEYDOWN, VK_TAB, true, false, false, true, 0, 0, false, 0, 0, kNextCellKey, {}},
      {"Tab on a grid that is not editable", WM_KEYDOWN, VK_TAB, false, false, false, true, 0, 0, false, 0, 0, VK_TAB,
       {}},
      {"Enter as Tab", WM_KEYDOWN, VK_RETURN, true, false, false, true, 1, 0, false, 0, 0, kNextCellKey, {}},
      {"Enter on a list column goes to the window", WM_KEYDOWN, VK_RETURN, true, false, true, true, 0, 0, false, 2, 2,
       VK_RETURN, {"collapse"}},
      {"Enter on a list column once TargetEnterkey is set", WM_KEYDOWN, VK_RETURN, true, false, false, true, 0, 1, true,
       2, 0, VK_RETURN, {}},
      {"Enter with TargetEnterkey 2", WM_KEYDOWN, VK_RETURN, false, false, false, true, 0, 2, true, 0, 2, VK_RETURN,
       {}},
      {"a row key collapses a block", WM_KEYDOWN, VK_NEXT, false, false, true, true, 0, 0, false, 0, 2, VK_NEXT,
       {"collapse", "repaint"}},
      {"a row key on a single cell", WM_KEYDOWN, VK_DOWN, false, false, false, true, 0, 0, false, 0, 2, VK_DOWN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyGrid grid;
    if (c.editable) grid.Editable();
    grid.editing = c.editing;
    grid.switches.tabToss = c.tabToss;
    grid.switches.translateKeyDown = c.translateKeyDown;
    grid.switches.targetEnterKey = c.targetEnterKey;
    grid.switches.targetEnterKeySet = c.targetEnterKeySet;
    grid.At(3, c.column);
    if (c.multiCellBlock) grid.selection.Block().endRow = 5;
    GridKeys keys(grid);
    MSG msg = KeyMessage(c.message, c.key);
    EXPECT_EQ(keys.FilterAccelerator(msg), c.handled);
    EXPECT_EQ(msg.wParam, c.keyAfter);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, TabPastTheLastEditableCellLeavesTheGridUnlessTabTossIsOff) {
  KeyGrid grid;
  grid.Editable();
  grid.At(19, 3);
  GridKeys keys(grid);
  MSG msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(keys.FilterAccelerator(msg), 0);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_FALSE(keys.TabIndexChanged());

  grid.switches.tabToss = false;
  msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(keys.FilterAccelerator(msg), 0);
  EXPECT_EQ(msg.wParam, kNextCellKey);
  EXPECT_FALSE(keys.TabIndexChanged());

  grid.At(5, 0);
  msg = KeyMessage(WM_KEYDOWN, VK_TAB);
  keys.FilterAccelerator(msg);
  EXPECT_TRUE(keys.TabIndexChanged());
  // Enter taken as Tab is reported until the next key down.
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_FALSE);
  grid.switches.translateKeyDown = 1;
  msg = KeyMessage(WM_KEYDOWN, VK_RETURN);
  keys.FilterAccelerator(msg);
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_TRUE);
  msg = KeyMessage(WM_KEYDOWN, VK_DOWN);
  keys.FilterAccelerator(msg);
  EXPECT_EQ(keys.TranslatedKeyDown(), VARIANT_FALSE);
}

TEST(GridKeysTest, EnterAndSpaceActOnTheCurrentCellBeforeOnKeyPress) {
  struct Case {
    const char* what;
    WPARAM key;
    bool editable, editing;
    int column;
    SHORT targetEnterKey;
    Log log;
  };
  const Case cases[] = {
      {"Enter on a grid that is not editable", VK_RETURN, false, false, 0, 0, {"OnReturn(3,A)", "OnKeyPress(13)"}},
      {"Enter kept by TargetEnterkey 1", VK_RETURN, false, false, 0, 1, {}},
      {"Enter starts an edit", VK_RETURN, true, false, 0, 0, {"edit", "OnKeyPress(13)"}},
      {"Enter ends an edit", VK_RETURN, true, true, 0, 0, {"commit 1", "OnKeyPress(13)"}},
      {"Enter ends a pop-up column's edit and opens the pop-up", VK_RETURN, true, true, 3, 0,
       {"commit 1", "popup", "OnKeyPress(13)"}},
      {"Enter ticks a check box", VK_RETURN, true, false, 1, 0, {"toggle 2,1", "OnKeyPress(13)"}},
      {"Enter opens a combo column's list", VK_RETURN, true, false, 2, 0, {"list", "OnKeyPress(13)"}},
      {"Space ticks a check box", VK_SPACE, true, false, 1, 0,
       {"toggle 2,1", "OnCheckClick(3,B,true)", "OnKeyPress(32)"}},
      {"Space on a text cell", VK_SPACE, true, false, 0, 0, {"OnKeyPress(32)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyGrid grid;
    if (c.editable) grid.Editable();
    grid.editing = c.editing;
    grid.switches.targetEnterKey = c.targetEnterKey;
    grid.At(2, c.column);
    GridKeys keys(grid);
    keys.OnKeyDown(c.key);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, RowKeysEndTheEditMoveAndReportTheEdges) {
  struct Case {
    const char* what;
    WPARAM key;
    int row;
    bool editing, allShowEdit, refuseMove;
    Log log;
  };
  const Case cases[] = {
      {"Down on the last row", VK_DOWN, 19, true, false, false,
       {"commit 1", "OnLastDown()", "OnKeyPress(40)"}},
      {"Up on the first row", VK_UP, 0, false, false, false, {"commit 1", "OnFirstUp()", "OnKeyPress(38)"}},
      {"Page Down", VK_NEXT, 5, false, false, false,
       {"commit 1", "move 9", "show row 9", "repaint", "OnColumnPosChanged", "OnKeyPress(34)"}},
      {"Down with every cell shown in its editor", VK_DOWN, 5, true, true, false,
       {"commit 1", "move 6", "show row 6", "repaint", "OnColumnPosChanged", "edit", "OnKeyPress(40)"}},
      {"Down refused", VK_DOWN, 5, true, false, true, {"commit 1", "move 6", "OnKeyPress(40)"}},
      {"Home on the first row", VK_HOME, 0, false, false, false, {"OnKeyPress(36)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyGrid grid;
    grid.Editable();
    grid.editing = c.editing;
    grid.switches.allShowEdit = c.allShowEdit;
    grid.refuseMove = c.refuseMove;
    grid.At(c.row, 0);
    GridKeys keys(grid);
    keys.OnKeyDown(c.key);
    EXPECT_EQ(grid.log, c.log);
  }
}

TEST(GridKeysTest, ColumnKeysMoveTheCellOrScrollARowGrid) {
  KeyGrid grid;
  grid.At(2, 0);
  GridKeys keys(grid);
  // Rows only: the columns scroll, the current column stays.
  keys.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(grid.log, (Log{"scroll 1", "hbar", "OnKeyPress(39)"}));
  EXPECT_EQ(grid.model.currentColumn, 0);

  grid.Editable();
  grid.log.clear();
  grid.editing = true;
  keys.OnKeyDown(VK_RIGHT);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(3,A)", "marks", "collapse", "show column 1", "repaint",
                           "OnColumnPosChanged", "edit again", "OnKeyPress(39)"}));
  EXPECT_EQ(grid.model.currentColumn, 1);

  // The page keeps the cell: the edit comes back on it.
  grid.log.clear();
  grid.refuseColumnChange = true;
  keys.OnKeyDown(VK_LEFT);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(3,B)", "edit again", "OnKeyPress(37)"}));
  EXPECT_EQ(grid.model.currentColumn, 1);
}

TEST(GridKeysTest, NextCellKeyGoesToTheNextEditableCellAcrossRows) {
  KeyGrid grid;
  grid.Editable();
  grid.switches.allShowEdit = true;
  grid.locked = {{4, 0}, {4, 1}};
  grid.At(3, 3);
  GridKeys keys(grid);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(4,D)", "position 4", "marks", "show row 4",
                           "show column 2", "repaint", "OnColumnPosChanged", "edit", "OnKeyPress(255)"}));
  EXPECT_EQ(grid.currentRow, 4);
  EXPECT_EQ(grid.model.currentColumn, 2);

  // The data set keeps its row: the cell stays where it was.
  grid.log.clear();
  grid.refuseRowPosition = true;
  grid.At(4, 3);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(5,D)", "position 5", "repaint", "OnKeyPress(255)"}));
  EXPECT_EQ(grid.currentRow, 4);
  EXPECT_EQ(grid.model.currentColumn, 3);

  // With the Tab key turned off, the next Tab may stay on the current
  // cell, and turns it on again.
  grid.log.clear();
  grid.refuseRowPosition = false;
  grid.At(5, 0);
  keys.EnableTabKey(VARIANT_FALSE);
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "OnKeyPress(255)"}));
  grid.log.clear();
  keys.OnKeyDown(kNextCellKey);
  EXPECT_EQ(grid.log, (Log{"commit 1", "CanColumnPosChange(6,A)", "show row 5", "show column 1", "repaint",
                           "OnColumnPosChanged", "edit", "OnKeyPress(255)"}));
}

}  // namespace
}  // namespace folio::grid
