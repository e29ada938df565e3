// The grid's side of the spreadsheet documents: number formats from its
// columns, and the title documents of SetExcelTitle pasted into the sheet.
#include "grid/export/export_html.h"
#include "grid/export/paxel_excel.h"
#include "wgrid.h"

namespace folio::grid {

namespace {

std::vector<std::u16string> Texts(const common::CTextArray& list) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.emplace_back(list.GetAt(i) ? list.GetAt(i) : u"");
  return texts;
}

}  // namespace

std::string CPaxelWGrid::GetNumberFormatStyle(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kStyle, *c, GetColumnDecimals(row, column), cellText, summary);
}

std::string CPaxelWGrid::GetNumberFormat97(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kExcel97, *c, GetColumnDecimals(row, column), cellText, summary);
}

std::string CPaxelWGrid::GetVirozaNumberFormat(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return ColumnNumberFormat(NumberFormatForm::kViroza, *c, GetColumnDecimals(row, column), cellText, summary);
}

std::vector<std::u16string> CPaxelWGrid::ExcelTitleTexts() const { return Texts(m_excelTitles); }

int CPaxelWGrid::PasteTitleRows(CPaxelExcel& excel, int* rows, int colspan) {
  return PasteTitles(excel, Texts(m_excelTitles), colspan, false, Window(), rows);
}

int CPaxelWGrid::PasteTitleRows97(CPaxelExcel& excel, int* rows, int colspan) {
  return PasteTitles(excel, Texts(m_excelTitles), colspan, true, Window(), rows);
}

}  // namespace folio::grid
