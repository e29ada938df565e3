// The mouse: presses, releases, double clicks, moves and the cursor shape,
// turned into the current cell, selections, check-box flips, drop-down
// lists and editors, and the mouse events the page hears.
#include <algorithm>

#include "grid_module.h"
#include "grid_resource.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/imm.h"
#include "win/input.h"

namespace folio::grid {

namespace {
// How far from a cell's right edge and its row's middle a press opens the
// drop-down list of a combo, lookup or pop-up cell.
constexpr int kButtonWidth = 18;
constexpr int kButtonHalfHeight = 9;

bool IsListStyle(int style) { return style == kStyleCombo || style == kStyleLookup || style == kStylePopup; }
}  // namespace

int CPaxelWGrid::ColumnLeft(int column) {
  int left = -1;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    if (c == column) left = at;
  });
  return left;
}

bool CPaxelWGrid::HitsCheckBox(int x, int y, int row, int column) {
  const int left = ColumnLeft(column);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (left < 0 || !c) return false;
  const int line = row - m_topRow;
  RECT cell{left, RowTop(line), left + c->width, RowTop(line) + m_rowHeight};
  core::Variant value;
  GetColumnValue(row, c->valueindex, &value);
  const RECT box = CheckBoxRect(cell, CellAlignment(row, column, value));
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// 0 and 1, 0.0 and 1.0, "F" and "T" change places; the event's state is
// whether the new value is the set one.
bool CPaxelWGrid::ToggleCheckBox(int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || !m_dataSet || c->valueindex < 1) return false;
  core::Variant value;
  GetColumnValue(row, c->valueindex, &value);
  core::Variant next;
  bool set = false;
  switch (value.vt) {
    case VT_I4:
      set = value.lVal == 0;
      next = core::Variant(static_cast<LONG>(set ? 1 : 0));
      break;
    case VT_R4:
    case VT_R8: {
      const double d = value.vt == VT_R4 ? value.fltVal : value.dblVal;
      set = d == 0.0;
      next = core::Variant(set ? 1.0 : 0.0);
      break;
    }
    case VT_BSTR:
      set = !(value.bstrVal && value.bstrVal[0] == u'T');
      next = core::Variant(set ? u"T" : u"F");
      break;
    case VT_I8:
      set = value.llVal == 0;
      next.vt = VT_I8;
      next.llVal = set ? 1 : 0;
      break;
    default:
      VariantCopy(&next, &value);
      break;
  }
  m_dataSet->put_ColumnValue(row + 1, c->valueindex, next);
  return set;
}

