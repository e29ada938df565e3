// The grid's header written cell by cell into a spreadsheet program: the
// column widths, then each group's and column's cell merged over its rows
// and columns, bordered, centred, in the header's colours and font style.
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/number_text.h"
#include "core/variant.h"
#include "grid/export/export_header.h"
#include "grid/export/export_html.h"
#include "grid/export/export_run.h"
#include "grid/export/paxel_excel.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

namespace {

constexpr int kCentre = -4108;

}  // namespace

std::u16string GridExports::ExportHeaderText(const ExportHeaderCell& cell, HeaderTextRules rules) const {
  int kind = 1, expression = -1, row = 0;
  const std::u16string* title = nullptr;
  const std::u16string* mask = nullptr;
  if (cell.kind == ExportHeaderCell::Kind::kColumn) {
    const CGridColumn* c = Model().columns.GetAt(cell.index);
    kind = c->titlekind, expression = c->titleexpr, title = &c->title, mask = &c->namemask;
  } else {
    const CGridHeaderGroup* g =
        (cell.kind == ExportHeaderCell::Kind::kUpper ? Model().topGroups : Model().groups).GetAt(cell.index);
    kind = g->titlekind, expression = g->titleexpr, title = &g->title, mask = &g->mask;
    row = cell.kind == ExportHeaderCell::Kind::kUpper ? cell.index : -1;
  }
  std::u16string text;
  if (kind == 4) {
    // Only a text result is shown.
    core::Variant value;
    m_grid.ExportSourceValue(row, 4, expression, *title, &value);
    if (value.vt == VT_BSTR && value.bstrVal) text = value.bstrVal;
  } else if (kind == 2) {
    core::Bstr out;
    if (DataSet() && SUCCEEDED(DataSet()->get_NameString(1, core::Bstr(*title), &out))) text = out.view();
  } else {
    text = *title;
  }
  if (text.empty()) return text;
  const bool masked = rules == HeaderTextRules::kMaskAndSplit || kind == 2 || kind == 4;
  const bool split = rules == HeaderTextRules::kMaskAndSplit || kind != 4;
  if (masked && !mask->empty()) text = common::ApplyMask(text.c_str(), mask->c_str(), m_grid.ExportUsePartMask());
  return split ? SplitHeaderLines(text) : text;
}

void GridExports::ExportHeaderLooks(const ExportHeaderCell& cell, COLORREF* back, COLORREF* fore, int* style) const {
  if (cell.kind == ExportHeaderCell::Kind::kColumn) {
    const CGridColumn* c = Model().columns.GetAt(cell.index);
    *back = c->headbgcolor, *fore = c->headcolor, *style = c->headfontstyle;
    return;
  }
  const CGridHeaderGroup* g =
      (cell.kind == ExportHeaderCell::Kind::kUpper ? Model().topGroups : Model().groups).GetAt(cell.index);
  *back = g->headbgcolor, *fore = g->headcolor, *style = g->headfontstyle;
}

ExcelHeaderPlan GridExports::PlanExcelHeader(const std::vector<int>& map, int startRow) const {
  ExcelHeaderPlan plan;
  for (int i = 0; i < Model().columns.GetCount() && i < static_cast<int>(map.size()); ++i)
    if (map[static_cast<size_t>(i)] >= 0)
      plan.widths.emplace_back(map[static_cast<size_t>(i)], Model().columns.GetAt(i)->width / 9);
  plan.shown = m_grid.ExportViewHeader();
  if (!plan.shown) return plan;
  plan.lineColor = std::u16string(m_grid.ExportLineColor());
  for (const ExportHeaderCell& cell : LayoutExportHeader(Model(), map, startRow, &plan.rows)) {
    ExcelHeaderPlan::Cell planned;
    planned.place = cell;
    ExportHeaderLooks(cell, &planned.back, &planned.fore, &planned.style);
    planned.text = ExportHeaderText(cell, HeaderTextRules::kMaskAndSplit);
    plan.cells.push_back(std::move(planned));
  }
  return plan;
}

int GridExports::WriteExcelHeaderPlan(CSpreadsheetClient& excel, const ExcelHeaderPlan& plan,
                                      const std::u16string& face, int fontSize, bool firstSheet, ExportRun* run) {
  for (const auto& [position, width] : plan.widths)
    if (FAILED(excel.SelectColumn(position)) || FAILED(excel.SetColumnWidth(width))) return 0;
  if (!plan.shown) {
    if (run) run->Report(kExportHeaderWritten);
    return 1;
  }
  for (const ExcelHeaderPlan::Cell& cell : plan.cells) {
    const ExportHeaderCell& place = cell.place;
    const FontMarks marks = FontMarksOf(cell.style);
    if (FAILED(excel.SelectRange(place.top, place.bottom, place.first, place.last, 1)) || FAILED(excel.Select()) ||
        FAILED(excel.SetBorderLineStyle(1)) || FAILED(excel.SetHorizontalAlignment(kCentre)) ||
        FAILED(excel.SetVerticalAlignment(kCentre)) || FAILED(excel.SetInteriorColor(cell.back)) ||
        FAILED(excel.SetFontColor(cell.fore)) ||
        FAILED(excel.SetFont(face.c_str(), fontSize, marks.bold, marks.italic, marks.underline)))
      return 0;
    if (!plan.lineColor.empty() && FAILED(excel.SetBorderColor(common::ParseColor(plan.lineColor.c_str(), 1))))
      return 0;
    if (cell.text.empty()) continue;
    if (FAILED(excel.SetNumberFormat(u"@")) || FAILED(excel.SetValue(cell.text.c_str()))) return 0;
  }
  if (firstSheet && run) run->Report(kExportHeaderWritten);
  return 1;
}

int GridExports::WriteExcelHeader(CPaxelExcel& excel, int* headerRows, int startRow, const std::u16string& face,
                                  int fontSize, const std::vector<int>& map, bool firstSheet, ExportRun* run) {
  const ExcelHeaderPlan plan = PlanExcelHeader(map, startRow);
  *headerRows = 0;
  const int written = WriteExcelHeaderPlan(excel, plan, face, fontSize, firstSheet, run);
  if (written) *headerRows = plan.rows;
  return written;
}

}  // namespace folio::grid
