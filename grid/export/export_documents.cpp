// The grid's side of the spreadsheet documents: number formats from its
// columns, and the title documents of SetExcelTitle pasted into the sheet.
#include "grid/export/export_html.h"
#include "grid/export/paxel_excel.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

std::string GridExports::GetNumberFormatStyle(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kStyle, *c, m_grid.ExportColumnDecimals(row, column), cellText, summary);
}

std::string GridExports::GetNumberFormat97(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kExcel97, *c, m_grid.ExportColumnDecimals(row, column), cellText,
                            summary);
}

std::string GridExports::GetVirozaNumberFormat(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kViroza, *c, m_grid.ExportColumnDecimals(row, column), cellText, summary);
}

std::vector<std::u16string> GridExports::ExcelTitleTexts() const {
  return ExportSettings::Texts(m_settings.excelTitles);
}

int GridExports::PasteTitleRows(CPaxelExcel& excel, int* rows, int colspan) {
  return PasteTitles(excel, ExportSettings::Texts(m_settings.excelTitles), colspan, false, m_grid.ExportOwner(), rows);
}

}  // namespace folio::grid
