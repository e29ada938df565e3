// The body documents of the spreadsheet exports: one chunk of the grid's
// rows (at most 1000, more when a merged run crosses the chunk's end) as an
// HTML table the program pastes below the rows already in the sheet, with
// the cells' texts, colours, alignment and font marks, merged repeats and
// the summary rows. The Excel and Viroza documents carry the number formats
// in classes of a STYLE block; the Excel 97 document writes every look as
// attributes and tags.
#include <algorithm>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "grid/cell_variants.h"
#include "grid/export/export_html.h"
#include "grid/export/export_run.h"
#include "grid/export_text.h"
#include "grid/export/paxel_excel.h"
#include "grid/export/grid_exports.h"

namespace folio::grid {

namespace {

constexpr int kRowsPerChunk = 1000;
constexpr char16_t kDateMask[] = u"XXXX/XX/XX";

std::string Ansi(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Runs of blanks kept as the program keeps them: a spacerun span with one
// "&nbsp;" per blank.
std::u16string KeepBlanks(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != u' ') {
      out += text[i++];
      continue;
    }
    out += u"<span style='mso-spacerun:yes'>";
    for (; i < text.size() && text[i] == u' '; ++i) out += u"&nbsp;";
    out += u"</span>";
  }
  return out;
}

// The number formats of a decimal column whose count comes per row (from a
// data column or an expression) or is trimmed are the cell's own.
bool DecimalsPerRow(const CGridColumn& c) {
  return c.datatype == 3 &&
         (c.deckind == 2 || c.deckind == 4 || (static_cast<unsigned>(c.dec) & 0x7FFF0000u) == 0x7FFF0000u);
}

}  // namespace

std::u16string EscapeItalicTags(std::u16string_view text) {
  std::u16string out(text);
  ReplaceAll(out, u"<i>", u"&lt;i&gt;");
  ReplaceAll(out, u"<I>", u"&lt;I&gt;");
  return out;
}

void HtmlEscapeLessThan(std::u16string* text) {
  if (!text) return;
  for (size_t at = text->find(u'<'); at != std::u16string::npos; at = text->find(u'<', at + 4))
    text->replace(at, 1, u"&lt;");
}

int GridExports::ExportCellFontStyle(int row, int column) const {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return 0;
  if (c->fontstyleexpr >= 0) {
    int code = 0;
    core::Variant v;
    if (const common::CExprEvaluator* e = Model().Expression(c->fontstyleexpr); e && DataSet())
      e->Evaluate(DataSet(), nullptr, row, 0, 0, &v);
    if (v.vt == VT_BSTR) ParseFontStyle(TextOf(v), &code);
    return code;
  }
  if (c->fontexpr >= 0) return m_grid.ExportFontConditionHolds(row, column) ? c->bodyfontstyle : 0;
  return c->bodyfontstyle;
}

int GridExports::ExportCellAlignment(int row, int column, int dataType) const {
  const CGridColumn* c = Model().columns.GetAt(column);
  if (!c) return 1;
  if (c->alignexpr != -1) {
    core::Variant result;
    if (const common::CExprEvaluator* e = Model().Expression(c->alignexpr); e && DataSet())
      e->Evaluate(DataSet(), nullptr, row, 0, 0, &result);
    const std::u16string_view word = TextOf(result);
    return core::WcsIEqualAscii(word, u"left") ? 1 : core::WcsIEqualAscii(word, u"right") ? 3 : 2;
  }
  if (c->align != 0) return c->align;
  return dataType == 4 ? 2 : IsNumberColumnType(dataType) ? 3 : 1;
}

