// The HTML fragments GridToExcel pastes: the header band, the summary band,
// the title and footer items and the record chunks, one line each, with the
// number-format rules of the record columns as classes.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "mgrid/export/excel_export.h"

namespace folio::mgrid {

namespace {

constexpr std::string_view kBlank = "<span style='mso-spacerun:yes'>&nbsp</span>";
// The most decimals a number format writes.
constexpr int kMaxDecimals = 30;

std::u16string_view TrimFormatPiece(std::u16string_view piece) {
  constexpr std::u16string_view kSpace = u" \t\r\n";
  const size_t first = piece.find_first_not_of(kSpace);
  if (first == std::u16string_view::npos) return {};
  return piece.substr(first, piece.find_last_not_of(kSpace) - first + 1);
}

std::string Zeros(int decimals) {
  if (decimals <= 0) return {};
  return "." + std::string(std::min(decimals, kMaxDecimals), '0');
}

// A cell text in the code page: "&", "<" and ">" as entities, every blank
// as a spacerun, and ";" as a line break when asked.
std::string CellText(std::u16string_view text, UINT codePage, bool semicolons) {
  // The code pages' lead and trail bytes are never below 0x40: the marks
  // are found in the bytes.
  const std::string bytes = core::ToNarrow(text, codePage);
  std::string out;
  for (char c : bytes) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case ' ': out += kBlank; break;
      case ';':
        if (semicolons)
          out += "<br>";
        else
          out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

// "<HTML><HEAD>" and the meta element with the code page's charset.
std::string MetaHead(UINT codePage) {
  char charset[64] = "";
  common::GetCharsetName(codePage, charset);
  return std::string("<HTML><HEAD><meta http-equiv=Content-Type content=\"text/html;charset=") + charset + "\">";
}

// A cell of the summary band or of a record.
void PutClassCell(CHtmlOutput& out, const CHtmlCell& cell, int classNumber, UINT codePage) {
  out.Put("<TD class=");
  out.PutNumber(classNumber);
  out.Put(" rowspan=");
  out.PutNumber(cell.rowSpan);
  out.Put(" colspan=");
  out.PutNumber(cell.colSpan);
  PutCellLook(out, cell.style);
  PutCellBorder(out, cell.style);
  out.Put(" white-space:nowrap;\">");
  PutFontTag(out, cell.style);
  out.Put(CellText(cell.text, codePage, false));
  out.Put("</FONT></TD>");
}

void PutRowStart(CHtmlOutput& out, bool& first) {
  if (!first) out.Put("</TR>");
  first = false;
  out.Put("<TR>");
}

// A value of an item's rule: as given in the code page, without what would
// end the rule or the style block.
std::string RuleValue(std::u16string_view value, UINT codePage) {
  std::string out;
  for (char c : core::ToNarrow(value, codePage))
    if (c != '{' && c != '}' && c != '<' && c != '>' && c != ';') out += c;
  return out;
}

CExcelItemsFragment BuildItems(const std::vector<std::u16string>& items, const CExcelSheetData& data, bool title) {
  CExcelItemsFragment fragment;
  if (items.empty()) return fragment;
  CHtmlOutput out;
  out.Put(MetaHead(data.codePage));
  out.Put("<STYLE>");
  struct Item {
    std::u16string text;
    long skip = 0;
  };
  std::vector<Item> read;
  for (size_t i = 0; i < items.size(); ++i) {
    out.Put('.');
    out.PutNumber(static_cast<long long>(i));
    out.Put("{mso-number-format:\"@\";vertical-align:middle;");
    Item item;
    for (const CItemPiece& piece : ReadItemPieces(items[i], true)) {
      // A piece with a second ":" ends the building: no table, no rows.
      if (piece.separators > 1) {
        fragment.text = out.Text();
        fragment.cut = true;
        return fragment;
      }
      if (piece.separators == 1 && piece.key.find(u"value") != std::u16string::npos) {
        item.text = piece.value;
        continue;
      }
      const std::u16string& name = piece.name;
      const std::string value = RuleValue(piece.word, data.codePage);
      if (piece.separators == 0) {
        if (name == u"font-bold")
          out.Put("font-weight:700;");
        else if (name == u"font-italic")
          out.Put("font-style:italic;");
        else if (name == u"font-underline")
          out.Put("text-decoration:underline;text-underline-style:single;");
        continue;
      }
      if (name == u"align") {
        out.Put("text-align:" + value + ";");
      } else if (name == u"line-color") {
        out.Put("border-left:solid " + value + ";border-top:solid " + value + ";border-right:solid " + value +
                ";border-bottom:solid " + value + ";");
      } else if (name == u"line-width") {
        out.Put("border:" + value + ";");
      } else if (name == u"bgcolor") {
        out.Put("background:" + value + ";");
      } else if (name == u"font-face") {
        out.Put("font-family:" + value + ";");
      } else if (name == u"font-size") {
        out.Put("font-size:" + value + ";");
      } else if (name == u"font-color") {
        out.Put("color:" + value + ";");
      } else if (name == u"skiprow") {
        // Held to a sheet's rows: no item writes without end.
        item.skip = std::clamp(std::strtol(core::Utf16ToUtf8(piece.word).c_str(), nullptr, 10), 0L, kMaxSkipRows);
      }
    }
    out.Put('}');
    read.push_back(std::move(item));
  }
  out.Put("</STYLE></HEAD><BODY><TABLE>");
  const int colspan = data.atomicColumns + data.treeDepth - 1;
  for (size_t i = 0; i < read.size(); ++i) {
    const Item& item = read[i];
    if (!title)
      for (long r = 0; r < item.skip; ++r) out.Put("<TR></TR>");
    out.Put("<TR><TD colspan=");
    out.PutNumber(colspan);
    out.Put(" class=");
    out.PutNumber(static_cast<long long>(i));
    out.Put('>');
    out.PutText(item.text, data.codePage, true, false, true);
    out.Put("</TD></TR>");
    if (title)
      for (long r = 0; r < item.skip; ++r) out.Put("<TR></TR>");
    fragment.rows += static_cast<int>(1 + item.skip + std::count(item.text.begin(), item.text.end(), u'\n'));
  }
  out.Put(kExcelFragmentEnd);
  fragment.text = out.Text();
  return fragment;
}

}  // namespace

std::string GetExcelNumberFormat(std::u16string_view cellFormat, long dataType, std::string_view displayFormat,
                                 int decimals) {
  constexpr std::string_view kGeneral = "mso-number-format:general;";
  constexpr std::string_view kText = "mso-number-format:\"@\";";
  if (!cellFormat.empty()) {
    std::vector<std::u16string_view> pieces;
    for (size_t at = 0;;) {
      const size_t colon = cellFormat.find(u':', at);
      pieces.push_back(TrimFormatPiece(cellFormat.substr(at, colon == std::u16string_view::npos ? colon : colon - at)));
      if (colon == std::u16string_view::npos) break;
      at = colon + 1;
    }
    const std::u16string kind = core::ToLowerAscii(pieces[0]);
    if (kind == u"general") return std::string(kGeneral);
    if (kind == u"text") return std::string(kText);
    if ((kind != u"number" && kind != u"currency") || pieces.size() != 3) return std::string(kGeneral);
    const int places = static_cast<int>(std::strtol(core::Utf16ToUtf8(pieces[1]).c_str(), nullptr, 10));
    std::string format = "mso-number-format:\"";
    if (kind == u"number") {
      format += core::ToLowerAscii(pieces[2]) == u"false" ? "0" : "#,##0";
      format += Zeros(places);
      format += "_ ";
    } else {
      const std::u16string symbol = core::ToLowerAscii(pieces[2]);
      if (symbol == u"\\")
        format += "\\0022\\\\\\0022#,##0";
      else if (symbol == u"$")
        format += "\\$#,##0";
      else if (symbol == u"us$")
        format += "\\0022US$\\0022#,##0";
      else
        format += "#,##0";
      format += Zeros(places);
    }
    return format + "\";";
  }
  const bool integer = dataType == 2 || dataType == 9;
  if ((integer || dataType == 3) && !displayFormat.empty())
    return "mso-number-format:\"" + std::string(displayFormat) + "_ \";";
  if (integer) return "mso-number-format:\"#,##0_ \";";
  if (dataType == 3) return "mso-number-format:\"#,##0" + Zeros(decimals) + "_ \";";
  return std::string(kText);
}

int CountHeaderSheetRows(const std::vector<EXPORT_CELL>& headerCells, const std::vector<std::u16string>& texts) {
  std::set<long long> tops, breaks;
  for (size_t i = 0; i < headerCells.size(); ++i) {
    const long long top = headerCells[i].column ? headerCells[i].column->top : 0;
    tops.insert(top);
    if (i >= texts.size()) continue;
    const long semicolons = static_cast<long>(std::count(texts[i].begin(), texts[i].end(), u';'));
    if (semicolons <= 0) continue;
    for (long k = 1; k <= semicolons + 1 - headerCells[i].rowSpan; ++k) breaks.insert(top * 10 + k);
  }
  return static_cast<int>(tops.size() + breaks.size());
}

std::string ExcelFragmentHead(UINT codePage) { return MetaHead(codePage) + "</HEAD><BODY>"; }

std::string BuildExcelHeader(const CExcelSheetData& data) {
  CHtmlOutput out;
  out.Put(ExcelFragmentHead(data.codePage));
  out.Put("<TABLE border=0>");
  bool first = true;
  for (const CHtmlCell& cell : data.headerCells) {
    if (cell.rowStart) PutRowStart(out, first);
    out.Put("<TD rowspan=");
    out.PutNumber(cell.rowSpan);
    out.Put(" colspan=");
    out.PutNumber(cell.colSpan);
    PutCellLook(out, cell.style);
    out.Put("mso-number-format:'@';");
    PutCellBorder(out, cell.style);
    out.Put(" white-space:nowrap;\">");
    PutFontTag(out, cell.style);
    if (!cell.text.empty() && cell.text.front() == u';') out.Put(kBlank);
    out.Put(CellText(cell.text, data.codePage, true));
    if (!cell.text.empty() && cell.text.back() == u';') out.Put(kBlank);
    out.Put("</FONT></TD>");
  }
  out.Put("</TR>");
  out.Put(kExcelFragmentEnd);
  return out.Text();
}

std::string ExcelChunkHead(const CExcelSheetData& data) {
  std::string head = ExcelFragmentHead(data.codePage);
  head += "<STYLE>";
  for (size_t i = 0; i < data.formats.size(); ++i) {
    head += '.';
    head += std::to_string(i);
    head += '{';
    head += data.formats[i];
    head += '}';
  }
  head += "</STYLE><TABLE border=0>";
  return head;
}

std::string BuildExcelSummary(const CExcelSheetData& data) {
  CHtmlOutput out;
  out.Put(ExcelChunkHead(data));
  bool first = true;
  for (size_t i = 0; i < data.summaryCells.size(); ++i) {
    const CHtmlCell& cell = data.summaryCells[i];
    if (cell.rowStart) PutRowStart(out, first);
    PutClassCell(out, cell, static_cast<int>(i), data.codePage);
  }
  out.Put("</TR>");
  out.Put(kExcelFragmentEnd);
  return out.Text();
}

void AppendExcelRecord(std::string& chunk, const std::vector<CHtmlCell>& cells, UINT codePage) {
  CHtmlOutput out;
  bool first = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    const CHtmlCell& cell = cells[i];
    if (cell.rowStart) PutRowStart(out, first);
    if (cell.skipped) continue;
    if (cell.indent > 0) {
      out.Put("<TD rowspan=");
      out.PutNumber(cell.rowSpan);
      out.Put(" colspan=");
      out.PutNumber(cell.indent);
      out.Put("></TD>");
    }
    PutClassCell(out, cell, static_cast<int>(i), codePage);
  }
  out.Put("</TR>");
  chunk += out.Text();
}

CExcelItemsFragment BuildExcelTitle(const CExcelSheetData& data) { return BuildItems(data.titleItems, data, true); }

CExcelItemsFragment BuildExcelFooter(const CExcelSheetData& data) { return BuildItems(data.footerItems, data, false); }

}  // namespace folio::mgrid
