// The header's texts and sort marks, as the header's painter (grid/view)
// asks for them.
#include <algorithm>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "grid/cells/url_picture.h"
#include "grid/number_format.h"
#include "grid_module.h"
#include "wgrid.h"

namespace folio::grid {

// A title by its kind: 4 the expression for `row`, 2 the data set's text of
// row 0 in the named column, else the literal title. Texts from the data
// set or an expression go through the name mask; a literal never does.
std::u16string CPaxelWGrid::TitleText(int kind, const std::u16string& title, int expression, const std::u16string& mask,
                                      int row) const {
  std::u16string text;
  if (kind == 4) {
    const common::CExprEvaluator* e = m_model.Expression(expression);
    if (!e || !m_dataSet) return {};
    core::Variant v;
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &v);
    text = core::VariantToText(v);
  } else if (kind == 2) {
    if (!m_dataSet) return {};
    core::Bstr out;
    if (FAILED(m_dataSet->get_NameString(1, core::Bstr(title), &out))) return {};
    text = std::u16string(out.view());
  } else {
    return title;
  }
  if (!text.empty() && !mask.empty()) text = ApplyMask(text.c_str(), mask.c_str(), m_usePartMask != 0);
  return text;
}

int CPaxelWGrid::SortMarkType(int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 12;
  return m_multiSort ? (c->sortstate == 1 ? 13 : c->sortstate == 2 ? 14 : 12)
                     : column == m_model.sortColumn ? (m_model.sortAscending ? 13 : 14) : 12;
}

int CPaxelWGrid::SortMarkStrip(HDC dc, int column) const {
  const CUrlImageBindStatusCallback* picture = ReadyUrlImage(SortMarkType(column));
  return picture ? picture->GetPixelSize(dc).cx + 10 : 14;
}

std::u16string CPaxelWGrid::GetHeaderDisplayText(int which, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  if (which == -3) return TitleText(c->titlekind, c->title, c->titleexpr, c->namemask, 0);
  const CGridHeaderGroup* g =
      which == -4 ? m_model.groups.GetAt(c->groupindex) : which == -5 ? m_model.topGroups.GetAt(c->topgroupindex) : nullptr;
  if (!g) return {};
  return TitleText(g->titlekind, g->title, g->titleexpr, g->mask, -1);
}

}  // namespace folio::grid
