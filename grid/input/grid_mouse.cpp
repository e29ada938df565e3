// The mouse over the grid: presses, releases, double clicks, moves and the
// cursor's shape.
#include "grid/input/grid_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/bstr.h"
#include "core/wtext.h"
#include "grid/grid_interfaces.h"
#include "grid_resource.h"
#include "win/cursor.h"
#include "win/imm.h"
#include "win/input.h"
#include "win/win.h"

namespace folio::grid {

namespace {
// How far from a cell's right edge and its row's middle a press opens the
// drop-down list of a combo, lookup or pop-up cell.
constexpr int kDropButtonWidth = 18;
constexpr int kDropButtonHalfHeight = 9;
}  // namespace

bool NextCheckValue(const VARIANT& value, core::Variant* next) {
  bool set = false;
  switch (value.vt) {
    case VT_I4:
      set = value.lVal == 0;
      *next = core::Variant(static_cast<LONG>(set ? 1 : 0));
      break;
    case VT_R4:
    case VT_R8: {
      const double d = value.vt == VT_R4 ? value.fltVal : value.dblVal;
      set = d == 0.0;
      *next = core::Variant(set ? 1.0 : 0.0);
      break;
    }
    case VT_BSTR:
      set = !(value.bstrVal && value.bstrVal[0] == u'T');
      *next = core::Variant(set ? u"T" : u"F");
      break;
    case VT_I8:
      set = value.llVal == 0;
      next->vt = VT_I8;
      next->llVal = set ? 1 : 0;
      break;
    default: VariantCopy(next, &value); break;
  }
  return set;
}

void GridMouse::TakeFocus() {
  HWND hwnd = m_host.Window();
  const HWND focus = GetFocus();
  const HWND editor = m_host.EditorWindow();
  if (focus != hwnd && (!editor || focus != editor)) SetFocus(m_host.EditorVisible() ? editor : hwnd);
}

bool GridMouse::NearDropButton(int x, int y, int row, int column) {
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  const int left = m_scroller.Geometry().ColumnLeft(column);
  const GridGeometry geometry = m_scroller.Geometry();
  const int middle = geometry.RowTop(row - geometry.View().topRow) + geometry.View().rowHeight / 2;
  return c && left >= 0 && x >= left + c->width - kDropButtonWidth && std::abs(y - middle) <= kDropButtonHalfHeight;
}

void GridMouse::LeftDown(WPARAM keys, int x, int y) {
  CGridModel& model = m_host.Model();
  GridSelection& selection = m_host.Selection();
  const int count = model.columns.GetCount();
  if (count == 0) return;
  HWND hwnd = m_host.Window();
  // Gaining the focus clears the flag: the press that brought the focus
  // (the activation comes first) finds it clear and opens no list.
  const bool inputSeenBefore = m_host.InputSeen();
  m_host.NoteInput();
  m_header.ForgetDividerDoubleClick();
  m_host.ForgetClosedHeadMoveList();
  m_pressPoint = POINT{x, y};
  m_pressScrolled = false;
  struct InPress {
    explicit InPress(bool& flag) : flag(flag) { flag = true; }
    ~InPress() { flag = false; }
    bool& flag;
  } inPress(m_inPress);
  {
    const GridGeometry geometry = m_scroller.Geometry();
    m_headerDrag.SetCandidate(m_host.InputSettings().dragDropEnable && y < geometry.BodyTop() &&
                              x >= geometry.IndicatorWidth() + geometry.Layout().fixedWidth);
  }
  // A composition still open in the editor ends as typed text first.
  if (m_host.EditorVisible()) {
    HWND editor = m_host.EditorWindow();
    if (HIMC context = ImmGetContext(editor)) {
      if (ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0) > 0)
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
      ImmReleaseContext(editor, context);
    }
  }
  TakeFocus();
  const int oldColumn = model.currentColumn;
  const GridEventHit event = m_scroller.Geometry().EventHitTest(x, y);
  auto eventText = [&] { return event.text == u"__INDICATOR__" ? std::u16string(u"NULL") : event.text; };

