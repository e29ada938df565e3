// Measuring what the grid shows, as painted: a cell's display text, a
// column's header content and the width that fits a column's texts, for
// the header's divider double click and the exports' sizing.
#include <algorithm>

#include "gdi/gdi.h"
#include "grid/cells/url_picture.h"
#include "grid_module.h"
#include "grid_resource.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

// ---- Measuring ------------------------------------------------------------------

int CPaxelWGrid::MeasureCellText(HDC dc, int row, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || !m_font) return 0;
  const int start = c->editstyle == kStyleCheckBox ? 16 : 0;
  const int level = GetRowLevel(row);
  core::Variant value;
  m_model.GetCellValue(level, row, column, &value);
  const std::u16string text = CellDisplayText(level, row, column, value);
  if (text.empty()) return start;
  // The font the cell is painted in.
  HGDIOBJ old = SelectObject(dc, BodyFont(row, column));
  int width = 0;
  if (c->multiline == 1) {
    RECT box{0, 0, std::max(c->width - c->leftmargin - c->rightmargin, 1), static_cast<int>(m_rowHeight)};
    UINT flags = DT_CALCRECT | DT_NOPREFIX;
    if (c->textflags & kWrapWord) flags |= DT_WORDBREAK;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags);
    width = box.right - box.left;
  } else {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    width = size.cx;
  }
  SelectObject(dc, old);
  return start + width;
}

int CPaxelWGrid::MeasureHeaderText(HDC dc, int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || !m_font) return 0;
  int width = c->headcheck && c->headcheckshow ? 16 : 0;
  if ((m_sortMarkMode == 1 || m_sortMarkMode == 2) && c->sort) {
    const CUrlImageBindStatusCallback* picture = ReadyUrlImage(SortMarkType(column));
    width += (picture ? picture->GetPixelSize(dc).cx : GridResources::Get().Size(IDB_SORTABLE).cx) + 10;
  }
  // Italic, underline and bold when either the cells or the header have it.
  auto has = [&](std::initializer_list<int> styles) {
    for (int s : styles)
      if (c->bodyfontstyle == s || c->headfontstyle == s) return true;
    return false;
  };
  LOGFONTW lf{};
  GetObjectW(m_font, sizeof lf, &lf);
  lf.lfItalic = has({2, 4, 5, 7});
  lf.lfUnderline = has({3, 5, 6, 7});
  lf.lfWeight = has({1, 4, 6, 7}) ? 700 : 400;
  HFONT font = CreateFontIndirectW(&lf);
  const std::u16string text = GetHeaderDisplayText(-3, column);
  if (!text.empty()) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    width += size.cx;
  }
  DeleteObject(font);
  return width;
}

int CPaxelWGrid::FittedWidth(HDC dc, int column, bool withSummary, bool withHeader) {
  int widest = 0;
  const int rows = GetRowCount();
  for (int row = 0; row < rows; ++row) widest = std::max(widest, MeasureCellText(dc, row, column) + 8);
  if (withSummary) {
    const std::u16string summary = GetSummaryText(column);
    if (!summary.empty()) {
      SIZE size{};
      GetTextExtentPoint32W(dc, summary.c_str(), static_cast<int>(summary.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx) + 8);
    }
  }
  if (withHeader) widest = std::max(widest, MeasureHeaderText(dc, column) + 8);
  return widest;
}

}  // namespace folio::grid