void CPaxelWGrid::OnLButtonDown(WPARAM keys, int x, int y) {
  const int count = m_model.columns.GetCount();
  if (count == 0) return;
  HWND hwnd = ControlWindow();
  // Gaining the focus clears the flag: the press that brought the focus
  // (the activation comes first) finds it clear and opens no list.
  const bool inputSeenBefore = m_inputSeen;
  m_inputSeen = true;
  m_headerMouse.ForgetDividerDoubleClick();
  // A head-move list closed without a choice is over.
  if (m_headMoveListShown && !m_list.Visible()) m_headMoveListShown = false;
  m_pressPoint = POINT{x, y};
  m_pressScrolled = false;
  struct InPress {
    explicit InPress(bool& flag) : flag(flag) { flag = true; }
    ~InPress() { flag = false; }
    bool& flag;
  } inPress(m_inMouseHandling);
  m_headerDragCandidate = m_dragDropEnable && y < BodyTop() && x >= IndicatorWidth() + m_layout.fixedWidth;
  // A composition still open in the editor ends as typed text first.
  if (EditorVisible()) {
    HWND editor = EditorWindow();
    if (HIMC context = ImmGetContext(editor)) {
      if (ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0) > 0)
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
      ImmReleaseContext(editor, context);
    }
  }
  const HWND focus = GetFocus();
  const HWND editor = EditorWindow();
  if (focus != hwnd && (!editor || focus != editor)) SetFocus(EditorVisible() ? editor : hwnd);
  const int oldColumn = m_model.currentColumn;
  const GridEventHit event = EventHitTest(x, y);
  auto eventText = [&] { return event.text == u"__INDICATOR__" ? std::u16string(u"NULL") : event.text; };

  if (y < BodyTop()) {
    m_headerMouse.Press(x, y, eventText());
  } else {
    const GridHit hit = CellHitTest(x, y);
    const bool summaryLine = hit.row == -2 || (m_viewSummary == 2 && (y - BodyTop()) / std::max<LONG>(m_rowHeight, 1) == 0);
    if (summaryLine) {
      CommitEdit(m_resumeEdit, false, true);
      if (hit.column != -13) {
        const std::u16string text = hit.column < 0 ? u"NULL" : m_model.columns.GetAt(hit.column)->id;
        FireEvent(event::kOnClick, {core::Variant(m_areaReporting ? event.row : 0), core::Variant(text)});
      }
    } else if (hit.row < 0 || x >= m_layout.clientWidth) {
      if (m_areaReporting) FireEvent(event::kOnClick, {core::Variant(event.row), core::Variant(eventText())});
    } else {
      const int row = hit.row;
      const int column = hit.column >= 0 && hit.column < count ? hit.column : m_model.currentColumn;
      const bool rowMoved = row != m_currentRow;
      const int oldRow = m_currentRow;
      const bool wasCurrent = !rowMoved && column == m_model.currentColumn;
      m_selection.BeginPress(m_multiRowSelectMDragMode && m_multiRowSelect);
      bool moved = true;
      if (rowMoved || (m_cellMode && column != m_model.currentColumn)) {
        // The edit ends where it was made before the cell moves; a refused
        // move takes it up again.
        const bool wasEditing = EditorVisible();
        if (wasEditing) CommitEdit(m_resumeEdit, false, true);
        moved = MoveCurrentCell(row, column);
        if (!moved && wasEditing) StartEdit(true, false);
      }
      else if (!m_cellMode) m_model.currentColumn = column;
      if (moved) {
        CellPress press;
        press.row = row;
        press.column = column;
        press.shift = (keys & MK_SHIFT) != 0;
        press.ctrl = (keys & MK_CONTROL) != 0;
        press.rowMoved = rowMoved;
        press.onIndicator = x < IndicatorWidth();
        m_selection.ApplyPress(CurrentSelectionModes(), press, m_currentRow, m_model.currentColumn,
                               m_model.columns.GetCount());
        if (EnsureRowVisible(row)) m_pressScrolled = true;
        const CGridColumn* c = m_model.columns.GetAt(column);
        const int left = ColumnLeft(column);
        const bool cutOff = m_cellMode && count > 1 && c && left >= 0 && left + c->width > m_layout.clientWidth;
        if (cutOff) EnsureColumnVisible(column, false);
        if (oldRow >= m_topRow && oldRow < m_topRow + m_layout.partialRows && oldRow != row)
          RepaintRows(false, oldRow - m_topRow, 1);
        RepaintAll(false);
        if (m_cellMode && (rowMoved || column != oldColumn)) FireColumnPosChanged();
        const std::u16string id = c ? c->id : u"";
        const bool editable = CurrentCellEditable();
        const int style = c ? c->editstyle : 0;
        const int cellLeft = ColumnLeft(column);
        const int middle = RowTop(row - m_topRow) + m_rowHeight / 2;
        const bool nearButton = c && cellLeft >= 0 && x >= cellLeft + c->width - kButtonWidth &&
                                std::abs(y - middle) <= kButtonHalfHeight;
        if (c && style == kStyleCheckBox && m_editable && editable && HitsCheckBox(x, y, row, column)) {
          const bool set = ToggleCheckBox(row, column);
          FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
          FireEvent(event::kOnCheckClick, {core::Variant(row + 1), core::Variant(id), core::Variant(set)});
        } else if (c && (style == kStyleCombo || style == kStyleLookup) && c->comboCellClick == 1 && editable) {
          OpenDropDownList();
          FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
        } else if (c && wasCurrent && IsListStyle(style) && editable && GetFocus() != nullptr && inputSeenBefore &&
                   (nearButton || c->comboCellClick == 1)) {
          if (m_multiRowSelect && m_selection.MarkBreadth() == 2) ResetRowMarks();
          if (style == kStylePopup) OpenPopup(true);
          else OpenDropDownList();
          FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
        } else {
          FireEvent(event::kOnClick, {core::Variant(row + 1), core::Variant(id)});
          if (m_allShowEdit && (wasCurrent || editable)) StartEdit(true, true);
        }
        m_selection.SetBlockDragging((m_blockSelectMode || m_cellMode) && x >= IndicatorWidth() &&
                                     !m_selection.IndicatorSelecting());
        if (m_allShowEdit && m_selection.DraggingRows()) {
          m_selectionDrag.End();
        }
      }
    }
  }
  const GridEventHit after = EventHitTest(x, y);
  FireEvent(event::kOnLButtonDown,
            {core::Variant(after.row), core::Variant(after.text), core::Variant(x), core::Variant(y)});
  if (!IsWindow(hwnd)) return;
  PrepareDataDrag(x, y);
  if (m_selection.BlockDragging() || m_selection.IndicatorSelecting() || m_selection.DraggingRows()) SetCapture(hwnd);
}

