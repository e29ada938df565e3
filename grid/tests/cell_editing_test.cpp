// In-cell editing over a small grid that records what it is asked, with
// real editor windows: the grid's window hands the editors' keys to the
// keyboard handler and their notifications to the editing, as the control
// does. A double click or a typed key starts the editor over the cell with
// its text; Enter writes the text back before OnExit, which reports the
// value before; leaving the editor asks OnValidateCheck first; a list's
// choice writes its code, and Escape leaves the list without one.
#include "grid/input/cell_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_input_host.h"
#include "grid/input/grid_keys.h"
#include "grid/input/grid_mouse.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/position.h"
#include "win/send.h"

namespace folio::grid {
namespace {

using testing::InputGrid;
using testing::Log;

// Column A spans x 16..76 after the indicator; row n (from the top) y
// 20+20n..40+20n under the header.
int EditRowY(int row) { return 30 + 20 * row; }
int EditColumnX(int column) { return 46 + 60 * column; }

struct EditGrid {
  InputGrid grid;
  CellEditing editing{grid, grid.scroller};
  GridKeys keys{grid, grid.scroller};
  HeaderDrag headerDrag{grid, grid.scroller};
  HeaderMouse header{grid, grid.scroller, headerDrag};
  SelectionDrag selectionDrag{grid, grid.scroller};
  GridMouse mouse{grid, grid.scroller, header, headerDrag, selectionDrag};
  WNDPROC previous = nullptr;

  EditGrid() {
    grid.cellEditing = &editing;
    grid.Editable();
    grid.scroller.Layout().partialRows = 5;
    // Text columns (type 1), each cell "<column><row>".
    for (const char16_t* id : {u"A", u"B", u"C", u"D"}) grid.rows->AddColumn(id, 1);
    for (int r = 0; r < grid.scroller.RowCount(); ++r) {
      std::vector<core::Variant> values;
      for (const char16_t* id : {u"a", u"b", u"c", u"d"})
        values.emplace_back(id + core::Utf8ToUtf16(std::to_string(r)));
      grid.rows->AppendRow(std::move(values));
    }
    CGridColumn* combo = grid.model.columns.GetAt(2);
    combo->comboitems.Add(u"1:one");
    combo->comboitems.Add(u"2:two");
    SetWindowLongPtrW(grid.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(grid.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditGrid::Proc)));
    editing.CreateEditors();
    SetFocus(grid.window);
  }
  ~EditGrid() {
    editing.DestroyEditors();
    SetWindowLongPtrW(grid.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }

  // The grid's window: the editors' keys and notifications.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<EditGrid*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_KEYDOWN) {
      self->keys.OnKeyDown(wParam);
      return 0;
    }
    if (message == WM_COMMAND) {
      self->editing.OnEditorCommand(wParam, lParam);
      return 0;
    }
    return CallWindowProcW(self->previous, hwnd, message, wParam, lParam);
  }

  HWND Editor() const { return editing.Editor().Window(); }
  std::string EditorText() const { return core::Utf16ToUtf8(editing.Editor().GetText()); }
  void Key(HWND window, WPARAM key) { SendMessageW(window, WM_KEYDOWN, key, 0); }
  // Starts the edit on (row, column) with the text typed over the cell's.
  void Edit(int row, int column, const std::u16string& text) {
    grid.At(row, column);
    grid.StartEdit(true, true);
    ASSERT_TRUE(editing.EditorVisible());
    SetWindowTextW(Editor(), text.c_str());
    grid.log.clear();
  }
};