  if (y < m_scroller.Geometry().BodyTop()) {
    m_header.Press(x, y, eventText());
  } else {
    const GridGeometry geometry = m_scroller.Geometry();
    const GridHit hit = geometry.CellHitTest(x, y);
    const bool summaryLine = hit.row == -2 || (geometry.View().viewSummary == 2 &&
                                               (y - geometry.BodyTop()) / std::max(geometry.View().rowHeight, 1) == 0);
    if (summaryLine) {
      m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
      if (hit.column != -13) {
        const std::u16string text = hit.column < 0 ? u"NULL" : model.columns.GetAt(hit.column)->id;
        const bool areaReporting = m_scroller.Geometry().View().areaReporting;
        m_host.FireEvent(event::kOnClick, {core::Variant(areaReporting ? event.row : 0), core::Variant(text)});
      }
    } else if (hit.row < 0 || x >= geometry.Layout().clientWidth) {
      if (geometry.View().areaReporting)
        m_host.FireEvent(event::kOnClick, {core::Variant(event.row), core::Variant(eventText())});
    } else {
      const int row = hit.row;
      const int column = hit.column >= 0 && hit.column < count ? hit.column : model.currentColumn;
      const int oldRow = m_scroller.CurrentRow();
      const bool rowMoved = row != oldRow;
      const bool wasCurrent = !rowMoved && column == model.currentColumn;
      selection.BeginPress(m_host.InputSettings().selection.dragRows);
      bool moved = true;
      const bool cellMode = m_host.InputSettings().selection.cellMode;
      if (rowMoved || (cellMode && column != model.currentColumn)) {
        // The edit ends where it was made before the cell moves; a refused
        // move takes it up again.
        const bool wasEditing = m_host.EditorVisible();
        if (wasEditing) m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
        moved = m_host.MoveCurrentCell(row, column);
        if (!moved && wasEditing) m_host.StartEdit(true, false);
      } else if (!cellMode) {
        model.currentColumn = column;
      }
      if (moved) {
        CellPress press;
        press.row = row;
        press.column = column;
        press.shift = (keys & MK_SHIFT) != 0;
        press.ctrl = (keys & MK_CONTROL) != 0;
        press.rowMoved = rowMoved;
        press.onIndicator = x < m_scroller.Geometry().IndicatorWidth();
        selection.ApplyPress(m_host.InputSettings().selection, press, m_scroller.CurrentRow(), model.currentColumn,
                             model.columns.GetCount());
        if (m_host.EnsureRowVisible(row)) m_pressScrolled = true;
        const CGridColumn* c = model.columns.GetAt(column);
        const InputSwitches s = m_host.InputSettings();
        const int left = m_scroller.Geometry().ColumnLeft(column);
        const bool cutOff = s.selection.cellMode && count > 1 && c && left >= 0 &&
                            left + c->width > m_scroller.Geometry().Layout().clientWidth;
        if (cutOff) m_host.EnsureColumnVisible(column, false);
        {
          const GridGeometry now = m_scroller.Geometry();
          const int top = now.View().topRow;
          if (oldRow >= top && oldRow < top + now.Layout().partialRows && oldRow != row)
            m_host.RepaintRows(false, oldRow - top, 1);
        }
        m_host.RepaintAll(false);
        if (s.selection.cellMode && (rowMoved || column != oldColumn)) m_host.FireColumnPosChanged();
        const std::u16string id = c ? c->id : u"";
        const bool editable = m_host.CurrentCellEditable();
        const int style = c ? c->editstyle : 0;
        const bool nearButton = NearDropButton(x, y, row, column);
        if (c && style == kStyleCheckBox && m_host.InputSettings().selection.editable && editable &&
            m_host.HitsCheckBox(x, y, row, column)) {
          const bool set = m_host.ToggleCheckBox(row, column);
          m_host.FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
          m_host.FireEvent(event::kOnCheckClick, {core::Variant(row + 1), core::Variant(id), core::Variant(set)});
        } else if (c && (style == kStyleCombo || style == kStyleLookup) && c->comboCellClick == 1 && editable) {
          m_host.OpenDropDownList();
          m_host.FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
        } else if (c && wasCurrent && IsListStyle(style) && editable && GetFocus() != nullptr && inputSeenBefore &&
                   (nearButton || c->comboCellClick == 1)) {
          if (m_host.InputSettings().selection.multiRowSelect && selection.MarkBreadth() == 2) m_host.ResetRowMarks();
          if (style == kStylePopup)
            m_host.OpenPopup(true);
          else
            m_host.OpenDropDownList();
          m_host.FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
        } else {
          m_host.FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
          if (m_host.InputSettings().allShowEdit && (wasCurrent || editable)) m_host.StartEdit(true, true);
        }
        const InputSwitches after = m_host.InputSettings();
        selection.SetBlockDragging((after.selection.blockSelect || after.selection.cellMode) &&
                                   x >= m_scroller.Geometry().IndicatorWidth() && !selection.IndicatorSelecting());
        if (after.allShowEdit && selection.DraggingRows()) m_selectionDrag.End();
      }
    }
  }
  const GridEventHit after = m_scroller.Geometry().EventHitTest(x, y);
  m_host.FireEvent(event::kOnLButtonDown,
                   {core::Variant(after.row), core::Variant(after.text), core::Variant(x), core::Variant(y)});
  if (!IsWindow(hwnd)) return;
  m_host.PrepareDataDrag(x, y);
  if (selection.BlockDragging() || selection.IndicatorSelecting() || selection.DraggingRows()) SetCapture(hwnd);
}

