// The grid's side of its tool tip: the pointer handed to the tip window,
// and the text for a point: the page's OnToolTip and OnToolTipText
// answers, else the group, title, summary or cell under it.
#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "gdi/gdi.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/input.h"

namespace folio::grid {

void CPaxelWGrid::MoveToolTip(int x, int y) {
  HWND hwnd = ControlWindow();
  if (!m_toolTipUse || !hwnd || !m_tipWindow.Window()) return;
  if (GetActiveWindow() != GetAncestor(hwnd, GA_ROOT)) return;
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  m_tipWindow.Move(p.x, p.y);
}

std::u16string CPaxelWGrid::DefaultTipText(const GridHit& hit, bool cellTextMode) {
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  if (!c) return {};
  switch (hit.row) {
    case -5:
    case -4: {
      const CGridHeaderGroup* g =
          hit.row == -5 ? m_model.topGroups.GetAt(c->topgroupindex) : m_model.groups.GetAt(c->groupindex);
      if (!g) return {};
      return g->tooltiptext.empty() ? g->title : g->tooltiptext;
    }
    case -3: return c->tooltiptext.empty() ? c->title : c->tooltiptext;
    case -2: return cellTextMode || c->tooltipshow ? GetSummaryText(hit.column) : std::u16string();
    default: break;
  }
  if (hit.row < 0) return {};
  if (cellTextMode) {
    const int level = GetRowLevel(hit.row);
    core::Variant value;
    m_model.GetCellValue(level, hit.row, hit.column, &value);
    return CellDisplayText(level, hit.row, hit.column, value);
  }
  if (!c->tooltipshow || !m_dataSet) return {};
  core::Bstr text;
  const std::u16string& name = c->tooltipcolumn.empty() ? c->id : c->tooltipcolumn;
  if (FAILED(m_dataSet->get_NameString(hit.row + 1, core::Bstr(name).get(), &text))) return {};
  return std::u16string(text.view());
}

void CPaxelWGrid::OnToolTipRequest(GRID_TIP_REQUEST* request) {
  if (!request) return;
  request->length = 0;
  request->text[0] = '\0';
  HWND hwnd = ControlWindow();
  POINT p{request->x, request->y};
  ScreenToClient(hwnd, &p);
  const GridHit hit = CellHitTest(p.x, p.y);
  // Past the rows or the columns: nothing.
  if (hit.row < -6 || hit.column == -13) return;
  const bool header = hit.row <= -3 && hit.row >= -6;
  if (header && !m_toolTipSettings.header && hit.column >= 0) return;
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  std::u16string id = u"__INDICATOR__";
  if (c) {
    id = c->id;
    if (hit.row == -4)
      if (const CGridHeaderGroup* g = m_model.groups.GetAt(c->groupindex)) id = g->id;
    if (hit.row == -5)
      if (const CGridHeaderGroup* g = m_model.topGroups.GetAt(c->topgroupindex)) id = g->id;
  }
  const int row = hit.row >= 0 ? hit.row + 1 : hit.row;
  const int column = hit.column >= 0 ? hit.column + 1 : 0;
  m_tipWindow.SetCodePage(m_codePage);
  const std::u16string look =
      FireTextEvent(event::kOnToolTip, {core::Variant(row), core::Variant(column), core::Variant(id)});
  const std::u16string answered =
      FireTextEvent(event::kOnToolTipText, {core::Variant(row), core::Variant(column), core::Variant(id)});
  std::u16string text;
  if (!look.empty()) {
    // This showing only: the tip window puts the settings back after it.
    m_tipWindow.SaveSettings();
    bool use = m_toolTipUse;
    std::string tip;
    ParseToolTipText(look, m_codePage, m_toolTipSettings, use, &tip);
    text = answered.empty() ? core::ToWide(tip, m_codePage) : answered;
  } else if (!answered.empty()) {
    m_tipWindow.SaveSettings();
    text = answered;
  }
  const bool cellTextMode = m_toolTipSettings.cellTextMode && (hit.row >= 0 || hit.row == -2);
  if (text.empty() && hit.column >= 0) text = DefaultTipText(hit, m_toolTipSettings.cellTextMode);
  if (text.empty()) return;
  if (cellTextMode && c) {
    // Only a text that does not fit its cell.
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, m_font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (size.cx <= c->width - c->leftmargin - c->rightmargin - tm.tmOverhang) return;
  }
  std::string narrow = core::ToNarrow(text, m_codePage);
  narrow.resize(core::CutToBytes(narrow, sizeof request->text - 1, core::ResolveCodePage(m_codePage)));
  std::memcpy(request->text, narrow.data(), narrow.size());
  request->text[narrow.size()] = '\0';
  request->length = static_cast<int>(narrow.size());
  request->font = m_font;
  request->splitAtSemicolon = header ? 1 : 0;
}

}  // namespace folio::grid
