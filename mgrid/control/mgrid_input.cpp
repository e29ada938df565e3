// What the user does to the grid's window: focus, keys (offered first
// through the in-place object's accelerator hook), the mouse, the wheel,
// the scroll bars, the cursor, and drags of text over the window. Each
// handler ends with the event pages listen to.
#include <algorithm>
#include <cstdlib>

#include "core/codepage.h"
#include "core/wtext.h"
#include "mgrid.h"
#include "mgrid/mgrid_resource.h"
#include "mgrid/view/cell_paint.h"
#include "win/cursor.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/metrics.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

LONG CMGrid::KeyStateWord() { return (KeyDown(VK_CONTROL) ? 1 : 0) | (KeyDown(VK_SHIFT) ? 2 : 0); }

CHit CMGrid::Hit(int x, int y) { return m_geometry.HitTest(BandView(), x, y, m_rows.visibleRows, m_dataSet.get()); }

bool CMGrid::HasEditColumn() const {
  for (const CMColumn& column : m_columns)
    if (column.child.type != kChildNone) return true;
  return false;
}

bool CMGrid::IsColumnEditable(const CMColumn& column) const { return !column.child.IsReadOnly(); }

bool CMGrid::IsOnHeaderCheck(const CMColumn& column, int x, int y) const {
  if (!column.check) return false;
  const SIZE box = PictureSize(GridBitmap(IDB_MGRID_CHECKED));
  const int c = column.top + (column.bottom - column.top) / 2;
  const int d = box.cy / 2 + 1;
  int left = column.left, right = column.right;
  if (column.align & 4) {
    left = column.right - 3 - box.cx;
    right = column.right - 3;
  } else if (column.align & 3) {
    left = column.left + 3;
    right = column.left + 3 + box.cx;
  }
  return x >= left && x < right && y >= c - d && y < c + d;
}

// ---- Size and focus ------------------------------------------------------------------------

void CMGrid::OnSize(LPARAM lParam) {
  if (LOWORD(lParam) == 0 || HIWORD(lParam) == 0) return;
  UpdateScrollBars(3);
  if (m_rows.visibleRows.empty()) {
    ResetCurrent(false);
    if (!m_rows.visibleRows.empty()) FillVisibleFrom(m_rows.visibleRows.front());
  } else {
    FillVisibleFrom(m_rows.visibleRows.front());
  }
}

void CMGrid::OnSetFocusMessage() {
  if (m_focusState == kFocusNone) m_events.Fire_OnSetFocus();
  m_focusState = kFocusGrid;
  ApplyImeMode();
  Redraw();
}

void CMGrid::OnKillFocusMessage() {
  if (m_focusState == kFocusGrid) {
    m_focusState = kFocusNone;
    m_events.Fire_OnKillFocus();
  }
  ReleaseHeader();
  EndColumnResize();
  // The grid still has the focus while it hears of the loss: the picture
  // without it (grey ball, lighter tint) is painted once the focus moved.
  HWND window = ControlWindow();
  if (window && DrawOn()) InvalidateRect(window, nullptr, FALSE);
}

// ---- Keys -----------------------------------------------------------------------------------

void CMGrid::OnKeyDown(UINT key) {
  if (OnBlockKey(key)) return;
  HWND window = ControlWindow();
  const bool gridHadFocus = window && GetFocus() == window;
  const bool ctrl = KeyDown(VK_CONTROL);
  bool redraw = false;
  switch (key) {
    case VK_RETURN: redraw = EnterKey(); break;
    case VK_ESCAPE: redraw = EscapeKey(); break;
    case VK_SPACE: redraw = SpaceKey(); break;
    case VK_PRIOR: redraw = PageUp(); break;
    case VK_NEXT: redraw = PageDown(); break;
    case VK_END: redraw = MoveEnd(ctrl); break;
    case VK_HOME: redraw = MoveHome(ctrl); break;
    case VK_LEFT: redraw = MoveCell(1); break;
    case VK_UP: redraw = MoveCell(3); break;
    case VK_RIGHT: redraw = MoveCell(2); break;
    case VK_DOWN: redraw = MoveCell(4); break;
    case 255:
      // The request to start editing: Tab leaves the grid as this key.
      OpenEditor(false);
      m_events.Fire_OnKeyDown(255, KeyStateWord());
      redraw = true;
      break;
    default: break;
  }
  if (key != 255 && gridHadFocus) m_events.Fire_OnKeyDown(static_cast<LONG>(key), KeyStateWord());
  if (!KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT)) redraw = ClearBlock() || redraw;
  if (redraw) Redraw();
}

