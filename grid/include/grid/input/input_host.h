// What the grid's input handlers ask of the grid they serve: its switches,
// the column model and the selection, moving the current cell, the
// editor, the data set's row position, the events and the repaints. Where
// the view stands (the layout, the top row, the current row and the rows
// counted) they read from the grid's scroller, which each of them holds.
// The control implements the host; every call comes on the grid's
// thread, and the handlers read the switches anew at each use, since the
// page's event handlers may change them between two steps of one key.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/dataset_interfaces.h"
#include "core/types.h"
#include "core/variant.h"
#include "core/windef.h"
#include "grid/grid_model.h"
#include "grid/input/grid_selection.h"

namespace folio::grid {

// The grid's properties and DoMethod switches the input handlers follow.
struct InputSwitches {
  bool enable = true;                   // Enable
  bool allShowEdit = false;             // AllShowEdit
  bool blockPaste = false;              // BlockPasteMode
  bool dragRowsMode = false;            // MultiRowSelectMDragMode, with MultiRowSelect or not
  LONG translateKeyDown = 0;            // TranslateKeyDown: 1 Enter acts as Tab
  bool tabToss = true;                  // TabToss: Tab past the last cell leaves the grid
  SHORT targetEnterKey = 0;             // TargetEnterkey
  bool targetEnterKeySet = false;       // given by the page
  bool rejectEnterKeyOnPopup = false;   // RejectEnterKeyOnPopupStyle
  bool rejectHomeEnd = false;           // DoMethod: Home and End stay
  bool cellMoveLeftRight = false;       // DoMethod: the caret follows Left and Right into the cell
  int resumeEdit = 1;                   // how an edit the grid ends resumes
  bool colSizing = false;               // ColSizing: dividers resize columns
  bool fixSizing = false;               // FixSizing: the fixed columns' too
  bool autoResizing = false;            // AutoResizing: a divider's double click fits
  bool autoResizingAllCol = false;      // AutoResizingAllCol: every column
  bool autoResizingWithHeader = false;  // AutoResizingWithHeader
  LONG headMoveMode = 0;                // HeadMoveMode
  int sortMarkMode = 0;                 // SortView: 0 off, 1 left, 2 right, 3 hidden
  bool multiSort = false;               // MultiSort
  int descendSortView = 0;              // DescendSortView: 1 the first click sorts descending
  bool dragDropImg = false;             // DragDropImg: a dragged header shows the page mark
  bool dragDropEnable = false;          // DragDropEnable: header units and cell texts may be dragged
  bool enableFixedColumn = false;       // EnableFixedColumn: a right press on a divider fixes columns
  LONG fixLineMode = 1;                 // FixLineMode: 1 and 3 show the fixed line under the pointer
  SHORT scrollMoveType = 0;             // ScrollMoveType: 1 a column scrolls in only as far as it takes
  UINT codePage = 0;                    // the page's code page, for clipboard text
  SelectionModes selection;             // the selection switches and the cell cursor
  bool limitDecimals = false;           // DoMethod: a decimal cell edits with the digits it shows
  bool decRealData = false;             // DecRealData: the written decimals are cut to the column's
  bool acceptSingleMatch = false;       // DoMethod: a type-ahead list's one match is taken at once
  bool dropMode = false;                // DropMode: cells take dropped text unless their column says
  bool dropEffectMove = false;          // DropEffectMove: a drop moves unless the keys say
  bool fillArea = false;                // FillArea: the area below the rows takes drops too
  LONG language = -1;                   // Language: the input method's mode where a column sets none
  bool colIdAdjust = false;             // ColIDAdjustMode: OnColumnPosChanged names the new column
};

class GridInputHost {
 public:
  virtual InputSwitches InputSettings() const = 0;
  virtual CGridModel& Model() = 0;
  virtual GridSelection& Selection() = 0;
  virtual HWND Window() const = 0;

  // ---- The current cell and the rows (0-based; where they stand is the
  // scroller's) ----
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
  // Scrolls the rows by `delta`; true when the top row changed.
  virtual bool ScrollRows(int delta, bool fromScript, bool force) = 0;
  virtual void SetHScrollInfo(bool redraw) = 0;
  virtual void SetVScrollInfo(bool redraw) = 0;
  // The scroll bars shown, hidden or disabled as the layout needs.
  virtual void UpdateScrollBars() = 0;
  virtual void RepaintAll(bool header) = 0;
  // The header when asked, the summary rows and `count` body rows from
  // visible row `first`.
  virtual void RepaintRows(bool header, int first, int count) = 0;
  // The header, or everything, again; with ifRedraw only while Redraw is on.
  virtual void Repaint(bool header, bool ifRedraw) = 0;
  // Runs `body` with Redraw off, so that what the data set tells the grid
  // meanwhile repaints nothing.
  virtual void WithRedrawHeld(const std::function<void()>& body) = 0;
  // After the rows, the columns or their widths changed.
  virtual void RefreshLayout(bool bringCurrentIntoView) = 0;
  // The layout figured anew; true when a scroll bar came or went.
  virtual bool RecalcLayout() = 0;
  // The moving fixed line over a divider (-1: none shown).
  virtual void HighlightDivider(int column) = 0;
  // Whether a point falls on the check box a check-box cell draws.
  virtual bool HitsCheckBox(int x, int y, int row, int column) = 0;
  // The value of one of a column's expressions for a row.
  virtual core::Variant ExpressionValue(int row, int expression) = 0;

