// Fitting columns to their texts.
#include "grid/input/column_fit.h"

#include <algorithm>
#include <string>

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "grid/grid_interfaces.h"
#include "win/paint.h"

namespace folio::grid {

GridFontDC::GridFontDC(GridInputHost& host) : m_hwnd(host.Window()), m_dc(GetDC(m_hwnd)) {
  const HFONT font = host.GridFont();
  m_oldFont = font ? SelectObject(m_dc, font) : nullptr;
}

GridFontDC::~GridFontDC() {
  if (m_oldFont) SelectObject(m_dc, m_oldFont);
  ReleaseDC(m_hwnd, m_dc);
}

void FitAllColumns(GridInputHost& host, const GridScroller& scroller, bool fit) {
  if (!host.DataSet()) return;
  CGridModel& model = host.Model();
  int treated = 0;
  {
    const GridFontDC dc(host);
    for (int i = 0; i < model.columns.GetCount(); ++i) {
      CGridColumn* c = model.columns.GetAt(i);
      if (!scroller.Geometry().IsColumnVisible(i, true) || (c->fixed && !host.InputSettings().fixSizing)) continue;
      const int width =
          fit ? host.FittedWidth(dc.Get(), i, true, host.InputSettings().autoResizingWithHeader) : c->formatwidth;
      const int old = c->width;
      c->width = width;
      host.FireEvent(event::kOnColSizing, {core::Variant(i), core::Variant(old), core::Variant(width)});
      ++treated;
    }
  }
  if (treated == 0) return;
  if (host.RecalcLayout())
    host.UpdateScrollBars();
  else if (scroller.Layout().hScrollShown)
    host.SetHScrollInfo(true);
  host.RepaintAll(true);
  host.FireEvent(event::kOnAllColSizing, {core::Variant(treated)});
}

void FitNamedColumns(GridInputHost& host, std::u16string_view list) {
  CGridModel& model = host.Model();
  auto fitColumn = [&](int column) {
    CGridColumn* c = model.columns.GetAt(column);
    if (!c) return;
    const GridFontDC dc(host);
    c->width = host.FittedWidth(dc.Get(), column, false, true);
  };
  common::CTextArray ids;
  const std::u16string text(list);
  common::TxtSplitW(text.c_str(), ids, u";", 0, false, true, false, false);
  const int count = model.columns.GetCount();
  const int from = std::max(model.scrollColumn, model.fixedColumnCount);
  if (ids.GetCount() == 0) {
    for (int c = from; c < count; ++c) fitColumn(c);
  } else {
    for (int i = 0; i < ids.GetCount(); ++i)
      for (int c = from; c < count; ++c)
        if (core::WcsIEqualAscii(model.columns.GetAt(c)->id, ids.GetAt(i) ? ids.GetAt(i) : u"")) fitColumn(c);
  }
  host.RecalcLayout();
  model.scrollColumn = model.firstScrollColumn;
  model.currentColumn = model.currentColumnMin;
  host.UpdateScrollBars();
  host.RepaintAll(true);
}

}  // namespace folio::grid