HRESULT CMGrid::TranslateAccelerator(LPMSG msg) {
  if (!msg) return E_POINTER;
  // The hook works on the message itself: a Tab it has taken goes on as
  // key 255, which neither the container's focus moves nor the window see
  // as a Tab.
  HRESULT answer = S_FALSE;
  if (AcceleratorKey(*msg, answer)) return answer;
  return common::ControlFrameCore::TranslateAccelerator(msg);
}

bool CMGrid::AcceleratorKey(MSG& msg, HRESULT& result) {
  if (!m_enable || msg.message != WM_KEYDOWN || m_rows.CountRow() == 0) return false;
  const UINT key = static_cast<UINT>(msg.wParam);
  if (key >= VK_PRIOR && key <= VK_DOWN) {
    result = S_FALSE;
    return true;
  }
  const LONG state = KeyStateWord();
  if (key == VK_TAB) return OnTabKey(msg, state, result);
  if (!(state & 1)) return false;
  const bool editing = CellMode() && m_currentRow && EditorOpen();
  if (key == 'C') {
    if (editing) {
      result = S_FALSE;
      return true;
    }
    m_events.Fire_OnCopy(CellMode(), m_block.active);
    result = S_OK;
    return true;
  }
  if (key == 'V') {
    if (editing) return false;
    if (CellMode()) {
      core::Bstr colid = ColumnIdOf(CurrentColumn());
      m_events.Fire_OnPaste(colid.get(), m_currentRow ? m_currentRow->row : -1);
    } else {
      core::Bstr empty(u"");
      m_events.Fire_OnPaste(empty.get(), m_rows.selectedRows.empty() ? -1 : m_rows.selectedRows[0]->row);
    }
    result = S_OK;
    return true;
  }
  return false;
}

bool CMGrid::NextEditableCell(CMColumn*& column, RowNode*& node, int& band, bool backward) {
  const RowTree& tree = m_rows.Tree();
  // Each step moves on at least one cell; a layout without any qualifying
  // cell ends at the last row.
  for (;;) {
    CMColumn* before = column;
    RowNode* beforeNode = node;
    const int beforeBand = band;
    const bool moved =
        backward ? m_geometry.MoveLeftInRecord(column, node, band, true, tree)
                 : m_geometry.MoveRightInRecord(column, node, band, true, tree, [this] { return ScrollLeftStep(); });
    if (!moved) return false;
    if (column == before && node == beforeNode && band == beforeBand) {
      // From the last fixed column the columns went back to their start:
      // the first scrollable column of the band row follows.
      const int y = m_geometry.bandTops.empty() ? 0 : m_geometry.bandTops[static_cast<size_t>(band)];
      CMColumn* first = nullptr;
      for (CMColumn& other : m_columns)
        if (other.visible && !other.fix && other.view.top <= y && y < other.view.bottom &&
            (!first || other.view.left < first->view.left))
          first = &other;
      if (!first) return false;
      column = first;
    }
    if (column->child.type == kChildNone) continue;
    if (column == CurrentColumn() && node == m_currentRow) continue;
    // The walk meets a cell once on each band row it covers: it stops there
    // once a record, either way round.
    if (band != BandIndexOfTop(column->view.top)) continue;
    LONG level = 0;
    if (m_dataSet) m_dataSet->get_RowLevel(node->row, &level);
    if (level != 0) continue;
    return true;
  }
}

bool CMGrid::OnTabKey(MSG& msg, LONG state, HRESULT& result) {
  if (!CellMode() || !HasEditColumn() || !m_currentRow || !CurrentColumn()) {
    m_events.Fire_OnKeyDown(255, state);
    return false;
  }
  CMColumn* column = &m_columns[static_cast<size_t>(m_currentColumn)];
  RowNode* node = m_currentRow;
  int band = m_bandRow;
  if (!NextEditableCell(column, node, band, (state & 2) != 0)) {
    m_events.Fire_OnKeyDown(255, state);
    return false;
  }
  if (EditorOpen() && !FinishEdit(1)) {
    m_events.Fire_OnKeyDown(255, state);
    result = S_OK;
    return true;
  }
  if (MoveToCell(column, node, band, true, true, true)) Redraw();
  msg.wParam = 255;
  return false;
}

