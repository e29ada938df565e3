// The summary rows' values and texts, and the texts kept between changes.
#include "grid/cells/grid_summaries.h"

#include <string>

#include "core/wtext.h"
#include "grid/cell_variants.h"
#include "grid/number_format.h"

namespace folio::grid {

int SummaryAggregate(IDataSet* dataSet, std::u16string_view name, LONG index, LONG columnType, VARIANT* value) {
  VariantClear(value);
  if (!dataSet || index <= 0) return -1;
  const bool numeric = columnType == 2 || columnType == 9 || columnType == 3;
  if (core::WcsIEqualAscii(name, u"sum")) {
    if (!numeric) return -1;
    dataSet->get_Sum(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"max")) {
    dataSet->get_Max(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"min")) {
    dataSet->get_Min(index, -1, -1, value);
    return columnType;
  }
  if (core::WcsIEqualAscii(name, u"avg")) {
    if (!numeric) return -1;
    double avg = 0;
    dataSet->get_Avg(index, -1, -1, &avg);
    value->vt = VT_R8;
    value->dblVal = avg;
    return 3;
  }
  if (core::WcsIEqualAscii(name, u"cnt") || core::WcsIEqualAscii(name, u"count")) {
    LONG real = 0;
    dataSet->get_RealCount(-1, -1, &real);
    value->vt = VT_I4;
    value->lVal = real;
    return 2;
  }
  return -1;
}

void GridSummaries::Value(int column, int kind, const std::u16string& text, int expression, bool ownColumn,
                          VARIANT* value, int* type, bool* literal) const {
  VariantClear(value);
  *type = -1;
  *literal = false;
  IDataSet* dataSet = m_model.DataSet();
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || kind == 0 || (kind == 1 && text.empty()) || !dataSet) return;
  if (kind == 2) {
    if (FAILED(dataSet->get_NameValue(1, core::Bstr(text), value))) VariantClear(value);
    *type = 0;
    return;
  }
  if (kind == 4) {
    if (const common::CExprEvaluator* e = m_model.Expression(expression)) e->Evaluate(dataSet, nullptr, -1, 0, 0, value);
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
      if (FAILED(dataSet->get_ColumnIndex(core::Bstr(c->id), &index))) index = 0;
      if (index <= 0 || FAILED(dataSet->get_ColumnType(index, &columnType))) return;
    }
    *type = SummaryAggregate(dataSet, name, index, columnType, value);
    return;
  }
  if (text[0] == u'$') {
    if (FAILED(dataSet->get_NameValue(1, core::Bstr(text.substr(1)), value))) VariantClear(value);
  } else {
    value->vt = VT_BSTR;
    value->bstrVal = core::Bstr(text).Detach();
    *literal = true;
  }
  *type = 1;
}

std::u16string GridSummaries::Format(int column, const VARIANT& value, int type, bool literal) const {
  const CGridColumn* c = m_model.columns.GetAt(column);
  switch (type) {
    case 2:
    case 9:
      // Whole numbers: also the sums the data set gives beyond 32 bits (as
      // 64-bit integers or doubles) show whole.
      if (value.vt == VT_I4) return FormatDecimalText(value.lVal, 0, 127);
      if (value.vt == VT_I8) return FormatInt64Text(value.llVal, 0);
      if (value.vt == VT_R8 || value.vt == VT_R4)
        return FormatDecimalText(value.vt == VT_R8 ? value.dblVal : value.fltVal, 0, 127);
      return {};
    case 3: {
      const int decimals = m_model.ColumnDecimals(0, column);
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
                       m_host.CellLook().usePartMask);
    default:
      if (value.vt != VT_BSTR) return {};
      // The column's mask shapes values (a data-set value, a formula's
      // text), as it does a cell's; a literal summary ("Stock") is shown as
      // the page wrote it, as a literal title is.
      if (!c->mask.empty() && !literal)
        return ApplyMask(std::u16string(TextOf(value)).c_str(), c->mask.c_str(), m_host.CellLook().usePartMask);
      return std::u16string(TextOf(value));
  }
}

const GridSummaries::Entry& GridSummaries::Text(int column, int row) {
  const auto key = std::make_pair(column, row);
  if (auto it = m_kept.find(key); it != m_kept.end()) return it->second;
  const CGridColumn* c = m_model.columns.GetAt(column);
  Entry entry;
  core::Variant value;
  bool literal = false;
  if (row == 0) {
    Value(column, c->sumkind, c->sumtext, c->sumexpr, false, &value, &entry.type, &literal);
    entry.text = Format(column, value, entry.type, literal);
    if (!entry.text.empty()) entry.text += c->sumplustext;
  } else {
    Value(column, c->sumtext2kind, c->sumtext2, c->sumtext2expr, false, &value, &entry.type, &literal);
    entry.text = Format(column, value, entry.type, literal);
    if (!entry.text.empty()) entry.text += c->sumplustext2;
  }
  return m_kept.emplace(key, std::move(entry)).first->second;
}

std::u16string GridSummaries::OwnColumnText(int column) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  core::Variant value;
  int type = -1;
  bool literal = false;
  Value(column, c->sumkind, c->sumtext, c->sumexpr, true, &value, &type, &literal);
  return Format(column, value, type, literal);
}

}  // namespace folio::grid