TEST(CellEditingTest, ADoubleClickOrATypedKeyStartsTheEditorOverTheCell) {
  struct Case {
    const char* what;
    int column;
    bool locked, byKey;
    const char* text;  // nullptr: no editor
  };
  const Case cases[] = {
      {"a double click", 0, false, false, "a2"},
      {"a typed key", 0, false, true, "x"},
      {"a typed key on a locked cell", 0, true, true, nullptr},
      {"a double click on a check box", 1, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGrid g;
    if (c.locked) g.grid.locked.insert({2, c.column});
    g.grid.At(2, c.column);
    if (c.byKey) {
      g.keys.OnChar('x');
    } else {
      g.mouse.LeftDown(0, EditColumnX(c.column), EditRowY(2));
      g.mouse.LeftUp(EditColumnX(c.column), EditRowY(2));
      g.mouse.LeftDoubleClick(EditColumnX(c.column), EditRowY(2));
    }
    const bool entered = std::count(g.grid.log.begin(), g.grid.log.end(), "OnEnter(3,A)") == 1;
    if (!c.text) {
      EXPECT_FALSE(g.editing.EditorVisible());
      EXPECT_FALSE(entered);
      continue;
    }
    ASSERT_TRUE(g.editing.EditorVisible());
    EXPECT_TRUE(entered);
    EXPECT_EQ(g.EditorText(), c.text);
    EXPECT_EQ(GetFocus(), g.Editor());
    // Over the cell: column A's left edge, the third row under the header,
    // as wide as the column less its right line.
    RECT box{};
    GetWindowRect(g.Editor(), &box);
    POINT corner{box.left, box.top};
    ScreenToClient(g.grid.window, &corner);
    EXPECT_EQ(corner.x, 16);
    EXPECT_EQ(corner.y, 60);
    EXPECT_EQ(box.right - box.left, 59);
  }
}

TEST(CellEditingTest, TheEditorsInputMethodFollowsTheColumnsLanguageElseTheGrids) {
  struct Case {
    const char* what;
    LONG column, grid;
    bool native;
  };
  const Case cases[] = {
      {"the column's", 1, 0, true},
      {"the grid's where the column sets none", -1, 1, true},
      {"the grid's off", -1, 0, false},
      {"neither: the mode stays", -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGrid g;
    g.grid.model.columns.GetAt(0)->language = c.column;
    g.grid.switches.language = c.grid;
    HIMC context = ImmGetContext(g.Editor());
    ImmSetConversionStatus(context, IME_CMODE_NATIVE, 0);
    ImmReleaseContext(g.Editor(), context);
    g.Edit(2, 0, u"x");
    context = ImmGetContext(g.Editor());
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    ImmReleaseContext(g.Editor(), context);
    EXPECT_EQ((conversion & IME_CMODE_NATIVE) != 0, c.native);
  }
}

TEST(CellEditingTest, EnterWritesTheTextBeforeOnExitAndEscapeLeavesTheEdit) {
  struct Case {
    const char* what;
    WPARAM key;
    bool moved;  // the current cell moved away before the key
    Log log;
    std::vector<std::string> changes;
    bool editing;
  };
  const Case cases[] = {
      {"Enter",
       VK_RETURN,
       false,
       {"commit 1", "OnExit(3,A,a2)", "OnKeyPress(13)"},
       {"put_ColumnString(3,1,new)"},
       false},
      // The editor keeps the text: nothing is written, nothing fired but
      // the key.
      {"Escape", VK_ESCAPE, false, {"OnKeyPress(27)"}, {}, true},
      // The edited cell is no longer the current one: its text is dropped.
      {"Enter after the cell moved", VK_RETURN, true, {"commit 1", "OnExit(3,A,a2)", "OnKeyPress(13)"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGrid g;
    g.Edit(2, 0, u"new");
    if (c.moved) g.grid.scroller.SetCurrentRow(3);
    g.Key(g.Editor(), c.key);
    EXPECT_EQ(g.grid.log, c.log);
    EXPECT_EQ(g.grid.dataSet->changes, c.changes);
    EXPECT_EQ(g.editing.EditorVisible(), c.editing);
  }
}

TEST(CellEditingTest, LeavingTheEditorAsksOnValidateCheckBeforeItWrites) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "accepted");
    EditGrid g;
    g.grid.refuseValidate = refused;
    g.Edit(2, 0, u"new");
    HWND other = CreateWindowExW(0, u"FolioInputGrid", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    SetFocus(other);
    if (refused) {
      EXPECT_EQ(g.grid.log, (Log{"OnValidateCheck(3,A,new)"}));
      EXPECT_TRUE(g.grid.dataSet->changes.empty());
      EXPECT_TRUE(g.editing.EditorVisible());
    } else {
      EXPECT_EQ(g.grid.log, (Log{"OnValidateCheck(3,A,new)", "OnExit(3,A,a2)", "repaint rows 0,-1,0",
                                 "repaint rows 0,2,1", "OnKillFocus()"}));
      EXPECT_EQ(g.grid.dataSet->changes, (std::vector<std::string>{"put_ColumnString(3,1,new)"}));
      EXPECT_FALSE(g.editing.EditorVisible());
    }
    DestroyWindow(other);
  }
}

TEST(CellEditingTest, AComboChoiceWritesItsCodeAndEscapeLeavesTheListWithoutOne) {
  struct Case {
    const char* what;
    std::vector<WPARAM> keys;
    Log log;
    std::vector<std::string> changes;
  };
  const Case cases[] = {
      {"the second entry",
       {VK_DOWN, VK_DOWN, VK_RETURN},
       {"OnListSelect(1)", "OnCloseUp(3,C)"},
       {"put_ColumnString(3,3,2)"}},
      {"Escape", {VK_ESCAPE}, {"OnCloseUp(3,C)"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditGrid g;
    g.grid.At(2, 2);
    ASSERT_EQ(g.editing.OpenDropDownList(), 0);
    EXPECT_EQ(g.grid.log, (Log{"OnDropDown(3,C)"}));
    HWND list = g.editing.List().Window();
    ASSERT_TRUE(g.editing.List().Visible());
    SetFocus(list);
    g.grid.log.clear();
    for (WPARAM key : c.keys) g.Key(list, key);
    EXPECT_EQ(g.grid.log, c.log);
    EXPECT_EQ(g.grid.dataSet->changes, c.changes);
    EXPECT_FALSE(g.editing.List().Visible());
  }
}

}  // namespace
}  // namespace folio::grid