// ---- The mouse ----------------------------------------------------------------------------

void CMGrid::OnLButtonDown(int x, int y) {
  const CHit hit = Hit(x, y);
  core::Bstr colid = ColumnIdOf(hit.column);
  const auto fire = [&] { m_events.Fire_OnLButtonDown(hit.kind, hit.row, colid.get(), x, y); };
  if (EditorOpen() && !FinishEdit(1)) {
    fire();
    return;
  }
  HWND window = ControlWindow();
  if (window && GetFocus() != window) SetFocus(window);
  bool redraw = false, acted = false;
  const bool ctrl = KeyDown(VK_CONTROL), extend = KeyDown(VK_SHIFT);
  if (hit.kind == kHitHeader) {
    if (hit.column && IsOnHeaderCheck(*hit.column, x, y)) {
      hit.column->checked = !hit.column->checked;
      Redraw();
      m_events.Fire_OnHeadCheckClick(hit.column->index, colid.get(), hit.column->checked ? 1 : 0);
      return;
    }
    redraw = BeginColumnResize(x, y) || PressHeader(x, y, hit.column);
  } else if (hit.kind == kHitIndicator || hit.kind == kHitCell || hit.kind == kHitGroupCell) {
    if ((m_dragDrop & 1) && StartDrag(x, y)) {
      RunOwnDrag();
      fire();
      return;
    }
    bool changes = true;
    if (CellMode() && hit.kind != kHitIndicator && hit.node == m_currentRow && hit.column == CurrentColumn())
      changes = false;
    if (!CellMode() && m_rows.selectedRows.size() == 1 && hit.kind == kHitIndicator &&
        hit.node == m_rows.selectedRows[0])
      changes = false;
    if (changes && !m_events.Fire_OnSelChange(colid.get(), hit.row)) {
      fire();
      return;
    }
    acted = ClickCell(x, y, hit.column, hit.node);
    redraw = acted;
    redraw = SelectAt(x, y, ctrl, extend) || redraw;
    redraw = ClickTreeButton(x, y, hit.column, hit.node) || redraw;
    redraw = ClearBlock() || redraw;
    if (changes) m_events.Fire_OnSelChanged(colid.get(), hit.row);
  }
  if (m_dragDrop != 0 && !acted) {
    m_pressPoint = POINT{x, y};
    m_mouseMode = kMousePressed;
  }
  if (redraw) Redraw();
  fire();
}

void CMGrid::OnMouseMove(int x, int y) {
  bool redraw = TrackColumnResize(x);
  redraw = TrackHeaderPress(x, y) || redraw;
  if (m_mouseMode == kMouseBlock && (x != m_block.trackPoint.x || y != m_block.trackPoint.y))
    redraw = TrackBlockDrag(x, y) || redraw;
  if (m_mouseMode == kMousePressed && (std::abs(x - m_pressPoint.x) > 2 || std::abs(y - m_pressPoint.y) > 2)) {
    if ((m_dragDrop & 2) && BeginBlock(x, y)) {
      m_mouseMode = kMouseBlock;
      // The block reaches to the pointer at once: a quick drag may bring
      // no other move before the release.
      TrackBlockDrag(x, y);
      redraw = true;
    } else {
      m_mouseMode = kMouseIdle;
    }
  }
  if (redraw) Redraw();
}

void CMGrid::OnLButtonUp(int x, int y) {
  const CHit hit = Hit(x, y);
  bool redraw = false;
  if (hit.kind == kHitHeader && m_headerPress.pressed && hit.column &&
      ColumnIndexOf(hit.column) == m_headerPress.column) {
    // The press ends before the sort, whose notifications repaint.
    ReleaseHeader();
    redraw = SortByHeader(hit.column);
  }
  ReleaseHeader();
  redraw = EndColumnResize() || redraw;
  redraw = EndBlockDrag() || redraw;
  m_mouseMode = kMouseIdle;
  if (redraw) Redraw();
  core::Bstr colid = ColumnIdOf(hit.column);
  m_events.Fire_OnLButtonUp(hit.kind, hit.row, colid.get(), x, y);
}