void CPaxelWGrid::OnLButtonUp(WPARAM, int x, int y) {
  m_inputSeen = true;
  m_dragKind = 0;  // released where it was pressed: no drag
  if (GetCapture() == ControlWindow()) ReleaseCapture();
  if (m_headerMouse.DividerDoubleClicked()) {
    m_headerMouse.ForgetDividerDoubleClick();
    return;
  }
  m_headerMouse.Release(x, y);
  m_selectionDrag.End();
  const GridEventHit event = EventHitTest(x, y);
  FireEvent(event::kOnLButtonUp, {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
}

void CPaxelWGrid::OnLButtonDblClk(WPARAM, int x, int y) {
  const int count = m_model.columns.GetCount();
  if (count == 0) return;
  m_inputSeen = true;
  HWND hwnd = ControlWindow();
  if (!m_inMouseHandling && m_selection.MarkBreadth() < 2) ResetRowMarks();
  const GridEventHit event = EventHitTest(x, y);
  const std::u16string text = event.text == u"__INDICATOR__" ? std::u16string(u"NULL") : event.text;
  if (y < BodyTop()) {
    if (m_headerMouse.DoubleClick(x, y, text)) return;
  } else {
    const GridHit hit = CellHitTest(x, y);
    const int shift = m_pressScrolled ? 1 : 0;
    if (hit.row >= 0) {
      const int row = (m_areaReporting ? event.row : hit.row + 1) - shift;
      FireEvent(event::kOnDblClick, {core::Variant(row), core::Variant(text)});
      const CGridColumn* c = m_model.columns.GetAt(m_model.currentColumn);
      if (m_editable) {
        if (EditorVisible()) {
          CommitEdit(m_resumeEdit, false, true);
        } else {
          const int left = ColumnLeft(m_model.currentColumn);
          const int middle = RowTop(m_currentRow - m_topRow) + m_rowHeight / 2;
          const bool onButton = c && left >= 0 && x >= left + c->width - kButtonWidth &&
                                std::abs(y - middle) <= kButtonHalfHeight;
          if (!(c && c->editstyle == kStyleLookup && c->searchlookup && onButton)) StartEdit(true, true);
        }
      }
    } else if (m_areaReporting) {
      FireEvent(event::kOnDblClick, {core::Variant(event.row - shift), core::Variant(text)});
    }
  }
  const HWND focus = GetFocus();
  const HWND editor = EditorWindow();
  if (IsWindow(hwnd) && focus != hwnd && (!editor || focus != editor)) SetFocus(EditorVisible() ? editor : hwnd);
  const GridEventHit after = EventHitTest(x, y);
  FireEvent(event::kOnLButtonDblClk,
            {core::Variant(after.row), core::Variant(after.text), core::Variant(x), core::Variant(y)});
}

int CPaxelWGrid::DividerAt(int x) {
  int found = -1;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    const int right = at + m_model.columns.GetAt(c)->width;
    if (found < 0 && x >= right - 5 && x <= right + 5) found = c;
  });
  return found;
}

void CPaxelWGrid::ToggleFixedColumns(int column) {
  const int count = m_model.columns.GetCount();
  if (m_fixedByRightPress) {
    m_model.fixedColumnCount = 0;
    m_fixedByRightPress = false;
  } else {
    m_model.fixedColumnCount = std::min(column + 1, count);
    m_fixedByRightPress = true;
  }
  for (int c = 0; c < count; ++c) m_model.columns.GetAt(c)->fixed = c < m_model.fixedColumnCount ? 1 : 0;
  HighlightDivider(-1);
  m_model.firstScrollColumn = m_model.fixedColumnCount;
  m_model.scrollColumn = m_model.firstScrollColumn;
  m_model.currentColumn = m_model.currentColumnMin;
  RefreshLayout(false);
}

void CPaxelWGrid::HighlightDivider(int column) {
  const int shown = m_fixLineShown ? m_fixLineColumn : -1;
  if (column == shown) return;
  if (m_fixLineShown) DrawFixLine(m_fixLineColumn, false);
  m_fixLineShown = false;
  if (column >= 0) {
    DrawFixLine(column, false);
    m_fixLineColumn = column;
    m_fixLineShown = true;
  }
}

