// The grid's content as the office export's book cells: the title rows of
// SetExcelTitle, the header with its groups, the summary lines, and the
// number format of a cell from its column's format. Each cell is
// written with a style entry that carries the grid's looks.
#include <string>
#include <vector>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/cell_variants.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_office.h"
#include "grid/export/export_run.h"
#include "grid/export/paxel_office.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

namespace {

std::string Ansi(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

void SetFontMarks(OFFICE_STYLE_ENTRY* entry, int style) {
  const FontMarks marks = FontMarksOf(style);
  entry->bold = marks.bold;
  entry->italic = marks.italic;
  entry->underline = marks.underline;
}

}  // namespace

OFFICE_STYLE_ENTRY GridExports::GetOfficeNumberFormat(int row, int column, const std::string& cellText, bool summary) {
  OFFICE_STYLE_ENTRY entry;
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return entry;
  const OfficeNumberFormatParts read =
      ReadOfficeNumberFormat(summary ? c->vur_summarytype : c->vur_columntype, c->datatype,
                             m_grid.ExportColumnDecimals(row, column), cellText);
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

int GridExports::WriteOfficeTitles(CPaxelOffice& office, int* rows, int columns, int fontSize) {
  *rows = 0;
  int first = 0;
  for (const std::u16string& title : ExcelTitleTexts()) {
    // Read in UTF-8: the book keeps every character of the title.
    const OfficeTitleParts parts = ReadOfficeTitle(core::Utf16ToUtf8(title));
    for (const OfficeTitleParts::Key& key : parts.keys) {
      const bool flag = key.name == "font-bold" || key.name == "font-underline" || key.name == "font-italic";
      office.ApplyTitleStyle(key.name, flag ? nullptr : key.value.c_str());
    }
    // The size carries over to the titles after this one.
    if (parts.fontSize >= 0) fontSize = parts.fontSize;
    int lines = 1;
    for (char c : parts.text) {
      if (c != '\n') continue;
      ++lines;
      ++*rows;
    }
    int height = fontSize * lines + 9;
    if (height < 1) height = 10;
    office.WriteTitleRow(parts.text.c_str(), first, *rows, columns - 1, height);
    // Without a final "skiprow" the next title takes the same row.
    if (parts.endsWithSkip) {
      *rows += parts.skip + 1;
      first = *rows;
    }
  }
  return 1;
}

int GridExports::WriteOfficeHeader(CPaxelOffice& office, int* headerRows, int firstRow, const std::u16string& fontName,
                                   int fontSize, const std::vector<int>& map, bool notify, ExportRun* run) {
  *headerRows = 0;
  if (!m_grid.ExportViewHeader()) {
    if (run) run->Report(kExportHeaderWritten);
    return 1;
  }
  // The grid column at each export position, for the widths of groups.
  std::vector<int> columnAt;
  for (int i = 0; i < static_cast<int>(map.size()); ++i) {
    if (map[static_cast<size_t>(i)] < 0) continue;
    if (columnAt.size() <= static_cast<size_t>(map[static_cast<size_t>(i)]))
      columnAt.resize(static_cast<size_t>(map[static_cast<size_t>(i)]) + 1, -1);
    columnAt[static_cast<size_t>(map[static_cast<size_t>(i)])] = i;
  }
  int rows = 1;
  for (const ExportHeaderCell& cell : LayoutExportHeader(Model(), map, firstRow, &rows)) {
    OFFICE_STYLE_ENTRY entry;
    int style = 0;
    ExportHeaderLooks(cell, &entry.backColor, &entry.textColor, &style);
    SetFontMarks(&entry, style);
    if (cell.kind == ExportHeaderCell::Kind::kColumn) {
      const CGridColumn* c = Model().columns.GetAt(cell.index);
      entry.hAlign = c->titlealign;
      entry.vAlign = c->titlevalign;
    } else {
      const CGridHeaderGroup* g =
          (cell.kind == ExportHeaderCell::Kind::kUpper ? Model().topGroups : Model().groups).GetAt(cell.index);
      entry.hAlign = g->titlealign;
      entry.vAlign = g->titlevalign;
    }
    entry.fontName = fontName;
    entry.fontSize = fontSize;
    const int column = cell.first < static_cast<int>(columnAt.size()) ? columnAt[static_cast<size_t>(cell.first)] : -1;
    const CGridColumn* first = Model().columns.GetAt(column);
    const int pixels = first ? first->width : 0;
    const int width = cell.kind == ExportHeaderCell::Kind::kUpper ? pixels / 7 : pixels / 8;
    office.SelectCellFormat(entry);
    const std::u16string text = ExportHeaderText(cell, HeaderTextRules::kMaskAndSplit);
    office.WriteHeaderCell(text.c_str(), cell.top, cell.bottom, cell.first, cell.last, width);
  }
  *headerRows = rows;
  if (notify && run) run->Report(kExportHeaderWritten);
  return 1;
}

namespace {

// Thousands separators out of a text that is written as a number.
void DropGrouping(std::u16string* text) { std::erase(*text, u','); }

}  // namespace

void GridExports::WriteOfficeSummaryRow(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                                        const std::vector<int>& map, int row) {
  WriteOfficeSummaryLine(office, fontName, fontSize, map, row, 1);
}

void GridExports::WriteOfficeSummaryRow2(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                                         const std::vector<int>& map, int row) {
  WriteOfficeSummaryLine(office, fontName, fontSize, map, row, 2);
}

void GridExports::WriteOfficeSummaryLine(CPaxelOffice& office, const std::u16string& fontName, int fontSize,
                                         const std::vector<int>& map, int row, int which) {
  for (int column = 0; column < Model().columns.GetCount() && column < static_cast<int>(map.size()); ++column) {
    const int position = map[static_cast<size_t>(column)];
    if (position < 0) continue;
    const CGridColumn* c = Model().columns.GetAt(column);
    int mark = 0;
    VARTYPE type = VT_EMPTY;
    std::u16string text = SummaryCellText(column, which, true, &mark, &type);
    const COLORREF back = which == 2 ? c->sumbgcolor2 : c->sumbgcolor;
    const COLORREF fore = which == 2 ? c->sumtextcolor2 : c->sumcolor;
    int align = which == 2 ? c->sumtextalign2 : c->sumtextalign;
    if (align == 0) align = mark == 4 ? 2 : IsNumberColumnType(mark) ? 3 : 1;
    OFFICE_STYLE_ENTRY entry = GetOfficeNumberFormat(0, column, Ansi(text), true);
    entry.hAlign = align;
    entry.backColor = IsColorSet(back) ? back : 0;
    entry.textColor = IsColorSet(fore) ? fore : 0;
    entry.fontName = fontName;
    entry.fontSize = fontSize;
    entry.valueKind = type;
    SetFontMarks(&entry, c->sumfontstyle);
    if (type != VT_BSTR && (c->datatype == 2 || c->datatype == 3 || type == VT_I4 || type == VT_R8))
      DropGrouping(&text);
    office.SelectCellFormat(entry);
    office.WriteCell(text.c_str(), row, row, position, type, false);
  }
}

}  // namespace folio::grid
