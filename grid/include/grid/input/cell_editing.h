// Editing a cell in place: the editor windows over the current cell (made
// and dropped with the grid's Editable window), starting the editor with
// the cell's text and the limits its data column sets, writing the text
// back when the edit ends, the pop-up of pop-up cells, the drop-down lists
// of combo and lookup cells and the type-ahead list of a lookup edited as
// text, the editors' notifications, and a cell made current for editing by
// message. The control answers GridInputHost's editor calls with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "grid/input/cell_editors.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"

namespace folio::grid {

class CellEditing {
 public:
  CellEditing(GridInputHost& host, GridScroller& scroller) : m_host(host), m_scroller(scroller) {}
  CellEditing(const CellEditing&) = delete;
  CellEditing& operator=(const CellEditing&) = delete;

  // The three edit windows, made when the grid becomes Editable with a
  // window, and dropped with it (the list with them).
  void CreateEditors();
  void DestroyEditors();
  bool HasEditors() const { return m_windows.Created(); }
  bool EditorVisible() const { return m_edit.Visible(); }
  CPaxelEditCtrl& Editor() { return m_edit; }
  const CPaxelEditCtrl& Editor() const { return m_edit; }
  // The drop-down list, which the head-move button's list shares.
  CPaxelEditList& List() { return m_list; }
  const CPaxelEditList& List() const { return m_list; }
  // Whether a window is the editor or the list: the focus going there
  // stays in the grid.
  bool OwnsWindow(HWND hwnd) const { return hwnd && (hwnd == m_edit.Window() || hwnd == m_list.Window()); }
  // The list's item height for the grid font.
  int ListItemHeight() const;

  // Starts the editor on the current cell (no text editor for list,
  // check-box, fixed pop-up and picture cells); an edit the cell refuses
  // ends the one under way.
  void Start(bool selectAll, bool fireEnter);
  // Writes the editor's text to the data set when the current cell is the
  // edited one and may be edited, and hides the editor, the grid taking
  // the focus it had unless the focus is leaving the grid; OnExit with
  // the value before.
  // A date the column cannot hold (half a date, a day that does not exist)
  // is not written: the editor stays with the text, which the grid holds
  // as refused until the editor is committed again or started anew.
  void Commit(int resume, bool force, bool fireExit, bool takeFocus = true);
  // Whether the editor shows a text its cell refused: the cell may not be
  // left until it is mended.
  bool HoldsRefusedText() const { return !m_refusal.empty() && EditorVisible(); }
  // Tells the refusal in a message box and gives the editor the focus;
  // false when there is none.
  bool TellRefusal();
  // OnPopup for the current cell (with the press point, or -1, -1).
  void OpenPopup(bool usePress);
  // The combo's or lookup's list under the current cell; 1 when nothing
  // was opened.
  int OpenDropDownList();
  // The type-ahead list for what the editor holds, while a composition is
  // open or after a digit (letters alone wait).
  void ShowSearchList();
  // The matches of the lookup's list when the search last opened it.
  LONG SearchRowCount() const { return m_searchRowCount; }
  // What the editors tell the grid through WM_COMMAND.
  void OnEditorCommand(WPARAM wParam, LPARAM lParam);
  // The input method's mode for the current column (its Language, else
  // the grid's) on the editor while it shows, else on the grid.
  void ApplyImeMode();
  // The cell becomes current without the data set and is edited.
  void MakeCurrent(int row, int column);
  // The editor's text as the script reads it: cut to what the data column
  // holds; none when the current cell may not be edited.
  std::optional<std::u16string> EditText();

 private:
  // What a lookup column's list shows: its data set, how many entries
  // (1 to listcount), the detail filter and the display columns.
  struct LookupListSource {
    IDataSet* set = nullptr;
    int count = 1;
    std::u16string filterColumn, filterValue;
    std::vector<std::u16string> display;
  };
  LookupListSource LookupSource(int column);
  // The filter a detail lookup column puts on this column's list.
  void DetailFilter(const CGridColumn& c, std::u16string* column, std::u16string* value);
  // Where a cell's list goes on the screen for `count` entries.
  RECT ListPlace(const CGridColumn& c, int count, int itemHeight, bool lookupRule);
  // The type-ahead list of a lookup column edited as text; 1 when nothing
  // was opened.
  int OpenSearchList(const std::u16string& text);
  // A combo's or lookup's entry chosen (or the list closed without one);
  // `id` the column's. The grid takes the focus unless it is leaving.
  void TakeListChoice(const CGridColumn& c, const std::u16string& id, bool takeFocus);
  // The code of a lookup's chosen row written, and the detail column's.
  bool WriteLookupChoice(const CGridColumn& c);

  GridInputHost& m_host;
  // Where the view stands: the layout, the rows and the current row.
  GridScroller& m_scroller;
  CEditManager m_windows;
  CPaxelEditCtrl m_edit;
  CPaxelEditList m_list;
  // The cell the editor was started on.
  int m_editRow = -1;
  int m_editColumn = -1;
  // A lookup edited as text, with its type-ahead list.
  bool m_searchLookupEditing = false;
  LONG m_searchRowCount = -1;
  std::u16string m_refusal;  // why the cell refused the editor's text
  std::u16string m_lastMatch;
};

}  // namespace folio::grid
