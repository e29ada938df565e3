// The grid's window: its creation steps, its border and its picture until
// the painting comes.
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "mgrid.h"
#include "mgrid/view/cell_paint.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::mgrid {

// The window's creation: its border, the indicator, the disabled start, the
// layout rebuild, the editor and list windows and the drop target.
void CMGrid::OnCreate(HWND window) {
  ApplyWindowBorder(window);
  // An indicator the page gave no width gets the standard one, and the
  // columns make room for it.
  if (m_indicator.width == CIndicatorStyle::kWidthUnset) {
    m_indicator.width = 16;
    m_geometry.OffsetColumns(16);
  }
  if (!m_enable) EnableWindow(window, FALSE);
  // A layout the page has not given yet is no layout that failed to read.
  if (m_columnInfo.Length() > 0) Rebuild();
  m_editor.Create(window);
  m_list.Create(window);
  ApplyDropTarget();
}

void CMGrid::ApplyWindowBorder(HWND window) {
  if (!window) window = ControlWindow();
  if (!window) return;
  DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~WS_BORDER;
  DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & ~(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
  switch (m_windowBorder) {
    case 1: style |= WS_BORDER; break;
    case 2: exStyle |= WS_EX_CLIENTEDGE; break;
    case 3: exStyle |= WS_EX_DLGMODALFRAME; break;
    case 4: exStyle |= WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME; break;
    default: break;
  }
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool CMGrid::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      result = 0;
      return false;
    case WM_DESTROY:
      // An open edit is kept: its text is stored.
      if (EditorOpen()) EndEdit(true, true, false);
      m_editor.Destroy();
      m_list.Destroy();
      ClearBlock();
      FreeDragImages();
      StopTimer(kDragTimer);
      StopTimer(kBlockTimer);
      ReleaseDropTarget();
      result = 0;
      return false;
    case kMsgEvaluationRow:
      // The cells evaluate their expressions for this row from now on.
      m_expressions.SetEvaluationRow(static_cast<long>(wParam));
      result = 0;
      return true;
    case kMsgPositionState:
      if (wParam == 1 && lParam) {
        auto* state = reinterpret_cast<CPositionState*>(lParam);
        state->selectionMode = m_selectionMode;
        state->currentRow = m_currentRow;
        state->currentColumn = m_currentColumn;
        const CMColumn* column = CurrentColumn();
        state->currentColumnId = column ? column->id : common::CWideString();
      }
      result = 0;
      return true;
    default:
      if (!ProcessInputMessage(message, wParam, lParam)) return false;
      result = 0;
      return true;
  }
}

}  // namespace folio::mgrid