void GridMouse::LeftUp(int x, int y) {
  m_host.NoteInput();
  m_host.ForgetDataDrag();  // released where it was pressed: no drag
  if (GetCapture() == m_host.Window()) ReleaseCapture();
  if (m_header.DividerDoubleClicked()) {
    m_header.ForgetDividerDoubleClick();
    return;
  }
  m_header.Release(x, y);
  m_selectionDrag.End();
  const GridEventHit event = m_scroller.Geometry().EventHitTest(x, y);
  m_host.FireEvent(event::kOnLButtonUp,
                   {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
}

void GridMouse::LeftDoubleClick(int x, int y) {
  CGridModel& model = m_host.Model();
  if (model.columns.GetCount() == 0) return;
  m_host.NoteInput();
  HWND hwnd = m_host.Window();
  if (!m_inPress && m_host.Selection().MarkBreadth() < 2) m_host.ResetRowMarks();
  const GridEventHit event = m_scroller.Geometry().EventHitTest(x, y);
  const std::u16string text = event.text == u"__INDICATOR__" ? std::u16string(u"NULL") : event.text;
  if (y < m_scroller.Geometry().BodyTop()) {
    if (m_header.DoubleClick(x, y, text)) return;
  } else {
    const GridGeometry geometry = m_scroller.Geometry();
    const GridHit hit = geometry.CellHitTest(x, y);
    const int shift = m_pressScrolled ? 1 : 0;
    if (hit.row >= 0) {
      const int row = (geometry.View().areaReporting ? event.row : hit.row + 1) - shift;
      m_host.FireEvent(event::kOnDblClick, {core::Variant(row), core::Variant(text)});
      const CGridColumn* c = model.columns.GetAt(model.currentColumn);
      if (m_host.InputSettings().selection.editable) {
        if (m_host.EditorVisible()) {
          m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
        } else {
          const bool onButton = NearDropButton(x, y, m_scroller.CurrentRow(), model.currentColumn);
          if (!(c && c->editstyle == kStyleLookup && c->searchlookup && onButton)) m_host.StartEdit(true, true);
        }
      }
    } else if (geometry.View().areaReporting) {
      m_host.FireEvent(event::kOnDblClick, {core::Variant(event.row - shift), core::Variant(text)});
    }
  }
  if (IsWindow(hwnd)) TakeFocus();
  const GridEventHit after = m_scroller.Geometry().EventHitTest(x, y);
  m_host.FireEvent(event::kOnLButtonDblClk,
                   {core::Variant(after.row), core::Variant(after.text), core::Variant(x), core::Variant(y)});
}

void GridMouse::ToggleFixedColumns(int column) {
  CGridModel& model = m_host.Model();
  const int count = model.columns.GetCount();
  if (m_fixedByRightPress) {
    model.fixedColumnCount = 0;
    m_fixedByRightPress = false;
  } else {
    model.fixedColumnCount = std::min(column + 1, count);
    m_fixedByRightPress = true;
  }
  for (int c = 0; c < count; ++c) model.columns.GetAt(c)->fixed = c < model.fixedColumnCount ? 1 : 0;
  m_host.HighlightDivider(-1);
  model.firstScrollColumn = model.fixedColumnCount;
  model.scrollColumn = model.firstScrollColumn;
  model.currentColumn = model.currentColumnMin;
  m_host.RefreshLayout(false);
}

void GridMouse::RightButton(UINT message, int x, int y) {
  m_host.NoteInput();
  DISPID id = event::kOnRButtonUp;
  if (message == WM_RBUTTONDOWN) {
    TakeFocus();
    m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
    id = event::kOnRButtonDown;
  } else if (message == WM_RBUTTONDBLCLK) {
    id = event::kOnRButtonDblClk;
  }
  const GridEventHit event = m_scroller.Geometry().EventHitTest(x, y);
  m_host.FireEvent(id, {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
  if (message == WM_RBUTTONDOWN && m_host.InputSettings().enableFixedColumn && y >= 0 &&
      y < m_scroller.Geometry().BodyTop() && m_host.Window()) {
    const int divider = m_scroller.Geometry().DividerAt(x);
    if (divider >= 0) ToggleFixedColumns(divider);
  }
}

void GridMouse::Move(WPARAM keys, int x, int y) {
  m_host.NoteInput();
  m_host.MoveToolTip(x, y);
  GridSelection& selection = m_host.Selection();
  if (m_header.Resizing()) {
    m_header.TrackResize(x);
  } else if (m_headerDrag.Dragging()) {
    m_headerDrag.Track(x, y);
  } else if (m_headerDrag.Candidate() && (keys & MK_LBUTTON)) {
    // The unit pressed is the one dragged, wherever the first move the
    // grid hears already is; the picture then goes to the pointer.
    m_headerDrag.Start(m_pressPoint.x, m_pressPoint.y);
    if (m_headerDrag.Dragging() && (x != m_pressPoint.x || y != m_pressPoint.y)) m_headerDrag.Track(x, y);
  } else if ((keys & MK_LBUTTON) && m_host.StartDataDrag(x, y)) {
    return;
  } else if (keys & MK_LBUTTON) {
    if (selection.DraggingRows()) {
      m_selectionDrag.ExtendRows(x, y);
    } else if (selection.IndicatorSelecting()) {
      m_selectionDrag.FollowPointer(x, y);
      const int row = m_selectionDrag.RowAt(y);
      if (row != selection.Block().endRow && m_scroller.RowCount() > 0) {
        selection.Block().endRow = row;
        m_host.RepaintAll(false);
      }
    } else if (selection.BlockDragging()) {
      m_selectionDrag.ExtendBlockTo(x, y);
    }
  }
  const InputSwitches s = m_host.InputSettings();
  if (s.enableFixedColumn && (s.fixLineMode == 1 || s.fixLineMode == 3) && !(keys & MK_LBUTTON))
    m_host.HighlightDivider(y >= 0 && y < m_scroller.Geometry().BodyTop() ? m_scroller.Geometry().DividerAt(x) : -1);
  const GridEventHit event = m_scroller.Geometry().EventHitTest(x, y);
  m_host.FireEvent(event::kOnMouseMove,
                   {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
}

void GridMouse::SetCursorKind(int kind) {
  switch (kind) {
    case 1: m_host.SetLibraryCursor(IDC_GRID_HAND); break;
    case 2: SetCursor(LoadCursorW(nullptr, IDC_IBEAM)); break;
    case 3: SetCursor(LoadCursorW(nullptr, IDC_CROSS)); break;
    case 4: SetCursor(LoadCursorW(nullptr, IDC_NO)); break;
    case 5: SetCursor(LoadCursorW(nullptr, IDC_HELP)); break;
    case 6: SetCursor(LoadCursorW(nullptr, IDC_WAIT)); break;
    case 7: SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING)); break;
    default: break;
  }
}

bool GridMouse::SetCursorShape() {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(m_host.Window(), &p);
  if (m_header.Resizing()) {
    m_host.SetLibraryCursor(IDC_GRID_SIZE);
    return true;
  }
  if (m_headerDrag.Dragging() && m_headerDrag.Cursor() != 0) {
    if (m_headerDrag.Cursor() > 0)
      m_host.SetLibraryCursor(m_headerDrag.Cursor());
    else
      SetCursor(LoadCursorW(nullptr, IDC_NO));
    return true;
  }
  int kind = 0;
  const GridGeometry geometry = m_scroller.Geometry();
  if (p.y >= geometry.BodyTop()) {
    const GridHit hit = geometry.CellHitTest(p.x, p.y);
    const CGridColumn* c = hit.row >= 0 ? m_host.Model().columns.GetAt(hit.column) : nullptr;
    if (c && c->cursortypeexpr >= 0) {
      const core::Variant value = m_host.ExpressionValue(hit.row, c->cursortypeexpr);
      static constexpr std::pair<const char16_t*, int> kNames[] = {
          {u"hand", 1}, {u"ibeam", 2}, {u"cross", 3}, {u"no", 4}, {u"help", 5}, {u"wait", 6}, {u"starting", 7}};
      if (value.vt == VT_BSTR && value.bstrVal)
        for (const auto& [name, k] : kNames)
          if (core::WcsIEqualAscii(core::BstrView(value.bstrVal), name)) kind = k;
    } else if (c && c->cursor >= 1 && c->cursor <= 7) {
      kind = c->cursor;
      if (c->cursorexpr >= 0) {
        const core::Variant value = m_host.ExpressionValue(hit.row, c->cursorexpr);
        bool on = false;
        if (value.vt == VT_BSTR) {
          on = core::WcsIEqualAscii(core::BstrView(value.bstrVal), u"true");
        } else if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
          core::Variant number;
          on = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)) && number.dblVal != 0.0;
        }
        if (!on) kind = 0;
      }
    }
  }
  if (kind == 0)
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  else
    SetCursorKind(kind);
  return true;
}

}  // namespace folio::grid