  // ---- The data set and the columns' sizes and order ----
  virtual IDataSet* DataSet() const = 0;
  // A column resized by its divider from one right edge to another.
  virtual HRESULT SetColSizing(LONG column, LONG from, LONG to) = 0;
  // The user resized a column inside the window.
  virtual void NoteUserResized() = 0;
  // The widest of a column's cell texts, its summary and its header (as
  // asked), on a DC with the grid font.
  virtual int FittedWidth(HDC dc, int column, bool withSummary, bool withHeader) = 0;
  virtual HFONT GridFont() const = 0;
  // The resize line drawn at x down the rows (or erased: it inverts).
  virtual int DrawResizeLine(int x) = 0;
  // A bitmap of the grid's library, and its cursors.
  virtual SIZE LibraryBitmapSize(int id) const = 0;
  virtual HBITMAP LibraryBitmap(int id) const = 0;
  virtual void SetLibraryCursor(int id) = 0;
  // The head-move button's list is open; one closed without a choice is
  // over.
  virtual bool HeadMoveListShown() const = 0;
  virtual void ForgetClosedHeadMoveList() = 0;
  virtual bool HeadMoveButtonPress(int x, int y) = 0;
  // A column's header text (-3 its title), and the strip its sort mark
  // takes at the title's right on a DC.
  virtual std::u16string GetHeaderDisplayText(int which, int column) const = 0;
  virtual int HeaderSortMarkStrip(HDC dc, int column) const = 0;
  // After columns changed places (`sorted` the column the data set is
  // sorted by): the groups renumbered, the sorted column found again, the
  // layout, the first allowed columns (or kept in range), the scroll bars
  // and everything repainted.
  virtual void AfterColumnOrderChange(const CGridColumn* sorted, bool backToFirst) = 0;
  // Where the left button last went down.
  virtual POINT PressPoint() const = 0;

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
  // How the next edit the grid ends resumes: as the last one ended.
  virtual void SetResumeEdit(int resume) = 0;
  // The grid font's character height, which the lists' entries follow.
  virtual int CharHeight() const = 0;
  // A lookup column's data set on the page, and the display text of one of
  // its codes for a row (false, the text untouched, when there is none).
  virtual IDataSet* LookupSet(int column) = 0;
  virtual bool LookupText(int column, const std::u16string& code, int row, std::u16string* text) = 0;
  // The head-move button's list, which shares the drop-down list, made
  // its choice.
  virtual void TakeHeadMoveChoice() = 0;

  // ---- The keyboard and the clipboard ----
  // A key or a press reached the grid (since it last gained the focus).
  virtual void NoteInput() = 0;
  virtual bool InputSeen() const = 0;
  virtual void RecordModifierKeys() = 0;
  // Ctrl+C on the current cell.
  virtual void CopyCell() = 0;
  // A cell's display text, and whether the cell hides it as a password.
  virtual std::u16string CellDisplayText(int row, int column) = 0;
  virtual bool IsPasswordCell(int row, int column) const = 0;
  // Dragging a cell's text out: a press readies it, a move away from the
  // press runs it (true when it ran), a release where it was pressed
  // forgets it.
  virtual void PrepareDataDrag(int x, int y) = 0;
  virtual bool StartDataDrag(int x, int y) = 0;
  virtual void ForgetDataDrag() = 0;
  // The drag this grid runs (0 none, 1 a cell's text, 2 a picture
  // column's value), and the drop that lands on a cell: on the cell the
  // text came from, the source keeps it.
  virtual int DataDragKind() const = 0;
  virtual void DroppedOnCell(LONG row, std::u16string_view column) = 0;
  // DropCharFilter: the characters a drop leaves out.
  virtual std::u16string DropCharFilter() const = 0;
  // Whether the grid, its editor or its list has the focus.
  virtual bool GridHasFocus() const = 0;
  // The focus left the grid from its editor or its list: the page hears
  // OnKillFocus as when it leaves the grid's window.
  virtual void FocusLeft() = 0;
  // The pointer moved over the grid: the tool tip follows.
  virtual void MoveToolTip(int x, int y) = 0;

  // ---- Events ----
  virtual core::Variant FireEvent(DISPID id, std::initializer_list<core::Variant> args = {}) = 0;
  // An event whose handler may answer false (no answer is true).
  virtual VARIANT_BOOL FireBoolEvent(DISPID id, std::initializer_list<core::Variant> args = {}) = 0;
  virtual bool FireCanColumnPosChange(LONG row, std::u16string_view colid) = 0;
  // OnDataDragBefore, OnDataDragging: the answer's 16 bits, none without an
  // answer.
  virtual std::optional<SHORT> FireDragQuestion(DISPID id, LONG row, std::u16string_view colid) = 0;
  virtual void FireColumnPosChanged() = 0;

 protected:
  ~GridInputHost() = default;
};

}  // namespace folio::grid