void CMGrid::OnLButtonDblClk(int x, int y) {
  const CHit hit = Hit(x, y);
  if (hit.kind == kHitCell || hit.kind == kHitGroupCell) {
    SendEvaluationRow(ControlWindow(), hit.row);
    if (!m_enableDblClk && hit.column && !IsColumnEditable(*hit.column)) return;
    if (!CellMode() || (hit.node == m_currentRow && hit.column == CurrentColumn()))
      if (OpenEditor(false)) Redraw();
  }
  core::Bstr colid = ColumnIdOf(hit.column);
  m_events.Fire_OnLButtonDblClk(hit.kind, hit.row, colid.get(), x, y);
}

void CMGrid::OnRButton(UINT message, int x, int y) {
  const CHit hit = Hit(x, y);
  core::Bstr colid = ColumnIdOf(hit.column);
  if (message == WM_RBUTTONDOWN) {
    if (EditorOpen() && !FinishEdit(1)) return;
    if (m_focusState == kFocusNone)
      if (HWND window = ControlWindow()) SetFocus(window);
    m_events.Fire_OnRButtonDown(hit.kind, hit.row, colid.get(), x, y);
  } else if (message == WM_RBUTTONUP) {
    m_events.Fire_OnRButtonUp(hit.kind, hit.row, colid.get(), x, y);
  } else {
    m_events.Fire_OnRButtonDblClk(hit.kind, hit.row, colid.get(), x, y);
  }
}

void CMGrid::OnMouseWheel(WPARAM wParam) {
  if (m_mouseMode == kMouseBlock && m_block.scrollFlags) return;
  UINT lines = 3;
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  const long n = std::min<long>(static_cast<long>(std::min<UINT>(lines, 1u << 30)), std::max(RowsPerPage(), 1));
  // A wheel set to scroll no lines scrolls nothing.
  if (n <= 0) return;
  const long before = m_topRow;
  const bool moved = GET_WHEEL_DELTA_WPARAM(wParam) <= 0 ? ScrollDown(n) : ScrollUp(n);
  if (!moved) return;
  if (m_mouseMode == kMouseBlock && m_topRow != before) {
    const long delta = m_topRow - before;
    m_block.blockRow = std::clamp<long>(m_block.blockRow + delta, 1, std::max<long>(m_rows.CountRow(), 1));
    m_block.pressPoint.y -= static_cast<int>(delta * m_geometry.rowHeight);
  }
  SyncScrollPos();
  Redraw();
}

void CMGrid::OnScroll(bool vertical, int request) {
  HWND window = ControlWindow();
  bool moved = false;
  if (vertical) {
    const long page = std::max(RowsPerPage(), 1);
    switch (request) {
      case SB_LINEUP: moved = ScrollUp(1); break;
      case SB_LINEDOWN: moved = ScrollDown(1); break;
      case SB_PAGEUP: moved = ScrollUp(page); break;
      case SB_PAGEDOWN: moved = ScrollDown(page); break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (!window || !GetScrollInfo(window, SB_VERT, &info)) break;
        const long d = info.nTrackPos - m_topRow;
        if (d > 0)
          moved = ScrollDown(d);
        else if (d < 0)
          moved = ScrollUp(-d);
        break;
      }
      default: break;
    }
  } else {
    long steps = 0;
    switch (request) {
      case SB_LINEUP: steps = -1; break;
      case SB_LINEDOWN: steps = 1; break;
      case SB_PAGEUP: steps = -std::max(m_geometry.CountColumnsInView(BandView()), 1); break;
      case SB_PAGEDOWN: steps = std::max(m_geometry.CountColumnsInView(BandView()), 1); break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (window && GetScrollInfo(window, SB_HORZ, &info)) steps = info.nTrackPos - m_geometry.hScrollPos;
        break;
      }
      default: break;
    }
    for (; steps < 0 && ScrollLeftStep() != 0; ++steps) moved = true;
    for (; steps > 0 && ScrollRightStep() != 0; --steps) moved = true;
  }
  if (!moved) return;
  SyncScrollPos();
  Redraw();
}