BodyChunk GridExports::BuildBodyChunk(const BodyChunkRequest& in, int carry, ExportRun* run) {
  BodyChunk out;
  const int rows = m_grid.ExportRowCount();
  if (rows == 0) {
    out.empty = true;
    return out;
  }
  const bool excel = in.kind == BodyDocumentKind::kExcel, viroza = in.kind == BodyDocumentKind::kViroza,
             excel97 = in.kind == BodyDocumentKind::kExcel97;
  const bool merge = in.options & 0x0001, breakLines = in.options & 0x0080;
  const bool noWrap = !excel97 && (in.options & 0x0100), neutralise = !excel97 && (in.options & 0x0200);
  const bool ticked = excel && (in.options & 0x4000);
  const bool acrossSubtotals = excel && (in.options & 0x8000);
  if (!excel97) SetMergeAcrossSubtotals(acrossSubtotals);
  else SetMergeAcrossSubtotals(false);
  const std::vector<int>& map = in.map;
  const int columns = std::min<int>(Model().columns.GetCount(), static_cast<int>(map.size()));
  auto exported = [&](int column) { return map[static_cast<size_t>(column)] >= 0; };
  const std::string size = std::to_string(in.size);
  std::string& doc = out.text;

  // The head: the classes of the columns, their merged tops and summaries.
  int checkColumn = -1;
  if (ticked)
    for (int column = 0; column < Model().columns.GetCount() && checkColumn < 0; ++column)
      if (Model().columns.GetAt(column)->editstyle == kStyleCheckBox) checkColumn = column;
  std::vector<std::string> formats97(static_cast<size_t>(columns));
  const std::string lineColor = m_grid.ExportLineColor().empty() ? "black" : Ansi(m_grid.ExportLineColor());
  if (excel97) {
    doc = DocumentHead(GetACP()) + "</HEAD><BODY><TABLE border=1 bordercolor=" + lineColor + ">";
    for (int column = 0; column < columns; ++column)
      if (exported(column)) formats97[static_cast<size_t>(column)] = GetNumberFormat97(0, column, "", false);
  } else {
    doc = DocumentHead(GetACP()) + "<STYLE>";
    if (breakLines) doc += "br{mso-data-placement:same-cell;}";
    for (int column = 0; column < columns; ++column) {
      if (!exported(column)) continue;
      const CGridColumn* c = Model().columns.GetAt(column);
      const std::string n = std::to_string(column);
      const std::string format = DecimalsPerRow(*c) ? std::string()
                                 : viroza          ? GetVirozaNumberFormat(0, column, "", false)
                                                   : GetNumberFormatStyle(0, column, "", false);
      doc += "." + n + "{vertical-align:middle;" + format + "}";
      if (merge && c->suppress > 0) doc += "." + n + "top{vertical-align:top;" + format + "}";
      if (m_grid.ExportViewSummary() == 1 || m_grid.ExportViewSummary() == 2)
        doc += "." + n + "summary{vertical-align:middle;" + GetNumberFormatStyle(0, column, "", true) + "}";
    }
    doc += "</STYLE></HEAD><BODY><TABLE border=1 bordercolor=" + lineColor + ">";
  }
  if (m_grid.ExportViewSummary() == 2 && in.chunk == 0) {
    if (excel97) WriteSummaryRow97(doc, in.face, in.size, map);
    else AppendHtmlSummaryRow(doc, in.face, in.size, map);
  }

  // The rows: the chunk's nominal range, extended by merged runs that
  // cross its end (never past the sheet).
  const int first = in.sheetFirstRow + in.chunk * kRowsPerChunk + carry;
  const int nominalEnd = in.sheetFirstRow + std::min((in.chunk + 1) * kRowsPerChunk, in.sheetRows);
  const int sheetEnd = std::min(in.sheetFirstRow + in.sheetRows, rows);
  int end = std::min(nominalEnd, rows);
  bool afterSubtotal = false;
  for (int r = first; r < end; ++r) {
    if (run && run->Cancelled()) {
      out.cancelled = true;
      return out;
    }
    if (checkColumn >= 0 && !m_grid.ExportCellChecked(r, checkColumn)) continue;
    const LONG level = m_grid.ExportRowLevel(r);
    doc += "<TR>";
    for (int column = 0; column < columns; ++column) {
      if (!exported(column)) continue;
      const CGridColumn* c = Model().columns.GetAt(column);
      const bool merging = merge && c->suppress > 0;
      // A repeat of the cell above is covered by that cell's rowspan.
      if (merging && r != first) {
        const bool checked = acrossSubtotals ? level <= 100 : level <= 0 && !afterSubtotal;
        if (checked && GetSuppressSpan(column, r, map, 0) == 1) continue;
      }
      const int decimals = m_grid.ExportColumnDecimals(r, column);
      const FontMarks marks = FontMarksOf(ExportCellFontStyle(r, column));
      core::Variant value;
      m_grid.ExportValue(r, column, &value);
      if (c->datatype == 4) {
        value = value.vt == VT_BSTR ? core::Variant(common::ApplyMask(std::u16string(TextOf(value)).c_str(), kDateMask,
                                                                      m_grid.ExportUsePartMask()))
                                    : core::Variant();
      } else if (value.vt == VT_BSTR && level == 0 && (!c->mask.empty() || c->maskkind == 4)) {
        value = core::Variant(m_grid.ExportMaskedText(TextOf(value), column, r));
      }
      COLORREF back = 0, fore = 0;
      m_grid.ExportCellColors(level, r, column, value, &back, &fore);
      const int align = ExportCellAlignment(r, column, c->datatype);
      const bool grouped = c->datatype == 2 || c->datatype == 3 || c->datatype == 9 || c->datatype == 0;
      std::u16string text = VariantToExportText(value, decimals, c->datadec, grouped).value_or(u"");
      if (excel && m_grid.ExportPasswordCell(r, column)) text.assign(text.size(), u'*');
      if (neutralise) {
        if (text.size() > 2) text = EscapeItalicTags(text);
        if (excel) HtmlEscapeLessThan(&text);
      }
      if (breakLines) {
        ReplaceAll(text, u"\r\n", u"<br>");
        ReplaceAll(text, u"\n", u"<br>");
      }
      const std::string shown = Ansi(KeepBlanks(text));

      // The run a merging cell starts.
      int span = 1;
      if (merging && level < 1) {
        span = GetSuppressSpan(column, r, map, 1);
        if (r + span > sheetEnd) span = sheetEnd - r;
        if (r + span > end) end = r + span;
      }
      const char* alignText = align == 3 ? "right" : align == 2 ? "center" : "left";
      if (excel97) {
        doc += "<TD ";
        if (merging && level < 1) {
          if (span > 1) doc += " rowspan=" + std::to_string(span) + " ";
          doc += "valign=top";
        } else {
          doc += "valign=middle";
        }
        doc +=
            std::string(" align=") + alignText + " bgcolor=" + HtmlColor(back) + " style=\"" +
            (DecimalsPerRow(*c) ? GetNumberFormat97(r, column, shown, false) : formats97[static_cast<size_t>(column)]) +
            "\" ><FONT face=" + in.face + " color=\"" + HtmlColor(fore) + "\" size=\"" + FontSizeCode(in.size) + "\">";
        if (marks.bold) doc += "<B>";
        if (marks.italic) doc += "<I>";
        if (marks.underline) doc += "<U>";
        doc += shown;
        if (marks.bold) doc += "</B>";
        if (marks.italic) doc += "</I>";
        if (marks.underline) doc += "</U>";
        doc += "</FONT></TD>";
        continue;
      }
      doc += "<TD class=" + std::to_string(column);
      if (span > 1) doc += "top rowspan=" + std::to_string(span);
      doc += std::string(" align=") + alignText + " bgcolor=" + HtmlColor(back) + " style=\"color:" + HtmlColor(fore);
      if (DecimalsPerRow(*c)) doc += ";" + GetNumberFormatStyle(r, column, shown, false);
      if (noWrap) doc += " ;white-space:nowrap;";
      doc += "\" ><FONT face=" + in.face + " style=\"font-size:" + size + "pt;";
      if (marks.bold) doc += "font-weight:bold;";
      if (marks.italic) doc += "font-style:italic;";
      if (marks.underline) doc += "text-decoration:underline;text-underline-style:single;";
      doc += "\">" + shown + "</FONT></TD>";
    }
    doc += "</TR>";
    if (run) run->Report(kExportRows, r + 1, rows);
    afterSubtotal = level >= 1 && !acrossSubtotals;
  }
  if (m_grid.ExportViewSummary() == 1 && end >= rows) {
    if (excel97) {
      WriteSummaryRow97(doc, in.face, in.size, map);
    } else if (viroza) {
      WriteVirozaSummaryRow(doc, in.face, in.size, map);
    } else {
      if (m_grid.ExportViewMultiSummary()) WriteSecondSummaryRow(doc, in.face, in.size, map);
      AppendHtmlSummaryRow(doc, in.face, in.size, map);
    }
  }
  doc += "</TABLE></BODY></HTML>";
  out.pasteRow =
      in.headerRows + in.chunk * kRowsPerChunk + carry + (m_grid.ExportViewSummary() == 2 && in.chunk > 0 ? 1 : 0);
  out.carry = std::max(0, end - nominalEnd);
  return out;
}

int GridExports::PasteBodyChunk(CPaxelExcel& excel, const BodyChunkRequest& in, int* carry, ExportRun* run) {
  const BodyChunk chunk = BuildBodyChunk(in, *carry, run);
  if (chunk.empty) return 1;
  if (chunk.cancelled) return 0;
  if (!PasteDocument(
          chunk.text, m_grid.ExportOwner(), [&] { return excel.PasteAt(chunk.pasteRow); }, [&] { excel.Quit(); }))
    return 0;
  *carry = chunk.carry;
  return 1;
}

}  // namespace folio::grid