void CPaxelWGrid::OnRButton(UINT message, int x, int y) {
  m_inputSeen = true;
  DISPID id = event::kOnRButtonUp;
  if (message == WM_RBUTTONDOWN) {
    HWND hwnd = ControlWindow();
    const HWND focus = GetFocus();
    const HWND editor = EditorWindow();
    if (focus != hwnd && (!editor || focus != editor)) SetFocus(EditorVisible() ? editor : hwnd);
    CommitEdit(m_resumeEdit, false, true);
    id = event::kOnRButtonDown;
  } else if (message == WM_RBUTTONDBLCLK) {
    id = event::kOnRButtonDblClk;
  }
  const GridEventHit event = EventHitTest(x, y);
  FireEvent(id, {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
  if (message == WM_RBUTTONDOWN && m_enableFixedColumn && y >= 0 && y < BodyTop() && HasWindow()) {
    const int divider = DividerAt(x);
    if (divider >= 0) ToggleFixedColumns(divider);
  }
}

void CPaxelWGrid::OnMouseMove(WPARAM keys, int x, int y) {
  m_inputSeen = true;
  m_mousePoint = POINT{x, y};
  MoveToolTip(x, y);
  if (m_headerMouse.Resizing()) {
    m_headerMouse.TrackResize(x);
  } else if (m_headerDrag.Dragging()) {
    m_headerDrag.Track(x, y);
  } else if (m_headerDragCandidate && (keys & MK_LBUTTON)) {
    m_headerDrag.Start(x, y);
  } else if ((keys & MK_LBUTTON) && StartDataDrag(x, y)) {
    return;
  } else if (keys & MK_LBUTTON) {
    if (m_selection.DraggingRows()) {
      m_selectionDrag.ExtendRows(x, y);
    } else if (m_selection.IndicatorSelecting()) {
      m_selectionDrag.FollowPointer(x, y);
      const int row = m_selectionDrag.RowAt(y);
      if (row != m_selection.Block().endRow && m_rowCount > 0) {
        m_selection.Block().endRow = row;
        RepaintAll(false);
      }
    } else if (m_selection.BlockDragging()) {
      m_selectionDrag.ExtendBlockTo(x, y);
    }
  }
  if (m_enableFixedColumn && (m_fixLineMode == 1 || m_fixLineMode == 3) && !(keys & MK_LBUTTON))
    HighlightDivider(y >= 0 && y < BodyTop() ? DividerAt(x) : -1);
  const GridEventHit event = EventHitTest(x, y);
  FireEvent(event::kOnMouseMove, {core::Variant(event.row), core::Variant(event.text), core::Variant(x), core::Variant(y)});
}

// Over a body cell the column's cursor, or the one its expressions name
// for the row; elsewhere the arrow.
bool CPaxelWGrid::OnSetCursor() {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(ControlWindow(), &p);
  if (m_headerMouse.Resizing()) {
    SetCursor(GridResources::Get().Cursor(IDC_GRID_SIZE));
    return true;
  }
  if (m_headerDrag.Dragging() && m_headerDrag.Cursor() != 0) {
    if (m_headerDrag.Cursor() > 0) SetCursor(GridResources::Get().Cursor(m_headerDrag.Cursor()));
    else SetCursor(LoadCursorW(nullptr, IDC_NO));
    return true;
  }
  int kind = 0;
  if (p.y >= BodyTop()) {
    const GridHit hit = CellHitTest(p.x, p.y);
    const CGridColumn* c = hit.row >= 0 ? m_model.columns.GetAt(hit.column) : nullptr;
    if (c && c->cursortypeexpr >= 0) {
      core::Variant value;
      GetSourceValue(hit.row, 4, c->cursortypeexpr, u"", &value);
      static constexpr std::pair<const char16_t*, int> kNames[] = {
          {u"hand", 1}, {u"ibeam", 2}, {u"cross", 3}, {u"no", 4}, {u"help", 5}, {u"wait", 6}, {u"starting", 7}};
      if (value.vt == VT_BSTR && value.bstrVal)
        for (const auto& [name, k] : kNames)
          if (core::WcsIEqualAscii(View(value.bstrVal), name)) kind = k;
    } else if (c && c->cursor >= 1 && c->cursor <= 7) {
      kind = c->cursor;
      if (c->cursorexpr >= 0) {
        core::Variant value;
        GetSourceValue(hit.row, 4, c->cursorexpr, u"", &value);
        bool on = false;
        if (value.vt == VT_BSTR) on = core::WcsIEqualAscii(View(value.bstrVal), u"true");
        else if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
          core::Variant number;
          on = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)) && number.dblVal != 0.0;
        }
        if (!on) kind = 0;
      }
    }
  }
  if (kind == 0) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  else SetGridCursor(kind);
  return true;
}

}  // namespace folio::grid
