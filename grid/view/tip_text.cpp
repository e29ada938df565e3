// Which tip shows for a point, and its text.
#include "grid/view/tip_text.h"

#include <cstring>
#include <string>

#include "core/codepage.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "grid/grid_interfaces.h"
#include "win/paint.h"
#include "win/position.h"

namespace folio::grid {

std::u16string GridTipText::OwnText(const GridHit& hit, bool cellTextMode) {
  const CGridModel& model = m_model;
  const CGridColumn* c = model.columns.GetAt(hit.column);
  if (!c) return {};
  switch (hit.row) {
    case -5:
    case -4: {
      const CGridHeaderGroup* g =
          hit.row == -5 ? model.topGroups.GetAt(c->topgroupindex) : model.groups.GetAt(c->groupindex);
      if (!g) return {};
      return g->tooltiptext.empty() ? g->title : g->tooltiptext;
    }
    case -3: return c->tooltiptext.empty() ? c->title : c->tooltiptext;
    case -2: return cellTextMode || c->tooltipshow ? m_host.SummaryTipText(hit.column) : std::u16string();
    default: break;
  }
  if (hit.row < 0) return {};
  if (cellTextMode) return m_host.CellTipText(hit.row, hit.column);
  if (!c->tooltipshow) return {};
  return m_host.DataSetText(hit.row, c->tooltipcolumn.empty() ? c->id : c->tooltipcolumn);
}

bool GridTipText::FitsCell(const std::u16string& text, const CGridColumn& column) {
  HWND hwnd = m_host.Window();
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, m_host.GridFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx <= column.width - column.leftmargin - column.rightmargin - tm.tmOverhang;
}

void GridTipText::Answer(GRID_TIP_REQUEST* request) {
  if (!request) return;
  request->length = 0;
  request->text[0] = '\0';
  POINT p{request->x, request->y};
  ScreenToClient(m_host.Window(), &p);
  const GridHit hit = m_scroller.Geometry().CellHitTest(p.x, p.y);
  // Past the rows or the columns: nothing.
  if (hit.row < -6 || hit.column == -13) return;
  ToolTipSettings& settings = m_host.TipSettings();
  const bool header = hit.row <= -3 && hit.row >= -6;
  if (header && !settings.header && hit.column >= 0) return;
  const CGridModel& model = m_model;
  const CGridColumn* c = model.columns.GetAt(hit.column);
  std::u16string id = u"__INDICATOR__";
  if (c) {
    id = c->id;
    if (hit.row == -4)
      if (const CGridHeaderGroup* g = model.groups.GetAt(c->groupindex)) id = g->id;
    if (hit.row == -5)
      if (const CGridHeaderGroup* g = model.topGroups.GetAt(c->topgroupindex)) id = g->id;
  }
  const int row = hit.row >= 0 ? hit.row + 1 : hit.row;
  const int column = hit.column >= 0 ? hit.column + 1 : 0;
  const std::u16string look =
      m_host.FireTextEvent(event::kOnToolTip, {core::Variant(row), core::Variant(column), core::Variant(id)});
  const std::u16string answered =
      m_host.FireTextEvent(event::kOnToolTipText, {core::Variant(row), core::Variant(column), core::Variant(id)});
  const UINT codePage = m_host.CodePage();
  std::u16string text;
  if (!look.empty()) {
    // This showing only: the tip window puts the settings back after it.
    m_host.OverrideTipLook();
    bool use = m_host.TipsOn();
    std::string tip;
    ParseToolTipText(look, codePage, settings, use, &tip);
    text = answered.empty() ? core::ToWide(tip, codePage) : answered;
  } else if (!answered.empty()) {
    m_host.OverrideTipLook();
    text = answered;
  }
  const bool cellTextMode = settings.cellTextMode && (hit.row >= 0 || hit.row == -2);
  if (text.empty() && hit.column >= 0) text = OwnText(hit, settings.cellTextMode);
  if (text.empty()) return;
  // In cell-text mode only a text that does not fit its cell; the column is
  // read again, as the page's handlers may have given the grid a new format.
  if (cellTextMode && hit.column >= 0)
    if (const CGridColumn* now = model.columns.GetAt(hit.column); now && FitsCell(text, *now)) return;
  std::string narrow = core::ToNarrow(text, codePage);
  narrow.resize(core::CutToBytes(narrow, sizeof request->text - 1, core::ResolveCodePage(codePage)));
  std::memcpy(request->text, narrow.data(), narrow.size());
  request->text[narrow.size()] = '\0';
  request->length = static_cast<int>(narrow.size());
  request->font = m_host.GridFont();
  request->splitAtSemicolon = header ? 1 : 0;
}

}  // namespace folio::grid
