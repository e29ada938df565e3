// The summary rows of the spreadsheet body documents, and the merge runs
// of their cells. Every row has one cell per exported column in grid order;
// texts are in the grid's code page and reach the document unescaped
// (pages put markup in their summary texts).
#include <string>
#include <vector>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "grid/cell_variants.h"
#include "grid/export/export_html.h"
#include "grid/export_text.h"
#include "grid/number_format.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

namespace {

std::string Ansi(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

// The equality of two value-source values in a merge run: empty counts as
// an empty text; texts, reals and integers by value; values of different
// types are equal.
bool SameForMerge(const VARIANT& a, const VARIANT& b) {
  auto text = [](const VARIANT& v) {
    return v.vt == VT_BSTR && v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal))
                                        : std::u16string_view();
  };
  const VARTYPE ta = a.vt == VT_EMPTY ? VT_BSTR : a.vt, tb = b.vt == VT_EMPTY ? VT_BSTR : b.vt;
  if (ta != tb) return true;
  switch (ta) {
    case VT_BSTR: return text(a) == text(b);
    case VT_I4: return a.lVal == b.lVal;
    case VT_I8: return a.llVal == b.llVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    default: return true;
  }
}

}  // namespace

std::u16string GridExports::SummaryCellText(int column, int which, bool byColumnId, int* mark, VARTYPE* valueType) {
  const CGridColumn* c = Model().columns.GetAt(column);
  core::Variant value;
  *mark = m_grid.ExportSummaryValue(column, which, byColumnId, &value);
  if (valueType) *valueType = value.vt;
  if (value.vt == VT_BSTR && *mark == 4)
    value = core::Variant(ApplyMask(value.bstrVal ? value.bstrVal : u"", u"XXXX/XX/XX", m_grid.ExportUsePartMask()));
  std::u16string text =
      VariantToExportText(value, m_grid.ExportColumnDecimals(0, column), c->datadec, true).value_or(u"");
  // The text the grid shows after a summary's value ("8 products") goes
  // with it: the cell is then that text, no longer a number.
  const std::u16string& appended = which == 2 ? c->sumplustext2 : c->sumplustext;
  if (!text.empty() && !appended.empty()) {
    text += appended;
    if (valueType) *valueType = VT_BSTR;
  }
  return text;
}

