// The header under the mouse: a divider dragged to resize its column or
// double-clicked to fit it to its texts, a title clicked to sort the data
// set, a header check box ticked; and the text measurement the sizing uses.
#include <algorithm>

#include "gdi/gdi.h"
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

// ---- Press, move, release ---------------------------------------------------------

int CPaxelWGrid::SizingDividerAt(int x) {
  int found = -1;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    const int right = at + m_model.columns.GetAt(c)->width;
    const bool sizable = c >= m_model.fixedColumnCount || m_fixSizing;
    if (found < 0 && sizable && x >= right - 5 && x <= right + 5) found = c;
  });
  return found;
}

RECT CPaxelWGrid::HeaderCheckBoxRect(int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  const int left = ColumnLeft(column);
  if (!c || left < 0) return RECT{};
  // The box as the header paints it: in the column's own title area, at
  // the left unless the title is right-aligned.
  int top = 0;
  if (c->groupindex >= 0) top = Level1BandHeight() + Level2BandHeight();
  else if (c->topgroupindex >= 0) top = Level1BandHeight();
  const int side = GridResources::Get().Size(IDB_CHECK).cx + 2;
  const int middle = (top + BodyTop()) / 2;
  const int boxLeft = c->titlealign == 3 ? left + c->width - 3 - side : left + 3;
  return RECT{boxLeft, middle - side / 2, boxLeft + side, middle - side / 2 + side};
}

bool CPaxelWGrid::OnHeaderCheckBox(int column, int x, int y) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || c->editstyle != kStyleCheckBox || c->headcheckshow != 1) return false;
  const RECT box = HeaderCheckBoxRect(column);
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

void CPaxelWGrid::HeaderPress(int x, int y, const std::u16string& clickText) {
  const bool committed = EditorVisible();
  if (committed) CommitEdit(m_resumeEdit, false, true);
  const int divider = m_colSizing ? SizingDividerAt(x) : -1;
  if (divider >= 0) {
    m_resizeColumn = divider;
    m_resizeEdgeX = ColumnLeft(divider) + m_model.columns.GetAt(divider)->width;
    m_resizeTrackX = m_resizeEdgeX;
    m_resizeOffset = m_resizeEdgeX - x;
    m_headerDragCandidate = false;
    SetCapture(ControlWindow());
    if (!committed) DrawResizeLine();
    return;
  }
  if (x < m_layout.clientWidth) {
    // The level-1 band reports its group's title, not its id.
    std::u16string text = clickText;
    const GridHit hit = CellHitTest(x, y);
    if (hit.row == -5 && hit.column >= 0 && hit.column < m_model.columns.GetCount())
      if (const CGridHeaderGroup* g = m_model.topGroups.GetAt(m_model.columns.GetAt(hit.column)->topgroupindex))
        text = g->title;
    FireEvent(event::kOnClick, {core::Variant(0), core::Variant(text)});
  }
  const int column = ColumnAt(x);
  if (column >= 0 && column < m_model.columns.GetCount() && OnHeaderCheckBox(column, x, y)) {
    if (m_editable) {
      m_headCheckColumn = column;
      m_headCheckPending = true;
    }
    m_headerDragCandidate = false;
  }
  if (m_headMoveMode > 0 && x < m_layout.clientWidth && HeadMoveButtonPress(x, y)) m_headerDragCandidate = false;
}

void CPaxelWGrid::TrackResize(int x) {
  DrawResizeLine();
  m_resizeTrackX = x + m_resizeOffset;
  DrawResizeLine();
  SetCursor(GridResources::Get().Cursor(IDC_GRID_SIZE));
}

void CPaxelWGrid::HeaderButtonUp(int x, int y) {
  const bool inHeader = y >= 0 && y < BodyTop();
  // A click on a title sorts by its column.
  if (!m_headMoveListShown && m_resizeColumn < 0 && !m_headerDragging && inHeader && m_pressPoint.y >= 0 &&
      m_pressPoint.y < BodyTop() && std::abs(x - m_pressPoint.x) <= 2 && !m_headCheckPending) {
    const int column = ColumnAt(x);
    const GridHit hit = CellHitTest(x, y);
    if (column >= 0 && column < m_model.columns.GetCount() && DividerAt(x) < 0 && hit.row == -3) SortByHeader(column);
  }
  // A dragged unit lands where the line shows, unless released beyond the
  // client or well below the header.
  if (m_headerDragging) {
    if (y < BodyTop() + 20 && x < m_layout.clientWidth) DropHeaderUnit();
    else EndHeaderDrag(true);
  }
  if (m_headCheckPending && !m_headCheckDblClk && OnHeaderCheckBox(m_headCheckColumn, x, y)) {
    CGridColumn* c = m_model.columns.GetAt(m_headCheckColumn);
    if (c->headcheckenable) c->headcheck = c->headcheck ? 0 : 1;
    {
      RedrawHold hold(*this);
      RepaintRows(true, 0, 0);
    }
    FireEvent(event::kOnHeadCheckClick,
              {core::Variant(m_headCheckColumn), core::Variant(c->id), core::Variant(c->headcheck != 0)});
  }
  if (m_resizeColumn >= 0) {
    DrawResizeLine();
    const int column = m_resizeColumn, from = m_resizeEdgeX, to = x + m_resizeOffset;
    m_resizeColumn = -1;
    m_resizeTrackX = -1;
    if (to > 0 && to < m_layout.clientWidth) m_userResized = true;
    if (to != from) {
      SetColSizing(column, from, to);
      FireEvent(event::kOnColSizing, {core::Variant(column), core::Variant(from), core::Variant(to)});
    }
  }
  m_resizeColumn = -1;
  m_resizeTrackX = -1;
  m_headCheckColumn = -1;
  m_headCheckPending = m_headCheckDblClk = false;
  m_headerDragCandidate = false;
}

