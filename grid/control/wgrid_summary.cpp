// Summary rows: one below the header or at the bottom, a second one above
// the bottom row. A column's summary is a literal, a data-set value, an
// expression or an aggregate the data set computes ("@sum", "@max", "@min",
// "@avg", "@cnt"/"@count"). Values are kept until the data set tells of a
// change, so that repainting does not add up every row again.
#include <algorithm>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "grid/cell_variants.h"
#include "grid/number_format.h"
#include "wgrid.h"

namespace folio::grid {

void CPaxelWGrid::ForgetSummaries() { m_summaryCache.clear(); }

int CPaxelWGrid::AggregateValue(std::u16string_view name, LONG index, LONG columnType, VARIANT* value) const {
  VariantClear(value);
  if (!m_dataSet || index <= 0) return -1;
  const bool numeric = columnType == 2 || columnType == 9 || columnType == 3;
  if (core::WcsIEqualAscii(name, u"sum")) {
    if (!numeric) return -1;
    m_dataSet->get_Sum(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"max")) {
    m_dataSet->get_Max(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"min")) {
    m_dataSet->get_Min(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"avg")) {
    if (!numeric) return -1;
    double avg = 0;
    m_dataSet->get_Avg(index, -1, -1, &avg);
    value->vt = VT_R8;
    value->dblVal = avg;
    return 3;
  }
  if (core::WcsIEqualAscii(name, u"cnt") || core::WcsIEqualAscii(name, u"count")) {
    LONG real = 0;
    m_dataSet->get_RealCount(-1, -1, &real);
    value->vt = VT_I4;
    value->lVal = real;
    return 2;
  }
  return -1;
}

// The value and type of a summary source: kind 2 the data set's value of
// row 0 (type 0), kind 4 an expression for row -1 (type by the value),
// kind 1 an aggregate, a "$" column value or the text itself (type 1).
void CPaxelWGrid::SummaryValue(int column, int kind, const std::u16string& text, int expression, bool ownColumn,
                               VARIANT* value, int* type) {
  VariantClear(value);
  *type = -1;
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || kind == 0 || (kind == 1 && text.empty()) || !m_dataSet) return;
  if (kind == 2) {
    if (FAILED(m_dataSet->get_NameValue(1, core::Bstr(text), value))) VariantClear(value);
    *type = 0;
    return;
  }
  if (kind == 4) {
    if (const common::CExprEvaluator* e = m_model.Expression(expression))
      e->Evaluate(m_dataSet.get(), nullptr, -1, 0, 0, value);
    *type = value->vt == VT_I4 ? 2 : value->vt == VT_I8 ? 9 : (value->vt == VT_R4 || value->vt == VT_R8) ? 3 : 0;
    return;
  }
  if (text[0] == u'@') {
    const std::u16string name = text.substr(1);
    LONG index = 0, columnType = 0;
    if (ownColumn) {
      index = c->valueindex;
      columnType = c->datatype;
    } else {
      if (FAILED(m_dataSet->get_ColumnIndex(core::Bstr(c->id), &index))) index = 0;
      if (index <= 0 || FAILED(m_dataSet->get_ColumnType(index, &columnType))) return;
    }
    *type = AggregateValue(name, index, columnType, value);
    return;
  }
  if (text[0] == u'$') {
    if (FAILED(m_dataSet->get_NameValue(1, core::Bstr(text.substr(1)), value))) VariantClear(value);
  } else {
    value->vt = VT_BSTR;
    value->bstrVal = core::Bstr(text).Detach();
  }
  *type = 1;
}

std::u16string CPaxelWGrid::FormatSummary(int column, const VARIANT& value, int type) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  switch (type) {
    case 2:
    case 9:
      // Whole numbers: also the sums the data set gives beyond 32 bits (as
      // 64-bit integers or doubles) show whole.
      if (value.vt == VT_I4) return FormatDecimalText(value.lVal, 0, 127);
      if (value.vt == VT_I8) return FormatInt64Text(value.llVal, 0);
      if (value.vt == VT_R8 || value.vt == VT_R4) return FormatDecimalText(value.vt == VT_R8 ? value.dblVal : value.fltVal, 0, 127);
      return {};
    case 3: {
      const int decimals = GetColumnDecimals(0, column);
      if (value.vt == VT_I4) return FormatDecimalText(value.lVal, decimals == -1 ? -1 : 0, 127);
      if (value.vt == VT_I8) return FormatInt64Text(value.llVal, decimals == -1 ? -1 : 0);
      if (value.vt == VT_R4 || value.vt == VT_R8) {
        const double number = value.vt == VT_R8 ? value.dblVal : value.fltVal;
        return decimals == -1 ? FormatDecimalText(number, c->datadec, 127)
                              : FormatDecimalText(number, decimals, 128 - c->datadec);
      }
      return {};
    }
    case 4:
      if (value.vt != VT_BSTR) return {};
      return ApplyMask(std::u16string(TextOf(value)).c_str(), c->mask.empty() ? u"XXXX/XX/XX" : c->mask.c_str(),
                       m_usePartMask != 0);
    default:
      if (value.vt != VT_BSTR) return {};
      if (!c->mask.empty()) return ApplyMask(std::u16string(TextOf(value)).c_str(), c->mask.c_str(), m_usePartMask != 0);
      return std::u16string(TextOf(value));
  }
}

// The first (row 0) or second (row 1) summary text of a column and its
// value type, from the cache while the data set has not changed.
const CPaxelWGrid::SummaryEntry& CPaxelWGrid::Summary(int column, int row) {
  const auto key = std::make_pair(column, row);
  if (auto it = m_summaryCache.find(key); it != m_summaryCache.end()) return it->second;
  const CGridColumn* c = m_model.columns.GetAt(column);
  SummaryEntry entry;
  core::Variant value;
  if (row == 0) {
    SummaryValue(column, c->sumkind, c->sumtext, c->sumexpr, false, &value, &entry.type);
    entry.text = FormatSummary(column, value, entry.type);
    if (!entry.text.empty()) entry.text += c->sumplustext;
  } else {
    SummaryValue(column, c->sumtext2kind, c->sumtext2, c->sumtext2expr, false, &value, &entry.type);
    entry.text = FormatSummary(column, value, entry.type);
    if (!entry.text.empty()) entry.text += c->sumplustext2;
  }
  return m_summaryCache.emplace(key, std::move(entry)).first->second;
}

std::u16string CPaxelWGrid::GetSummaryText(int column) {
  if ((m_viewSummary != 1 && m_viewSummary != 2) || !IsColumnVisible(column, true)) return {};
  const CGridColumn* c = m_model.columns.GetAt(column);
  core::Variant value;
  int type = -1;
  SummaryValue(column, c->sumkind, c->sumtext, c->sumexpr, true, &value, &type);
  return FormatSummary(column, value, type);
}

}  // namespace folio::grid