void CMGrid::OnSetCursor() {
  HWND window = ControlWindow();
  POINT point{};
  GetCursorPos(&point);
  if (window) ScreenToClient(window, &point);
  const RECT grid = m_geometry.GetGridRect(BandView(), false);
  int value = 1;
  if (PtInRect(&grid, point)) {
    const CHit hit = Hit(point.x, point.y);
    if (hit.row > 0) SendEvaluationRow(window, hit.row);
    switch (hit.kind) {
      case kHitIndicator: value = TestDragStart(point.x, point.y, false) ? 10 : 1; break;
      case kHitHeader:
        if (hit.column) value = hit.column->GetEffectiveCursor();
        if ((m_resize & 1)) {
          const bool fixedHidden = m_geometry.hasFixedColumns;
          const int fixedRight = FixedRightEdge();
          for (const CMColumn& column : m_columns) {
            if (!(column.top <= point.y && point.y < column.bottom)) continue;
            // A scrolled column's edge under the fixed block does not count.
            if (fixedHidden && !column.fix && column.right <= fixedRight) continue;
            if (std::abs(point.x - column.left) <= 5 || std::abs(point.x - column.right) <= 5) {
              value = 8;
              break;
            }
          }
        }
        break;
      case kHitCell:
      case kHitGroupCell:
        value = TestDragStart(point.x, point.y, false) ? 10 : hit.column ? hit.column->view.GetEffectiveCursor() : 1;
        break;
      case kHitSummary: value = hit.column ? hit.column->view.GetEffectiveCursor() : 1; break;
      default: break;
    }
  }
  LPCWSTR shape = IDC_ARROW;
  switch (value) {
    case 2: shape = IDC_IBEAM; break;
    case 3: shape = IDC_CROSS; break;
    case 4: shape = IDC_NO; break;
    case 5: shape = IDC_HELP; break;
    case 6: shape = IDC_WAIT; break;
    case 7: shape = IDC_APPSTARTING; break;
    case 8: shape = IDC_SIZEWE; break;
    case 9: shape = IDC_HAND; break;
    case 10: shape = IDC_SIZEALL; break;
    default: break;
  }
  SetCursor(LoadCursorW(nullptr, shape));
}

// ---- Drags over the window ----------------------------------------------------------------

void CMGrid::RunOwnDrag() {
  // The dragged text: the cell's for a cell, none for rows and blocks.
  std::string text;
  if (m_drag.targetColumn && m_dataSet && m_drag.targetRow > 0) {
    long level = 0;
    const common::CWideString cell = m_drag.targetColumn->GetCellText(m_drag.targetRow, m_dataSet.get(), &level);
    text = core::ToNarrow(cell.c_str() ? std::u16string_view(cell.c_str()) : std::u16string_view(), PageCodePage());
    text.resize(core::CutToBytes(text, common::kDragTextBytes, PageCodePage()));
  }
  IDataObject* data = common::MakeTextDataObject(text);
  if (!data) {
    // Nothing to drag with: the gesture ends here.
    EndDrag();
    m_mouseMode = kMouseIdle;
    return;
  }
  auto* source = new common::CDropSource;
  m_mouseMode = kMouseOwnDrag;
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
  EndDrag();
  m_mouseMode = kMouseIdle;
  source->Release();
  data->Release();
  Redraw();
}