bool CPaxelWGrid::HeaderDoubleClick(int x, int y, const std::u16string& clickText) {
  if (m_colSizing && m_autoResizing && m_dataSet && SizingDividerAt(x) >= 0) {
    AutoSizeAtDivider(x);
    m_dividerDblClk = true;
    if (!m_autoResizingAllCol) {
      FireEvent(event::kOnDblClick, {core::Variant(0), core::Variant(u"NULL")});
      FireEvent(event::kOnLButtonDblClk, {core::Variant(0), core::Variant(u""), core::Variant(x), core::Variant(y)});
    }
    return true;
  }
  if (EditorVisible()) CommitEdit(m_resumeEdit, false, true);
  FireEvent(event::kOnDblClick, {core::Variant(0), core::Variant(clickText)});
  const int column = ColumnAt(x);
  if (m_editable && column >= 0 && column < m_model.columns.GetCount() && OnHeaderCheckBox(column, x, y)) {
    m_headCheckColumn = column;
    m_headCheckPending = true;
    m_headCheckDblClk = true;
  }
  return false;
}

void CPaxelWGrid::AutoSizeAtDivider(int x) {
  HWND hwnd = ControlWindow();
  std::vector<int> columns;
  WalkColumns(IndicatorWidth(), [&](int c, int at) {
    const int right = at + m_model.columns.GetAt(c)->width;
    if (c < m_model.fixedColumnCount && !m_fixSizing) return;
    if (m_autoResizingAllCol || (x >= right - 5 && x <= right + 5)) columns.push_back(c);
  });
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int limit = (window.right - window.left) - IndicatorWidth() - 2;
  HDC dc = GetDC(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  for (int column : columns) {
    CGridColumn* c = m_model.columns.GetAt(column);
    const int widest = std::min(FittedWidth(dc, column, true, m_autoResizingWithHeader != 0), limit);
    const int old = c->width;
    c->width = widest;
    FireEvent(event::kOnColSizing, {core::Variant(column), core::Variant(old), core::Variant(widest)});
  }
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  RefreshLayout(false);
  if (m_autoResizingAllCol) FireEvent(event::kOnAllColSizing, {core::Variant(static_cast<int>(columns.size()))});
}

// ---- Sorting --------------------------------------------------------------------

void CPaxelWGrid::SortByHeader(int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (m_sortMarkMode == 0 || !c || !c->sort || !m_dataSet) return;
  if (!m_multiSort) {
    const bool ascending = column == m_sortColumn ? !m_sortAscending : m_descendSortView != 1;
    const std::u16string text = (ascending ? u"" : u"-") + c->id;
    m_dataSet->put_SortExpr(core::Bstr(text).get());
    m_dataSet->Sort();
    // The data set's notifications forget the sorted column; it is this one.
    m_sortColumn = column;
    m_sortAscending = ascending ? 1 : 0;
    Repaint(true, true);
    FireEvent(event::kOnSort, {core::Variant(text), core::Variant(ascending ? 1 : 2)});
    return;
  }
  c->sortstate = (c->sortstate + 1) % 3;
  std::u16string text;
  for (int i = 0; i < m_model.columns.GetCount(); ++i) {
    const CGridColumn* s = m_model.columns.GetAt(i);
    if (s->sortstate == 1 || s->sortstate == 2) text += (s->sortstate == 1 ? u"+" : u"-") + s->id;
  }
  {
    RedrawHold hold(*this);
    m_dataSet->put_SortExpr(core::Bstr(text).get());
    if (!text.empty()) m_dataSet->Sort();
  }
  RefreshLayout(false);
  FireEvent(event::kOnSort, {core::Variant(c->id), core::Variant(c->sortstate)});
}

}  // namespace folio::grid
