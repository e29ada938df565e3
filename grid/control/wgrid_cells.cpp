// What the body's painter (grid/view) asks of the cells beyond their
// values: the fonts, whether a row repeats the one above (for the exports
// too) and where a check box lies.
#include "core/variant.h"
#include "core/wtext.h"
#include "grid/view/body_painter.h"
#include "grid_module.h"
#include "wgrid.h"

namespace folio::grid {

bool CPaxelWGrid::RepeatsRowAbove(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || row <= 0) return false;
  const SuppressRun run = SuppressRunOf(m_model, column);
  const LONG level = GetRowLevel(row), above = GetRowLevel(row - 1);
  for (int k = run.first; k <= run.last; ++k) {
    core::Variant mine, theirs;
    m_model.GetCellValue(level, row, k, &mine);
    m_model.GetCellValue(above, row - 1, k, &theirs);
    if (!SameSuppressValue(mine, theirs)) return false;
  }
  return true;
}

HFONT CPaxelWGrid::BodyFont(int row, int column) {
  CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return m_font;
  if (c->bodyfontstyle != 0 && !c->bodyfont) c->bodyfont = draw::StyleFont(m_font, c->bodyfontstyle);
  if (c->fontexpr >= 0 && m_dataSet) return FontConditionHolds(row, column) && c->bodyfont ? c->bodyfont : m_font;
  return c->bodyfont ? c->bodyfont : m_font;
}

bool CPaxelWGrid::FontConditionHolds(int row, int column) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  core::Variant v;
  if (const common::CExprEvaluator* e = c ? m_model.Expression(c->fontexpr) : nullptr; e && m_dataSet)
    e->Evaluate(m_dataSet.get(), nullptr, row, 0, 0, &v);
  switch (v.vt) {
    case VT_I2: return v.iVal != 0;
    case VT_I4: return v.lVal != 0;
    case VT_I8: return v.llVal != 0;
    case VT_R4: return v.fltVal != 0;
    case VT_R8: return v.dblVal != 0;
    case VT_BSTR: return core::WcsIEqualAscii(core::VariantToText(v), u"true");
    default: return false;
  }
}

RECT CPaxelWGrid::CheckBoxRect(const RECT& cell, int align) {
  return GridBodyPainter::CheckBoxRect(cell, align, GridResources::Get().Size(IDB_CHECK));
}

}  // namespace folio::grid
