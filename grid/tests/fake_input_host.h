// A grid for the input handlers' tests: a small column model, the
// geometry of a window of fixed size and a data set that counts what it
// is told; every call the handlers make that changes something is logged,
// so that a test compares what happened, in its order.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "core/wtext.h"
#include "counting_dataset.h"
#include "fake_dataset.h"
#include "grid/grid_interfaces.h"
#include "grid/input/cell_editing.h"
#include "grid/input/input_host.h"
#include "grid/view/grid_scroller.h"
#include "win/win.h"

namespace folio::grid::testing {

using Log = std::vector<std::string>;

// Columns A (text), B (check box), C (combo), D (pop-up), 60 pixels wide
// after a 16-pixel indicator and under a 20-pixel header, each bound to a
// data column so that it may be edited; twenty rows, four to a page.
class InputGrid final : public GridInputHost, public GridScrollHost, public RowMarks {
 public:
  InputGrid() {
    model.ParseFormat(u"<C> id=A </C><C> id=B </C><C> id=C </C><C> id=D </C>");
    const int styles[] = {kStylePlain, kStyleCheckBox, kStyleCombo, kStylePopup};
    for (int c = 0; c < model.columns.GetCount(); ++c) {
      CGridColumn* column = model.columns.GetAt(c);
      column->editstyle = styles[c];
      column->valueindex = c + 1;
      column->edit = kEditAny;
      column->width = 60;
    }
    GridLayout& layout = scroller.Layout();
    layout.fullRows = 4;
    layout.clientWidth = 400;
    layout.clientHeight = 200;
    layout.headerHeight = 20;
    scroller.SetCurrentRow(0);
    scroller.SetRowCount(20);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FolioInputGrid";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"FolioInputGrid", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ~InputGrid() {
    DestroyWindow(window);
    UnregisterClassW(u"FolioInputGrid", nullptr);
  }

