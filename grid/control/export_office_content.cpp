// The grid's content as the office export's book cells: the number format
// of a cell from its column's specification.
#include "export_html.h"
#include "paxel_office.h"
#include "wgrid.h"

namespace folio::grid {

OFFICE_STYLE_ENTRY CPaxelWGrid::GetOfficeNumberFormat(int row, int column, const std::string& cellText, bool summary) {
  OFFICE_STYLE_ENTRY entry;
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return entry;
  const OfficeNumberFormatSpec read = ReadOfficeNumberFormat(summary ? c->vur_summarytype : c->vur_columntype,
                                                             c->datatype, GetColumnDecimals(row, column), cellText);
  static const std::pair<const char*, OfficeNumberFormat> kNames[] = {
      {"general", OfficeNumberFormat::kGeneral}, {"text", OfficeNumberFormat::kText},
      {"number", OfficeNumberFormat::kNumber},   {"currency", OfficeNumberFormat::kCurrency},
      {"percent", OfficeNumberFormat::kPercent}, {"date", OfficeNumberFormat::kDate},
  };
  for (const auto& [name, format] : kNames)
    if (read.name == name) entry.numberFormat = format;
  entry.decimals = read.decimals;
  entry.formatOption = read.option;
  return entry;
}

}  // namespace folio::grid
