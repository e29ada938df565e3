// The paint cycle: the order in which the areas of the grid are painted,
// straight onto the DC with no buffer for the whole control (every painter
// fills its own rectangle), and the fixed-column line; the painters, and
// what the grid answers them, are grid/view's.
// Every GDI object made here is deleted, and every object selected
// deselected, before the painter returns.
#include <algorithm>
#include <string>

#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "gdi/window_dc.h"
#include "grid/cells/cell_presenter.h"
#include "grid/cells/pictures.h"
#include "grid/input/header_mouse.h"
#include "grid/view/body_painter.h"
#include "grid/view/grid_scroller.h"
#include "grid/view/paint_cycle.h"
#include "grid_module.h"
#include "wgrid.h"
#include "win/input.h"
#include "win/paint.h"

namespace folio::grid {

GridLook CPaxelWGrid::Look() const {
  GridLook look;
  look.enableFixedColumn = m_enableFixedColumn != VARIANT_FALSE;
  look.sortMarkMode = m_sortMarkMode;
  look.headMoveMode = m_headMoveMode;
  look.font = m_font;
  look.lineHeight = m_charHeight;
  look.lineSpace = m_headerLineSpace;
  look.edge.headBorder = m_headBorder;
  look.edge.borderStyle = m_borderStyle;
  look.cellText = draw::CellTextRules{m_viewCRLF != VARIANT_FALSE, m_rowHeight};
  look.fillArea = m_fillArea != VARIANT_FALSE;
  m_appearance.ApplyTo(look);
  look.cellMode = m_cellMode;
  look.editable = m_editable != VARIANT_FALSE;
  look.toolTipMarkShow = m_toolTipMarkShow != VARIANT_FALSE;
  look.suppressFirst = m_suppressFirst;
  look.suppressSecond = m_suppressSecond;
  look.suppressLines = m_suppressLines;
  return look;
}

bool CPaxelWGrid::DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const {
  const CUrlImageBindStatusCallback* picture = ReadyUrlImage(slot);
  return picture && SUCCEEDED(picture->Draw(dc, rect, align == kOwnAlign ? picture->align : align));
}

COLORREF CPaxelWGrid::CheckBoxColor(int kind, int color, int row) {
  core::Variant none;
  return m_cells->ResolveTextColor(kind, color, 0, row, none);
}

IPicture* CPaxelWGrid::CellPicture(const VARIANT& value) const { return m_pictures->CellPicture(value); }

bool CPaxelWGrid::CellHasTip(int row, const std::u16string& tipColumn) const {
  core::Bstr tip;
  return m_dataSet && SUCCEEDED(m_dataSet->get_NameString(row + 1, core::Bstr(tipColumn), &tip)) && !tip.empty();
}

LONG CPaxelWGrid::RowStatus(int row) const {
  LONG status = 0;
  if (m_dataSet) m_dataSet->get_SysStatus(row + 1, &status);
  return status;
}

LONG CPaxelWGrid::DataColumnCount() const {
  LONG columns = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_CountColumn(&columns))) return 0;
  return columns;
}

HDC CPaxelWGrid::OwnWindowDC() const {
  HWND hwnd = ControlWindow();
  return hwnd ? GetDC(hwnd) : nullptr;
}

void CPaxelWGrid::ReleaseOwnWindowDC(HDC dc) const { ReleaseDC(ControlWindow(), dc); }

SIZE CPaxelWGrid::LibraryBitmapSize(int id) const { return GridResources::Get().Size(id); }

void CPaxelWGrid::PaintControl(HDC dc, const RECT& bounds) {
  HWND hwnd = ControlWindow();
  if (!InRunMode() && !hwnd) {
    GridPaintCycle::PaintPlaceholder(dc, bounds);
    return;
  }
  if (hwnd && GetRowCount() <= 0) FillRect(dc, &bounds, GetSysColorBrush(COLOR_WINDOW));
  if (m_model.columns.GetCount() <= 0) return;
  GridLayout& layout = m_scroller->Layout();
  if (layout.clientWidth <= 0 || layout.clientHeight <= 0) {
    layout.clientWidth = bounds.right - bounds.left;
    layout.clientHeight = bounds.bottom - bounds.top;
  }
  if (RecalcLayout()) {
    m_model.scrollColumn = std::max(m_model.scrollColumn, m_model.fixedColumnCount);
    if (m_model.currentColumn < 0) m_model.currentColumn = 0;
    UpdateScrollBars();
  } else if (m_scroller->RowCount() > 0 && TopRow() >= m_scroller->RowCount()) {
    const int position = GetRowPosition();
    m_scroller->SetCurrentRow(position);
    const int full = layout.fullRows;
    const int top = TopRow();
    if (position < 0)
      m_scroller->SetTopRow(0);
    else if (position < top)
      m_scroller->SetTopRow(std::max(0, position - full + 1));
    else if (position >= top + full)
      m_scroller->SetTopRow(position - full + 1);
  }
  {
    draw::FontScope font(dc, m_font, m_charHeight, m_charWidth);
    PaintCycle().PaintAreas(dc, true, m_dataSet != nullptr, 0, Layout().partialRows);
  }
  if (m_headerMouse->ResizeLineX() >= 0) DrawResizeLine(m_headerMouse->ResizeLineX());
  if (m_enableFixedColumn && (m_appearance.fixLineMode == 2 || m_appearance.fixLineMode == 3) &&
      m_model.fixedColumnCount > 0)
    DrawFixLine(m_model.fixedColumnCount - 1, true);
  if (m_borderStyle == 5) DrawOutline();
}

void CPaxelWGrid::RepaintRows(bool header, int first, int count) {
  HWND hwnd = ControlWindow();
  if (!hwnd || m_model.columns.GetCount() <= 0) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  if (first >= 0) {
    {
      draw::FontScope font(dc, m_font, m_charHeight, m_charWidth);
      // The moving fixed line goes before the cells under it are painted.
      if (m_enableFixedColumn && (m_appearance.fixLineMode == 1 || m_appearance.fixLineMode == 3) && m_fixLineShown) {
        DrawFixLine(m_fixLineColumn, false);
        m_fixLineShown = false;
      }
      PaintCycle().PaintAreas(dc, header, m_dataSet != nullptr, first, count);
    }
    if (m_enableFixedColumn && (m_appearance.fixLineMode == 2 || m_appearance.fixLineMode == 3) &&
        m_model.fixedColumnCount > 0)
      DrawFixLine(m_model.fixedColumnCount - 1, true);
  } else if (m_viewHeader) {
    BodyPainter().PaintIndicatorCell(dc, -1);
  }
  ReleaseDC(hwnd, dc);
  DrawOutline();
}

void CPaxelWGrid::DrawFixLine(int column, bool solid) {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  HDC dc = GetDC(hwnd);
  PaintCycle().DrawFixLine(dc, column, solid ? m_appearance.fixLine.color : m_appearance.moveFixLine.color, solid);
  ReleaseDC(hwnd, dc);
}

}  // namespace folio::grid