  // ---- GridInputHost ----
  InputSwitches InputSettings() const override { return switches; }
  CGridModel& Model() override { return model; }
  GridSelection& Selection() override { return selection; }
  HWND Window() const override { return window; }
  LONG GetRowPosition() const override { return rowPosition; }
  void MoveRowPosition(int row) override {
    Log("position " + std::to_string(row));
    if (!refuseRowPosition) rowPosition = row;
  }
  bool CellEditable(int row, int column) const override {
    return switches.selection.editable && !locked.count({row, column});
  }
  bool CurrentCellEditable() const override { return CellEditable(scroller.CurrentRow(), model.currentColumn); }
  bool MoveCurrentCell(int row, int column) override {
    Log("move " + std::to_string(row));
    if (refuseMove) return false;
    scroller.SetCurrentRow(rowPosition = row);
    model.currentColumn = column;
    return true;
  }
  void ResetRowMarks() override { Log("marks"); }
  void CollapseBlock() override {
    Log("collapse");
    selection.CollapseBlock(scroller.CurrentRow(), model.currentColumn, model.columns.GetCount());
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
  bool ScrollRows(int delta, bool, bool) override {
    Log("scroll rows " + std::to_string(delta));
    scroller.SetTopRow(scroller.TopRow() + delta);
    return true;
  }
  void SetHScrollInfo(bool) override { Log("hbar"); }
  void SetVScrollInfo(bool) override { Log("vbar"); }
  void UpdateScrollBars() override { Log("bars"); }
  void RepaintAll(bool) override { Log("repaint"); }
  void RepaintRows(bool header, int first, int count) override {
    Log("repaint rows " + std::to_string(header) + "," + std::to_string(first) + "," + std::to_string(count));
  }
  void Repaint(bool header, bool) override { Log(header ? "repaint with header" : "repaint"); }
  void WithRedrawHeld(const std::function<void()>& body) override {
    Log("hold redraw");
    body();
    Log("redraw");
  }
  void RefreshLayout(bool) override { Log("layout"); }
  bool RecalcLayout() override {
    Log("recalc");
    return false;
  }
  void HighlightDivider(int column) override { Log("fixed line " + std::to_string(column)); }
  bool HitsCheckBox(int, int, int, int) override { return onCheckBox; }
  core::Variant ExpressionValue(int, int) override { return core::Variant(); }
  IDataSet* DataSet() const override { return dataSet.get(); }
  HRESULT SetColSizing(LONG column, LONG from, LONG to) override {
    Log("size " + std::to_string(column) + " " + std::to_string(from) + "->" + std::to_string(to));
    return S_OK;
  }
  void NoteUserResized() override { Log("user resized"); }
  int FittedWidth(HDC, int column, bool withSummary, bool withHeader) override {
    Log("fit " + std::to_string(column) + (withSummary ? " summary" : "") + (withHeader ? " header" : ""));
    return 40 + column;
  }
  HFONT GridFont() const override { return nullptr; }
  int DrawResizeLine(int x) override {
    Log("line " + std::to_string(x));
    return 0;
  }
  SIZE LibraryBitmapSize(int) const override { return SIZE{13, 13}; }
  HBITMAP LibraryBitmap(int) const override { return nullptr; }
  void SetLibraryCursor(int) override {}
  bool HeadMoveListShown() const override { return false; }
  void ForgetClosedHeadMoveList() override {}
  bool HeadMoveButtonPress(int, int) override { return false; }
  std::u16string GetHeaderDisplayText(int, int column) const override {
    return u"title " + model.columns.GetAt(column)->id;
  }
  int HeaderSortMarkStrip(HDC, int) const override { return 14; }
  void AfterColumnOrderChange(const CGridColumn* sorted, bool backToFirst) override {
    Log(std::string("columns moved, sorted ") + (sorted ? core::Utf16ToUtf8(sorted->id) : "none") +
        (backToFirst ? ", back to the first" : ""));
  }
  POINT PressPoint() const override { return pressPoint; }
  // With `cellEditing` set, the editor calls reach it after the log.
  bool HasEditors() const override { return !cellEditing || cellEditing->HasEditors(); }
  bool EditorVisible() const override { return cellEditing ? cellEditing->EditorVisible() : editing; }
  HWND EditorWindow() const override { return cellEditing ? cellEditing->Editor().Window() : nullptr; }
  HWND ListWindow() const override { return cellEditing ? cellEditing->List().Window() : nullptr; }
  void StartEdit(bool selectAll, bool fireEnter) override {
    Log(fireEnter ? "edit" : "edit again");
    editing = true;
    if (cellEditing) cellEditing->Start(selectAll, fireEnter);
  }
  void CommitEdit(int resume, bool force, bool fireExit) override {
    Log("commit " + std::to_string(resume));
    editing = false;
    if (cellEditing) cellEditing->Commit(resume, force, fireExit);
  }
  void OpenPopup(bool usePress) override {
    Log("popup");
    if (cellEditing) cellEditing->OpenPopup(usePress);
  }
  int OpenDropDownList() override {
    Log("list");
    return cellEditing ? cellEditing->OpenDropDownList() : 0;
  }
  void OpenSearchList() override { Log("search list"); }
  bool ToggleCheckBox(int row, int column) override {
    Log("toggle " + std::to_string(row) + "," + std::to_string(column));
    return true;
  }
  void SetImeMode() override {
    if (cellEditing) cellEditing->ApplyImeMode();
  }
  void SetResumeEdit(int resume) override { switches.resumeEdit = resume; }
  int CharHeight() const override { return 12; }
  IDataSet* LookupSet(int) override { return nullptr; }
  bool LookupText(int, const std::u16string&, int, std::u16string*) override { return false; }
  void TakeHeadMoveChoice() override { Log("head move choice"); }
  void NoteInput() override { inputSeen = true; }
  bool InputSeen() const override { return inputSeen; }
  void RecordModifierKeys() override {}
  void CopyCell() override { Log("copy"); }
  std::u16string CellDisplayText(int row, int column) override {
    return u"r" + core::Utf8ToUtf16(std::to_string(row)) + model.columns.GetAt(column)->id;
  }
  bool IsPasswordCell(int row, int column) const override { return passwords.count({row, column}) != 0; }
  void PrepareDataDrag(int, int) override {}
  bool StartDataDrag(int, int) override { return false; }
  void ForgetDataDrag() override {}
  int DataDragKind() const override { return dragKind; }
  void DroppedOnCell(LONG row, std::u16string_view column) override {
    Log("dropped on " + std::to_string(row) + "," + core::Utf16ToUtf8(column));
  }
  std::u16string DropCharFilter() const override { return dropCharFilter; }
  bool GridHasFocus() const override { return false; }
  void FocusLeft() override { FireEvent(event::kOnKillFocus, {}); }
  void MoveToolTip(int, int) override {}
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
  VARIANT_BOOL FireBoolEvent(DISPID id, std::initializer_list<core::Variant> args) override {
    FireEvent(id, args);
    return refuseValidate ? VARIANT_FALSE : VARIANT_TRUE;
  }
  std::optional<SHORT> FireDragQuestion(DISPID id, LONG row, std::u16string_view colid) override {
    FireEvent(id, {core::Variant(row), core::Variant(colid)});
    return dragAnswer;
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
  LONG GetRowCount() const override { return scroller.RowCount(); }

  // ---- GridScrollHost: the scroller keeps where the view stands; the
  // scrolling itself is logged above, not run ----
  GridViewState ViewSettings() const override { return view; }
  bool ScrollShowsCurrentWhole() const override { return false; }
  bool SuspendEdit() override { return false; }
  void ResumeEdit() override {}

  void Log(std::string entry) { log.push_back(std::move(entry)); }
  static std::string EventName(DISPID id) {
    switch (id) {
      case event::kOnReturn: return "OnReturn";
      case event::kOnLastDown: return "OnLastDown";
      case event::kOnFirstUp: return "OnFirstUp";
      case event::kOnKeyPress: return "OnKeyPress";
      case event::kOnCheckClick: return "OnCheckClick";
      case event::kOnKeyUp: return "OnKeyUp";
      case event::kOnClick: return "OnClick";
      case event::kOnDblClick: return "OnDblClick";
      case event::kOnLButtonDblClk: return "OnLButtonDblClk";
      case event::kOnLButtonDown: return "OnLButtonDown";
      case event::kOnLButtonUp: return "OnLButtonUp";
      case event::kOnRButtonDown: return "OnRButtonDown";
      case event::kOnCopy: return "OnCopy";
      case event::kOnPaste: return "OnPaste";
      case event::kOnSort: return "OnSort";
      case event::kOnColSizing: return "OnColSizing";
      case event::kOnAllColSizing: return "OnAllColSizing";
      case event::kOnHeadCheckClick: return "OnHeadCheckClick";
      case event::kOnColIndexChanged: return "OnColIndexChanged";
      case event::kOnEnter: return "OnEnter";
      case event::kOnExit: return "OnExit";
      case event::kOnValidateCheck: return "OnValidateCheck";
      case event::kOnKillFocus: return "OnKillFocus";
      case event::kOnPopup: return "OnPopup";
      case event::kOnDropDown: return "OnDropDown";
      case event::kOnListSelect: return "OnListSelect";
      case event::kOnCloseUp: return "OnCloseUp";
      case event::kOnDataDragging: return "OnDataDragging";
      case event::kOnDataDropAfter: return "OnDataDropAfter";
      case event::kOnColumnPosChanged: return "OnColumnPosChanged";
      default: return std::to_string(id);
    }
  }
  // Puts the current cell at (row, column) with the block on it alone.
  void At(int row, int column) {
    scroller.SetCurrentRow(rowPosition = row);
    model.currentColumn = column;
    selection.CollapseBlock(row, column, model.columns.GetCount());
  }
  void Editable() {
    switches.selection.editable = true;
    switches.selection.cellMode = true;
  }

  CGridModel model;
  // The view properties; the scroller fills in where the view stands.
  GridViewState view;
  GridSelection selection{*this};
  InputSwitches switches;
  HWND window = nullptr;
  int rowPosition = 0;
  bool editing = false;
  bool inputSeen = false;
  bool onCheckBox = false;  // a press falls on a check-box cell's box
  bool refuseMove = false;
  bool refuseRowPosition = false;
  bool refuseColumnChange = false;
  bool refuseValidate = false;  // OnValidateCheck answers false
  CellEditing* cellEditing = nullptr;
  int dragKind = 0;  // the grid's own drag
  std::u16string dropCharFilter;
  std::optional<SHORT> dragAnswer;  // OnDataDragging's
  std::set<std::pair<int, int>> locked;
  std::set<std::pair<int, int>> passwords;
  // What the handlers tell the data set, in `changes`.
  com::ComPtr<common::testing::FakeDataSet> rows{com::Make<common::testing::FakeDataSet>()};
  com::ComPtr<common::testing::CountingDataSet> dataSet{
      com::Make<common::testing::CountingDataSet>(static_cast<IDataSet*>(rows.get()))};
  POINT pressPoint{0, 0};
  std::vector<std::string> log;
  GridScroller scroller{model, *this};
};

}  // namespace folio::grid::testing