void CMGrid::OnDropMessage(UINT message, WPARAM wParam) {
  auto* info = reinterpret_cast<common::GRID_DROP_INFO*>(wParam);
  HWND window = ControlWindow();
  switch (message) {
    case common::WM_GRID_DRAGENTER:
      if (m_mouseMode == kMouseIdle && info && window) {
        POINT point{info->x, info->y};
        ScreenToClient(window, &point);
        m_drag.lastPoint = point;
        m_drag.autoDir = 0;
        m_drag.autoPeriod = 1010;
        // No target yet: the page is asked about the cell under the
        // pointer below.
        const CHit hit = Hit(point.x, point.y);
        m_drag.dragKind = hit.kind;
        m_drag.targetRow = -1;
        m_drag.targetRowNode = nullptr;
        m_drag.targetColumn = nullptr;
        m_drag.dragColumnId = common::CWideString();
        m_drag.dragValue = core::Variant(u"");
        m_drag.effect = 0;
        m_mouseMode = kMouseOuterDrag;
      } else if (m_mouseMode == kMouseDragCancelled) {
        m_mouseMode = kMouseOwnDrag;
      }
      // The entering point is tracked as a drag-over: the page is asked
      // about its cell and the drag learns the effect.
      if (info) TrackDrag(*info);
      Redraw();
      break;
    case common::WM_GRID_DRAGOVER:
      if (info && TrackDrag(*info)) Redraw();
      break;
    case common::WM_GRID_DRAGLEAVE:
      // A drag gone from the window scrolls it no more.
      if (m_drag.autoDir) {
        StopTimer(kDragTimer);
        m_drag.autoDir = 0;
        m_drag.autoPeriod = 1010;
      }
      if (m_mouseMode == kMouseOuterDrag) {
        FreeDragImages();
        m_mouseMode = kMouseIdle;
      } else if (m_mouseMode == kMouseOwnDrag) {
        m_mouseMode = kMouseDragCancelled;
      }
      Redraw();
      break;
    case common::WM_GRID_DROP:
      if (m_mouseMode == kMouseOuterDrag) {
        std::string text;
        if (info && common::CDropTarget::QueryTextFormat(info->dataObject) &&
            common::ReadDroppedText(info->dataObject, &text))
          m_drag.dragValue = core::Variant(core::ToWide(text, PageCodePage()));
        if (info && info->effect) *info->effect = m_drag.effect;
        EndDrag();
        m_mouseMode = kMouseIdle;
      }
      Redraw();
      break;
    default: break;
  }
}

// ---- The message map ---------------------------------------------------------------------

bool CMGrid::ProcessInputMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_SIZE: OnSize(lParam); return true;
    case WM_SETFOCUS: OnSetFocusMessage(); return true;
    case WM_KILLFOCUS: OnKillFocusMessage(); return true;
    case WM_ERASEBKGND: return true;
    case WM_SETCURSOR: OnSetCursor(); return true;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return true;
    case WM_KEYUP:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE: return true;
    case WM_CHAR: OnChar(wParam, lParam); return true;
    case WM_COMMAND: OnCommand(wParam, lParam); return true;
    case WM_IME_STARTCOMPOSITION:
      if (!EditorOpen() && OpenEditor(false)) {
        SendMessageW(m_editor.Window(), message, wParam, lParam);
        Redraw();
      }
      return true;
    case WM_IME_COMPOSITION:
      if (EditorOpen()) SendMessageW(m_editor.Window(), message, wParam, lParam);
      return true;
    case WM_SYSKEYDOWN:
      if (ClearBlock()) Redraw();
      return true;
    case WM_TIMER:
      if (wParam == kDragTimer)
        OnDragTimer();
      else if (wParam == kBlockTimer)
        OnBlockTimer();
      return true;
    case WM_VSCROLL: OnScroll(true, LOWORD(wParam)); return true;
    case WM_HSCROLL: OnScroll(false, LOWORD(wParam)); return true;
    case WM_MOUSEMOVE: OnMouseMove(x, y); return true;
    case WM_LBUTTONDOWN: OnLButtonDown(x, y); return true;
    case WM_LBUTTONUP: OnLButtonUp(x, y); return true;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(x, y); return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: OnRButton(message, x, y); return true;
    case WM_MOUSEWHEEL: OnMouseWheel(wParam); return true;
    case common::WM_GRID_DROP:
    case common::WM_GRID_DRAGOVER:
    case common::WM_GRID_DRAGENTER:
    case common::WM_GRID_DRAGLEAVE: OnDropMessage(message, wParam); return true;
    default: return false;
  }
}

void CMGrid::ApplyDropTarget() {
  HWND window = ControlWindow();
  if ((m_dragDrop & 1) && window && !m_dropTarget) m_dropTarget = std::make_unique<common::CDropTarget>(window);
}

void CMGrid::ReleaseDropTarget() {
  if (!m_dropTarget) return;
  if (HWND window = ControlWindow()) m_dropTarget->Revoke(window);
  m_dropTarget.reset();
}

}  // namespace folio::mgrid
