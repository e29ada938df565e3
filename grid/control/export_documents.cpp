// The grid's side of the spreadsheet documents: number formats from its
// columns, and the title documents of SetExcelTitle pasted into the sheet.
#include "grid/export/export_html.h"
#include "grid/export/paxel_excel.h"
#include "wgrid.h"

namespace folio::grid {

namespace {

NumberFormatInputs InputsOf(const CGridColumn& column, int decimals, const std::string& cellText, bool summary) {
  NumberFormatInputs in;
  in.format = summary ? column.vur_summarytype : column.vur_columntype;
  in.summary = summary;
  in.dataType = column.datatype;
  in.dataScale = column.datadec;
  in.decimals = decimals;
  in.cellText = cellText;
  return in;
}

std::vector<std::u16string> Texts(const common::CTextArray& list) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.emplace_back(list.GetAt(i) ? list.GetAt(i) : u"");
  return texts;
}

}  // namespace

std::string CPaxelWGrid::GetNumberFormatStyle(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return NumberFormatText(NumberFormatForm::kStyle, InputsOf(*c, GetColumnDecimals(row, column), cellText, summary));
}

std::string CPaxelWGrid::GetNumberFormat97(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return NumberFormatText(NumberFormatForm::kExcel97, InputsOf(*c, GetColumnDecimals(row, column), cellText, summary));
}

std::string CPaxelWGrid::GetVirozaNumberFormat(int row, int column, const std::string& cellText, bool summary) {
  const CGridColumn* c = m_model.columns.GetAt(column);
  if (!c) return std::string();
  return NumberFormatText(NumberFormatForm::kViroza, InputsOf(*c, GetColumnDecimals(row, column), cellText, summary));
}

std::vector<std::u16string> CPaxelWGrid::ExcelTitleTexts() const { return Texts(m_excelTitles); }

int CPaxelWGrid::PasteTitles(CSpreadsheetClient& client, const std::vector<std::u16string>& titles, int colspan,
                             bool excel97, HWND window, int* rows) {
  *rows = 0;
  // No titles: the sheet starts with the header, and nothing is pasted.
  if (titles.empty()) return 1;
  const TitleDocument doc =
      excel97 ? BuildTitleDocument97(titles, colspan, GetACP()) : BuildTitleDocument(titles, colspan, GetACP());
  const int pasted = PasteDocument(doc.text, window, [&] { return client.PasteAt(0); }, [&] { client.Quit(); });
  *rows = doc.rows;
  return pasted;
}

int CPaxelWGrid::PasteTitleRows(CPaxelExcel& excel, int* rows, int colspan) {
  return PasteTitles(excel, Texts(m_excelTitles), colspan, false, Window(), rows);
}

int CPaxelWGrid::PasteTitleRows97(CPaxelExcel& excel, int* rows, int colspan) {
  return PasteTitles(excel, Texts(m_excelTitles), colspan, true, Window(), rows);
}

}  // namespace folio::grid
