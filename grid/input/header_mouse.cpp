// The header under the mouse: resizing by a divider, fitting columns by a
// divider's double click, sorting by a title's click, the header check box.
#include "grid/input/header_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/bstr.h"
#include "gdi/gdi.h"
#include "grid/grid_interfaces.h"
#include "grid/input/column_fit.h"
#include "grid_resource.h"
#include "win/input.h"
#include "win/win.h"

namespace folio::grid {

int HeaderMouse::SizingDividerAt(int x) {
  const CGridModel& model = m_host.Model();
  const bool fixSizing = m_host.InputSettings().fixSizing;
  const GridGeometry geometry = m_scroller.Geometry();
  int found = -1;
  geometry.WalkColumns(geometry.IndicatorWidth(), [&](int c, int at) {
    const int right = at + model.columns.GetAt(c)->width;
    const bool sizable = c >= model.fixedColumnCount || fixSizing;
    if (found < 0 && sizable && x >= right - 5 && x <= right + 5) found = c;
  });
  return found;
}

RECT HeaderMouse::CheckBoxRect(int column) {
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  const int left = m_scroller.Geometry().ColumnLeft(column);
  if (!c || left < 0) return RECT{};
  // The box as the header paints it: in the column's own title area, at
  // the left unless the title is right-aligned.
  const GridGeometry geometry = m_scroller.Geometry();
  int top = 0;
  if (c->groupindex >= 0)
    top = geometry.Level1BandHeight() + geometry.Level2BandHeight();
  else if (c->topgroupindex >= 0)
    top = geometry.Level1BandHeight();
  const int side = m_host.LibraryBitmapSize(IDB_CHECK).cx + 2;
  const int middle = (top + geometry.BodyTop()) / 2;
  const int boxLeft = c->titlealign == 3 ? left + c->width - 3 - side : left + 3;
  return RECT{boxLeft, middle - side / 2, boxLeft + side, middle - side / 2 + side};
}

bool HeaderMouse::OnCheckBox(int column, int x, int y) {
  const CGridColumn* c = m_host.Model().columns.GetAt(column);
  if (!c || c->editstyle != kStyleCheckBox || c->headcheckshow != 1) return false;
  const RECT box = CheckBoxRect(column);
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

void HeaderMouse::Press(int x, int y, const std::u16string& clickText) {
  CGridModel& model = m_host.Model();
  const bool committed = m_host.EditorVisible();
  if (committed) m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
  const int divider = m_host.InputSettings().colSizing ? SizingDividerAt(x) : -1;
  if (divider >= 0) {
    m_resizeColumn = divider;
    m_resizeEdgeX = m_scroller.Geometry().ColumnLeft(divider) + model.columns.GetAt(divider)->width;
    m_resizeLineX = m_resizeEdgeX;
    m_resizeOffset = m_resizeEdgeX - x;
    m_drag.ForgetCandidate();
    SetCapture(m_host.Window());
    if (!committed) m_host.DrawResizeLine(m_resizeLineX);
    return;
  }
  if (x < m_scroller.Geometry().Layout().clientWidth) {
    // The level-1 band reports its group's title, not its id.
    std::u16string text = clickText;
    const GridHit hit = m_scroller.Geometry().CellHitTest(x, y);
    if (hit.row == -5 && hit.column >= 0 && hit.column < model.columns.GetCount())
      if (const CGridHeaderGroup* g = model.topGroups.GetAt(model.columns.GetAt(hit.column)->topgroupindex))
        text = g->title;
    m_host.FireEvent(event::kOnClick, {core::Variant(0), core::Variant(text)});
  }
  const int column = m_scroller.Geometry().ColumnAt(x);
  if (column >= 0 && column < model.columns.GetCount() && OnCheckBox(column, x, y)) {
    if (m_host.InputSettings().selection.editable) {
      m_checkColumn = column;
      m_checkPending = true;
    }
    m_drag.ForgetCandidate();
  }
  if (m_host.InputSettings().headMoveMode > 0 && x < m_scroller.Geometry().Layout().clientWidth &&
      m_host.HeadMoveButtonPress(x, y))
    m_drag.ForgetCandidate();
}

void HeaderMouse::TrackResize(int x) {
  m_host.DrawResizeLine(m_resizeLineX);
  m_resizeLineX = x + m_resizeOffset;
  m_host.DrawResizeLine(m_resizeLineX);
  m_host.SetLibraryCursor(IDC_GRID_SIZE);
}

void HeaderMouse::Release(int x, int y) {
  CGridModel& model = m_host.Model();
  const int bodyTop = m_scroller.Geometry().BodyTop();
  const bool inHeader = y >= 0 && y < bodyTop;
  const POINT press = m_host.PressPoint();
  // A click on a title sorts by its column.
  if (!m_host.HeadMoveListShown() && m_resizeColumn < 0 && !m_drag.Dragging() && inHeader && press.y >= 0 &&
      press.y < bodyTop && std::abs(x - press.x) <= 2 && !m_checkPending) {
    const GridGeometry geometry = m_scroller.Geometry();
    const int column = geometry.ColumnAt(x);
    const GridHit hit = geometry.CellHitTest(x, y);
    if (column >= 0 && column < model.columns.GetCount() && m_scroller.Geometry().DividerAt(x) < 0 && hit.row == -3)
      SortBy(column);
  }
  // A dragged unit lands where the line shows, unless released beyond the
  // client or well below the header.
  if (m_drag.Dragging()) {
    const GridGeometry geometry = m_scroller.Geometry();
    if (y < geometry.BodyTop() + 20 && x < geometry.Layout().clientWidth)
      m_drag.Drop();
    else
      m_drag.End(true);
  }
  if (m_checkPending && !m_checkDblClk && OnCheckBox(m_checkColumn, x, y)) {
    CGridColumn* c = model.columns.GetAt(m_checkColumn);
    if (c->headcheckenable) c->headcheck = c->headcheck ? 0 : 1;
    m_host.WithRedrawHeld([&] { m_host.RepaintRows(true, 0, 0); });
    m_host.FireEvent(event::kOnHeadCheckClick,
                     {core::Variant(m_checkColumn), core::Variant(c->id), core::Variant(c->headcheck != 0)});
  }
  if (m_resizeColumn >= 0) {
    m_host.DrawResizeLine(m_resizeLineX);
    const int column = m_resizeColumn, from = m_resizeEdgeX, to = x + m_resizeOffset;
    m_resizeColumn = -1;
    m_resizeLineX = -1;
    if (to > 0 && to < m_scroller.Geometry().Layout().clientWidth) m_host.NoteUserResized();
    if (to != from) {
      m_host.SetColSizing(column, from, to);
      m_host.FireEvent(event::kOnColSizing, {core::Variant(column), core::Variant(from), core::Variant(to)});
    }
  }
  m_resizeColumn = -1;
  m_resizeLineX = -1;
  m_checkColumn = -1;
  m_checkPending = m_checkDblClk = false;
  m_drag.ForgetCandidate();
}

bool HeaderMouse::DoubleClick(int x, int y, const std::u16string& clickText) {
  const InputSwitches s = m_host.InputSettings();
  if (s.colSizing && s.autoResizing && m_host.DataSet() && SizingDividerAt(x) >= 0) {
    AutoSizeAtDivider(x);
    m_dividerDblClk = true;
    if (!m_host.InputSettings().autoResizingAllCol) {
      m_host.FireEvent(event::kOnDblClick, {core::Variant(0), core::Variant(u"NULL")});
      m_host.FireEvent(event::kOnLButtonDblClk,
                       {core::Variant(0), core::Variant(u""), core::Variant(x), core::Variant(y)});
    }
    return true;
  }
  if (m_host.EditorVisible()) m_host.CommitEdit(m_host.InputSettings().resumeEdit, false, true);
  m_host.FireEvent(event::kOnDblClick, {core::Variant(0), core::Variant(clickText)});
  const int column = m_scroller.Geometry().ColumnAt(x);
  if (m_host.InputSettings().selection.editable && column >= 0 && column < m_host.Model().columns.GetCount() &&
      OnCheckBox(column, x, y)) {
    m_checkColumn = column;
    m_checkPending = true;
    m_checkDblClk = true;
  }
  return false;
}

void HeaderMouse::AutoSizeAtDivider(int x) {
  CGridModel& model = m_host.Model();
  const InputSwitches s = m_host.InputSettings();
  HWND hwnd = m_host.Window();
  const GridGeometry geometry = m_scroller.Geometry();
  std::vector<int> columns;
  geometry.WalkColumns(geometry.IndicatorWidth(), [&](int c, int at) {
    const int right = at + model.columns.GetAt(c)->width;
    if (c < model.fixedColumnCount && !s.fixSizing) return;
    if (s.autoResizingAllCol || (x >= right - 5 && x <= right + 5)) columns.push_back(c);
  });
  RECT window{};
  GetWindowRect(hwnd, &window);
  const int limit = (window.right - window.left) - geometry.IndicatorWidth() - 2;
  {
    const GridFontDC dc(m_host);
    for (int column : columns) {
      // A page's OnColSizing may have set a new format with fewer columns.
      CGridColumn* c = model.columns.GetAt(column);
      if (!c) continue;
      const int widest =
          std::min(m_host.FittedWidth(dc.Get(), column, true, m_host.InputSettings().autoResizingWithHeader), limit);
      const int old = c->width;
      c->width = widest;
      m_host.FireEvent(event::kOnColSizing, {core::Variant(column), core::Variant(old), core::Variant(widest)});
    }
  }
  m_host.RefreshLayout(false);
  if (m_host.InputSettings().autoResizingAllCol)
    m_host.FireEvent(event::kOnAllColSizing, {core::Variant(static_cast<int>(columns.size()))});
}

void HeaderMouse::SortBy(int column) {
  CGridModel& model = m_host.Model();
  CGridColumn* c = model.columns.GetAt(column);
  const InputSwitches s = m_host.InputSettings();
  IDataSet* dataSet = m_host.DataSet();
  if (s.sortMarkMode == 0 || !c || !c->sort || !dataSet) return;
  if (!s.multiSort) {
    const bool ascending = column == model.sortColumn ? !model.sortAscending : s.descendSortView != 1;
    const std::u16string text = (ascending ? u"" : u"-") + c->id;
    dataSet->put_SortExpr(core::Bstr(text).get());
    dataSet->Sort();
    // The data set's notifications forget the sorted column; it is this one.
    model.sortColumn = column;
    model.sortAscending = ascending;
    m_host.Repaint(true, true);
    m_host.FireEvent(event::kOnSort, {core::Variant(text), core::Variant(ascending ? 1 : 2)});
    return;
  }
  c->sortstate = (c->sortstate + 1) % 3;
  std::u16string text;
  for (int i = 0; i < model.columns.GetCount(); ++i) {
    const CGridColumn* sorted = model.columns.GetAt(i);
    if (sorted->sortstate == 1 || sorted->sortstate == 2) text += (sorted->sortstate == 1 ? u"+" : u"-") + sorted->id;
  }
  m_host.WithRedrawHeld([&] {
    dataSet->put_SortExpr(core::Bstr(text).get());
    if (!text.empty()) dataSet->Sort();
  });
  m_host.RefreshLayout(false);
  m_host.FireEvent(event::kOnSort, {core::Variant(c->id), core::Variant(c->sortstate)});
}

}  // namespace folio::grid