void GridExports::AppendSummaryRow(std::string& doc, const std::string& face, int size,
                                   const std::vector<int>& columnMap, SummaryRowKind kind) {
  doc += "<TR>";
  for (int column = 0; column < Model().columns.GetCount(); ++column) {
    if (column >= static_cast<int>(columnMap.size()) || columnMap[column] < 0) continue;
    const CGridColumn* c = Model().columns.GetAt(column);
    const bool second = kind == SummaryRowKind::kSecond;
    const bool viroza = kind == SummaryRowKind::kViroza || kind == SummaryRowKind::kExcel97;
    int mark = 0;
    const std::string text = Ansi(SummaryCellText(column, second ? 2 : 1, !viroza, &mark));
    const COLORREF back = second ? c->sumbgcolor2 : c->sumbgcolor;
    const COLORREF fore = second ? c->sumtextcolor2 : c->sumcolor;
    const int align = second ? c->sumtextalign2 : c->sumtextalign;
    const FontMarks marks = FontMarksOf(kind == SummaryRowKind::kViroza ? c->bodyfontstyle : c->sumfontstyle);
    if (kind == SummaryRowKind::kExcel97) {
      doc += "<TD valign=middle";
      if (align == 1) doc += " align=left ";
      else if (align == 3) doc += " align=right ";
      else if (align != 0) doc += " align=center ";
      else doc += mark == 4 ? " align=center " : IsNumberColumnType(mark) ? " align=right " : " align=left ";
      if (IsColorSet(back)) doc += "bgcolor=" + HtmlColor(back);
      doc += " style=\"" + GetNumberFormat97(0, column, text, true) + "\">";
      doc += "<FONT face=" + face;
      if (IsColorSet(fore)) doc += " color=\"" + HtmlColor(fore) + "\"";
      doc += " size=\"" + FontSizeCode(size) + "\">";
      doc += std::string(marks.bold ? "<B>" : "") + (marks.italic ? "<I>" : "") + (marks.underline ? "<U>" : "");
      doc += text;
      doc += std::string(marks.bold ? "</B>" : "") + (marks.italic ? "</I>" : "") + (marks.underline ? "</U>" : "");
      doc += "</FONT></TD>";
      continue;
    }
    doc += "<TD class=" + std::to_string(column) + "summary ";
    if (kind == SummaryRowKind::kViroza) {
      doc += IsNumberColumnType(mark) || c->align == 3 ? "align=right " : c->align == 1 ? "align=left " : "align=center ";
    } else if (align == 1) {
      doc += "align=left ";
    } else if (align == 3) {
      doc += "align=right ";
    } else if (align != 0) {
      doc += "align=center ";
    } else {
      doc += mark == 4 ? "align=center " : IsNumberColumnType(mark) ? "align=right " : "align=left ";
    }
    if (IsColorSet(back)) doc += "bgcolor=" + HtmlColor(back);
    if (IsColorSet(fore)) doc += " style=\"color:" + HtmlColor(fore) + "\"";
    doc += "><FONT face=" + face + " style=\"font-size:" + std::to_string(size) + "pt;";
    if (marks.bold) doc += "font-weight:bold;";
    if (marks.italic) doc += "font-style:italic;";
    if (marks.underline) doc += "text-decoration:underline;text-underline-style:single;";
    doc += "\">" + text + "</FONT></TD>";
  }
  doc += "</TR>";
}

void GridExports::AppendHtmlSummaryRow(std::string& doc, const std::string& face, int size,
                                       const std::vector<int>& columnMap) {
  AppendSummaryRow(doc, face, size, columnMap, SummaryRowKind::kFirst);
}
void GridExports::WriteSecondSummaryRow(std::string& doc, const std::string& face, int size,
                                        const std::vector<int>& columnMap) {
  AppendSummaryRow(doc, face, size, columnMap, SummaryRowKind::kSecond);
}
void GridExports::WriteVirozaSummaryRow(std::string& doc, const std::string& face, int size,
                                        const std::vector<int>& columnMap) {
  AppendSummaryRow(doc, face, size, columnMap, SummaryRowKind::kViroza);
}
void GridExports::WriteSummaryRow97(std::string& doc, const std::string& face, int size,
                                    const std::vector<int>& columnMap) {
  AppendSummaryRow(doc, face, size, columnMap, SummaryRowKind::kExcel97);
}

bool GridExports::SameMergeRows(int column, int row, int other, const std::vector<int>& columnMap) {
  const CGridColumn* c = Model().columns.GetAt(column);
  for (int k = 0; k < Model().columns.GetCount(); ++k) {
    if (k >= static_cast<int>(columnMap.size()) || columnMap[k] < 0) continue;
    if (Model().columns.GetAt(k)->suppress < c->suppress) continue;
    core::Variant a, b;
    Model().GetCellValue(0, row, k, &a);
    Model().GetCellValue(0, other, k, &b);
    if (!SameForMerge(a, b)) return false;
  }
  return true;
}

int GridExports::GetSuppressSpan(int column, int row, const std::vector<int>& columnMap, int mode) {
  if (!Model().columns.GetAt(column)) return 0;
  if (mode == 0) return row > 0 && SameMergeRows(column, row, row - 1, columnMap) ? 1 : 0;
  const int rows = m_grid.ExportRowCount();
  int span = 1;
  for (int next = row + 1; next < rows; ++next) {
    if (!m_mergeAcrossSubtotals && m_grid.ExportRowLevel(next) > 0) break;
    if (!SameMergeRows(column, next, next - 1, columnMap)) break;
    ++span;
  }
  return span;
}

}  // namespace folio::grid
