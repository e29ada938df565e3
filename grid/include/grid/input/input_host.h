// What the grid's input handlers ask of the grid they serve: its switches,
// the column model and the selection, the current cell and the rows, the
// geometry, the editor, the data set's row position, the events and the
// repaints. The control implements it; every call comes on the grid's
// thread, and the handlers read the switches anew at each use, since the
// page's event handlers may change them between two steps of one key.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_model.h"
#include "grid/input/grid_selection.h"
#include "grid/view/grid_geometry.h"

namespace folio::grid {

// The grid's properties and DoMethod switches the input handlers follow.
struct InputSwitches {
  bool enable = true;                // Enable
  bool allShowEdit = false;          // AllShowEdit
  bool blockPaste = false;           // BlockPasteMode
  bool dragRowsMode = false;         // MultiRowSelectMDragMode, with MultiRowSelect or not
  LONG translateKeyDown = 0;         // TranslateKeyDown: 1 Enter acts as Tab
  bool tabToss = true;               // TabToss: Tab past the last cell leaves the grid
  SHORT targetEnterKey = 0;          // TargetEnterkey
  bool targetEnterKeySet = false;    // given by the page
  bool rejectEnterKeyOnPopup = false;  // RejectEnterKeyOnPopupStyle
  bool rejectHomeEnd = false;        // DoMethod: Home and End stay
  bool cellMoveLeftRight = false;    // DoMethod: the caret follows Left and Right into the cell
  int resumeEdit = 1;                // how an edit the grid ends resumes
  SelectionModes selection;          // the selection switches and the cell cursor
};

class GridInputHost {
 public:
  virtual InputSwitches InputSettings() const = 0;
  virtual CGridModel& Model() = 0;
  virtual GridSelection& Selection() = 0;
  // Where the grid's parts lie now (the rows that fit, the columns shown).
  virtual GridGeometry Geometry() const = 0;
  virtual HWND Window() const = 0;

  // ---- The current cell and the rows (0-based) ----
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  // The rows as the grid last counted them, and counted anew.
  virtual int RowCountSeen() const = 0;
  virtual int CountRows() = 0;
  virtual LONG GetRowPosition() const = 0;
  // The data set's row position moved by the grid itself: the notification
  // it raises changes nothing.
  virtual void MoveRowPosition(int row) = 0;
  // Whether a cell may be edited now (a data set, Editable, the editors,
  // the column and the data set's answer).
  virtual bool CellEditable(int row, int column) const = 0;
  virtual bool CurrentCellEditable() const = 0;
  // Moves the current cell: false when it was refused (nothing moved).
  virtual bool MoveCurrentCell(int row, int column) = 0;
  virtual void ResetRowMarks() = 0;
  virtual void CollapseBlock() = 0;
  virtual bool EnsureRowVisible(int row) = 0;
  virtual void EnsureColumnVisible(int column, bool byKey) = 0;
  // Scrolls the columns by `delta`; true when the position changed.
  virtual bool ScrollColumns(int delta, bool fromScript, bool force) = 0;
  virtual void SetHScrollInfo(bool redraw) = 0;
  virtual void RepaintAll(bool header) = 0;

  // ---- The editor ----
  virtual bool HasEditors() const = 0;
  virtual bool EditorVisible() const = 0;
  virtual HWND EditorWindow() const = 0;
  virtual HWND ListWindow() const = 0;
  virtual void StartEdit(bool selectAll, bool fireEnter) = 0;
  virtual void CommitEdit(int resume, bool force, bool fireExit) = 0;
  virtual void OpenPopup(bool usePress) = 0;
  virtual int OpenDropDownList() = 0;
  // The type-ahead list of a lookup column.
  virtual void OpenSearchList() = 0;
  // Flips a check-box cell's value; true when it is now set.
  virtual bool ToggleCheckBox(int row, int column) = 0;
  // The input method's mode for the current column.
  virtual void SetImeMode() = 0;

  // ---- The keyboard and the clipboard ----
  // A key or a press reached the grid.
  virtual void NoteInput() = 0;
  virtual void RecordModifierKeys() = 0;
  // Ctrl+C on the current cell.
  virtual void CopyCell() = 0;

  // ---- Events ----
  virtual core::Variant FireEvent(DISPID id, std::initializer_list<core::Variant> args = {}) = 0;
  virtual bool FireCanColumnPosChange(LONG row, std::u16string_view colid) = 0;
  virtual void FireColumnPosChanged() = 0;

 protected:
  ~GridInputHost() = default;
};

}  // namespace folio::grid
