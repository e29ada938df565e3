// The cells of the body, the header bands and the summary rows: what each
// painter draws inside the rectangle the paint cycle gives it.
#include <algorithm>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "wgrid.h"
#include "win/input.h"

namespace folio::grid {

namespace {

bool IsNoColor(COLORREF color) { return color == static_cast<COLORREF>(-1) || color == 0xFF000000; }

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

int CPaxelWGrid::PaintCell(HDC dc, int x, int row, int column) {
  const int count = m_model.columns.GetCount();
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (c && c->width == 0) return 1;
  if (row >= m_layout.partialRows || (!m_fillArea && row >= m_rowCount - m_topRow)) return 1;
  RECT cell{x, RowTop(row), 0, 0};
  cell.bottom = cell.top + m_rowHeight;
  if (column >= count) {
    if (m_layout.oneColumnMode) return 1;
    cell.right = m_layout.clientWidth;
    DrawCellText(dc, cell, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
    return 0;
  }
  const int dataRow = m_topRow + row;
  const bool exists = dataRow < m_rowCount;
  core::Variant value;
  if (exists) m_model.GetCellValue(GetRowLevel(dataRow), dataRow, column, &value);
  cell.right = cell.left + c->width;
  if (c->leftlinewidth >= 2 || c->leftlinecolor != kNoColorValue) cell.left += c->leftlinewidth;
  if (c->rightline && (c->rightlinewidth >= 2 || c->rightlinecolor != kNoColorValue)) cell.right -= c->rightlinewidth - 1;
  if (m_layout.oneColumnMode) OffsetRect(&cell, -m_pixelOffset, 0);

  COLORREF back = GetSysColor(COLOR_WINDOW), fore = GetSysColor(COLOR_WINDOWTEXT);
  int align = c->align;
  if (align == 0) align = c->datatype == 2 || c->datatype == 3 || c->datatype == 9 ? 3 : c->datatype == 4 ? 2 : 1;
  std::u16string text = exists ? core::VariantToText(value) : std::u16string();
  DrawCellText(dc, cell, exists ? text.c_str() : nullptr, align, back, fore, c, c->bodyfont ? c->bodyfont : m_font);

  // Grid lines by LineColor: sunken edges, none, or lines of a colour.
  const COLORREF lineColor = m_lineColor.color;
  if (lineColor == static_cast<COLORREF>(-1)) {
    RECT edge = cell;
    DrawEdge(dc, &edge, BDR_SUNKENINNER, c->rightline ? (BF_BOTTOM | BF_RIGHT) : BF_BOTTOM);
  } else if (lineColor != 0xFF000000) {
    HPEN pen = CreatePen(PS_SOLID, 1, lineColor);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, cell.left, cell.bottom - 1, cell.right, cell.bottom - 1);
    if (c->rightline) Line(dc, cell.right - 1, cell.top, cell.right - 1, cell.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  return 0;
}

void CPaxelWGrid::DrawFocusCellRect(HDC dc, int x, int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || m_topRow + row != m_currentRow || m_currentRow >= m_rowCount) return;
  RECT r{x, RowTop(row), x + c->width - 1, 0};
  r.bottom = r.top + m_rowHeight - 1;
  const int limit = m_viewSummary == 1 ? m_layout.clientHeight - SummaryAreaHeight() - 1 : m_layout.clientHeight - 1;
  r.bottom = std::min<LONG>(r.bottom, limit);
  if (column == 0 && m_indWidth <= 0 && m_borderStyle == 0) r.left += 1;
  DrawFocusRect(dc, &r);
}

void CPaxelWGrid::PaintHeaderRow(HDC dc) {
  const int height = BodyTop();
  if (height <= 0) return;
  PaintIndicatorCell(dc, -1);
  int x = IndicatorWidth();
  const int count = m_model.columns.GetCount();
  auto paint = [&](int column) {
    if (!IsColumnVisible(column, true)) return;
    const CGridColumn* c = m_model.columns.GetAt(column);
    RECT r{x, 0, x + c->width, height};
    DrawMultiLineText(dc, &r, c->title, c->titlealign, c->headbgcolor, c->headcolor, c->headfont ? c->headfont : m_font,
                      c->titlevalign);
    DrawEdge(dc, &r, m_headBorder == 1 ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_RECT);
    x += c->width;
  };
  for (int c = 0; c < m_model.fixedColumnCount && c < count && x < m_layout.clientWidth; ++c) paint(c);
  for (int c = std::max(m_model.scrollColumn, m_model.fixedColumnCount); c < count && x < m_layout.clientWidth; ++c)
    paint(c);
  if (x < m_layout.clientWidth) {
    RECT rest{x, 0, m_layout.clientWidth, height};
    DrawCellText(dc, rest, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
  }
}

void CPaxelWGrid::PaintSummaryRows(HDC dc) {
  const int height = SummaryAreaHeight();
  if (height <= 0) return;
  const int top = m_viewSummary == 1 ? m_layout.clientHeight - height : BodyTop();
  PaintIndicatorCell(dc, -2);
  int x = IndicatorWidth();
  const int count = m_model.columns.GetCount();
  auto paint = [&](int column) {
    if (!IsColumnVisible(column, true)) return;
    const CGridColumn* c = m_model.columns.GetAt(column);
    RECT r{x, top, x + c->width, top + height};
    DrawCellText(dc, r, nullptr, 1, IsNoColor(c->sumbgcolor) ? GetSysColor(COLOR_BTNFACE) : c->sumbgcolor,
                 c->sumcolor, c, m_font);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    x += c->width;
  };
  for (int c = 0; c < m_model.fixedColumnCount && c < count && x < m_layout.clientWidth; ++c) paint(c);
  for (int c = std::max(m_model.scrollColumn, m_model.fixedColumnCount); c < count && x < m_layout.clientWidth; ++c)
    paint(c);
  if (x < m_layout.clientWidth) {
    RECT rest{x, top, m_layout.clientWidth, top + height};
    DrawCellText(dc, rest, nullptr, 1, m_emptyAreaColor.color, GetSysColor(COLOR_WINDOWTEXT), nullptr, nullptr);
  }
}

}  // namespace folio::grid
