// The cells as the exports and the script getters take them.
#include "grid/cells/cell_export_values.h"

#include <algorithm>
#include <string>
#include <utility>

#include "grid/cell_variants.h"
#include "grid/cells/grid_summaries.h"
#include "grid/export/export_run.h"
#include "grid/export_text.h"

namespace folio::grid {

std::u16string CellExportValues::FormatSourceValueText(const VARIANT& value, int column, bool noCommas, int row) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return {};
  std::u16string text;
  switch (value.vt) {
    case VT_BSTR: return m_cells.FormatMaskedText(TextOf(value), column, row);
    case VT_I4:
    case VT_I8:
    case VT_R4:
    case VT_R8:
      text =
          VariantToExportText(value, m_model.ColumnDecimals(row < 0 ? 0 : row, column), c->datadec, true).value_or(u"");
      break;
    default: return {};
  }
  if (noCommas) std::erase(text, u',');
  return text;
}

void CellExportValues::TranslateListValue(int row, int column, VARIANT* value) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c || (c->editstyle != kStyleCombo && c->editstyle != kStyleLookup)) return;
  if (c->editstyle == kStyleLookup && !m_cells.LookupDataSet(column)) return;
  const std::u16string code =
      VariantToExportText(*value, m_model.ColumnDecimals(row, column), c->datadec).value_or(u"");
  if (code.empty()) return;
  if (c->editstyle == kStyleCombo) {
    // An item without a colon is its own code and text.
    for (int i = 0; i < c->comboitems.GetCount(); ++i) {
      const char16_t* entry = c->comboitems.GetAt(i);
      const std::u16string_view item(entry ? entry : u"");
      const size_t colon = item.find(u':');
      if (item.substr(0, colon) != code) continue;
      core::Variant(colon == std::u16string_view::npos ? item : item.substr(colon + 1)).Detach(value);
      return;
    }
    return;
  }
  core::Variant found;
  if (m_cells.LookupValue(column, code, &found))
    VariantCopy(value, &found);
  else if (!c->lookupdefaultstring.empty())
    core::Variant(std::u16string_view(c->lookupdefaultstring)).Detach(value);
}

void CellExportValues::GetExportValue(int row, int column, VARIANT* value) {
  GetExportValue(row, column, m_host.CellRowLevel(row), value);
}

void CellExportValues::GetExportValue(int row, int column, LONG level, VARIANT* value) {
  m_model.GetCellValue(level, row, column, value);
  TranslateListValue(row, column, value);
}

int CellExportValues::GetExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value) {
  VariantClear(value);
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return 0;
  const int kind = which == 2 ? c->sumtext2kind : c->sumkind;
  const std::u16string& text = which == 2 ? c->sumtext2 : c->sumtext;
  const int expression = which == 2 ? c->sumtext2expr : c->sumexpr;
  if (kind == 0 || text.empty()) return c->datatype;
  if (kind == 1 && text[0] == u'@') {
    LONG index = c->valuekind == 2 ? c->valueindex : 0, type = c->datatype;
    if (byColumnId) {
      index = type = 0;
      if (!m_model.DataSet() || FAILED(m_model.DataSet()->get_ColumnIndex(core::Bstr(c->id), &index))) index = 0;
      if (index > 0 && FAILED(m_model.DataSet()->get_ColumnType(index, &type))) type = 0;
    }
    const int mark = SummaryAggregate(m_model.DataSet(), std::u16string_view(text).substr(1), index, type, value);
    // Averages are decimals and counts integers; the others keep the
    // column's type.
    return mark == 3 || mark == 2 ? mark : c->datatype;
  }
  if (kind == 2) {
    // A column of the data set: its constant value.
    if (m_model.DataSet() && FAILED(m_model.DataSet()->get_NameValue(0, core::Bstr(text), value))) VariantClear(value);
    return c->datatype;
  }
  m_cells.GetSourceValue(-1, kind, expression, text, value);
  if (kind == 4) return value->vt == VT_I4 ? 2 : value->vt == VT_I8 ? 9 : 3;
  return 1;
}

void CellExportValues::FillExportRows(int columns, int first, int count, std::vector<ExportRowRecord>* rows) {
  const int end = std::min<long long>(static_cast<long long>(first) + count, m_host.CellRowCount());
  for (int row = first; row < end; ++row) {
    ExportRowRecord record;
    record.row = row;
    record.level = m_host.CellRowLevel(row);
    record.cells.resize(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      // The page may have changed the Format meanwhile: columns it no
      // longer has give empty cells.
      if (!m_model.columns.GetAt(column)) continue;
      ExportCellRecord& cell = record.cells[static_cast<size_t>(column)];
      m_model.GetCellValue(record.level, row, column, &cell.value);
      cell.text = m_cells.CellDisplayText(record.level, row, column, cell.value);
      m_cells.GetCellColors(record.level, row, column, cell.value, &cell.back, &cell.fore);
      cell.align = m_cells.CellAlignment(row, column, cell.value);
      cell.decimals = m_model.ColumnDecimals(row, column);
    }
    rows->push_back(std::move(record));
  }
}

}  // namespace folio::grid
