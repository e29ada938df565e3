// The HTML file's bytes: head, title and footer items, header, summary and
// record rows, end. Lines end in CRLF; leading blanks are counted.
#include <algorithm>
#include <charconv>

#include "common/colors.h"
#include "core/codepage.h"
#include "mgrid/export/html_export.h"
#include "shell/files.h"

namespace folio::mgrid {

namespace {


bool IsAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

// Attribute texts of the items are written as given, but none can end the
// attribute or the tag.
std::string AttributeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void PutStyle(CHtmlOutput& out, const CHtmlCellStyle& style) {
  PutCellLook(out, style);
  PutCellBorder(out, style);
}

void PutFontLine(CHtmlOutput& out, const CHtmlCellStyle& style) {
  out.Put("     ");
  PutFontTag(out, style);
  out.Put("\r\n");
}

enum class CellKind { kHeader, kSummary, kRecord };

void PutCell(CHtmlOutput& out, const CHtmlCell& cell, CellKind kind, UINT codePage) {
  if (cell.indent > 0) {
    out.Put("    <TD rowspan=");
    out.PutNumber(cell.rowSpan);
    out.Put(" colspan=");
    out.PutNumber(cell.indent);
    out.Put(">\r\n    </TD>\r\n");
  }
  out.Put("    <TD");
  if (cell.height >= 0) {
    out.Put(" height=");
    out.PutNumber(cell.height);
  }
  out.Put(" rowspan=");
  out.PutNumber(cell.rowSpan);
  out.Put(" colspan=");
  out.PutNumber(cell.colSpan);
  PutStyle(out, cell.style);
  out.Put("\">\r\n");
  PutFontLine(out, cell.style);
  out.Put("      ");
  if (kind == CellKind::kRecord && cell.text.empty()) out.Put("&nbsp;");
  else out.PutText(cell.text, codePage, true, kind == CellKind::kHeader, false);
  out.Put("\r\n     </FONT>\r\n    </TD>\r\n");
}

// Header and summary rows: a row starts at each cell that starts one.
void PutBand(CHtmlOutput& out, const std::vector<CHtmlCell>& cells, CellKind kind, UINT codePage) {
  bool first = true;
  for (const CHtmlCell& cell : cells) {
    if (cell.rowStart) {
      if (!first) out.Put("   </TR>\r\n");
      first = false;
      out.Put("   <TR>\r\n");
    }
    if (!cell.skipped) PutCell(out, cell, kind, codePage);
  }
}

void PutItem(CHtmlOutput& out, const CHtmlItem& item, int colspan, UINT codePage) {
  out.Put("   <TR>\r\n    <TD colspan=");
  out.PutNumber(colspan);
  if (item.align == 1) out.Put(" align=left");
  else if (item.align == 2) out.Put(" align=center");
  else if (item.align == 3) out.Put(" align=right");
  out.Put(" bgcolor=");
  out.Put(AttributeText(item.bgcolor));
  out.Put(" style=\"color:");
  out.Put(AttributeText(item.fontColor));
  out.Put("; border:");
  out.Put(AttributeText(item.lineWidth));
  out.Put(" solid ");
  out.Put(AttributeText(item.lineColor));
  out.Put(";\">\r\n");
  const bool flags = item.bold || item.italic || item.underline;
  const bool font = !item.fontFace.empty() || !item.fontSize.empty() || flags;
  if (font) {
    out.Put("     <FONT");
    if (!item.fontFace.empty()) {
      out.Put(" face=");
      out.Put(AttributeText(item.fontFace));
    }
    if (!item.fontSize.empty() || flags) {
      out.Put(" style=\"");
      if (!item.fontSize.empty()) {
        out.Put("font-size:");
        out.Put(AttributeText(item.fontSize));
        out.Put(';');
      }
      PutFontMarks(out, item.bold, item.italic, item.underline);
      out.Put('"');
    }
    out.Put(">\r\n");
  }
  out.Put("      ");
  out.PutText(item.text, codePage, true, false, true);
  if (font) out.Put("\r\n     </FONT>");
  out.Put("\r\n    </TD>\r\n");
}

void PutEmptyRows(CHtmlOutput& out, long rows) {
  for (long i = 0; i < rows; ++i) out.Put("   <TR>\r\n    <TD height=10>\r\n    </TD>\r\n   </TR>\r\n");
}

int ItemColspan(const CHtmlDocument& document) {
  return static_cast<int>(document.columnWidths.size()) + document.treeDepth - 1;
}

}  // namespace

void PutCellLook(CHtmlOutput& out, const CHtmlCellStyle& style) {
  if (style.align & 1) out.Put(" align=left");
  else if (style.align & 2) out.Put(" align=center");
  else if (style.align & 4) out.Put(" align=right");
  if (style.align & 8) out.Put(" valign=top");
  else if (style.align & 16) out.Put(" valign=middle");
  else if (style.align & 32) out.Put(" valign=bottom");
  out.Put(" bgcolor=");
  out.PutColor(style.bgcolor);
  out.Put(" style=\"color:");
  out.PutColor(style.color);
  out.Put(';');
}

void PutCellBorder(CHtmlOutput& out, const CHtmlCellStyle& style) {
  if (style.borderstyle == 0) return;
  out.Put(" border:.5pt solid ");
  out.PutColor(style.borderstyle == 1 ? style.bordercolor : 0);
  out.Put(';');
}

void PutFontMarks(CHtmlOutput& out, bool bold, bool italic, bool underline) {
  if (bold) out.Put("font-weight:bold;");
  if (italic) out.Put("font-style:italic;");
  if (underline) out.Put("text-decoration:underline;text-underline-style:single;");
}

void PutFontTag(CHtmlOutput& out, const CHtmlCellStyle& style) {
  out.Put("<FONT face=");
  out.Put(style.face);
  out.Put(" style=\"font-size:");
  out.PutNumber(style.fontSize);
  out.Put("pt;");
  PutFontMarks(out, style.fontStyle & 1, style.fontStyle & 2, style.fontStyle & 4);
  out.Put("\">");
}

void CHtmlOutput::PutNumber(long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  m_buffer.append(digits, end);
}

void CHtmlOutput::PutColor(COLORREF color) {
  static constexpr char kHex[] = "0123456789abcdef";
  const unsigned parts[3] = {color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu};
  char text[7] = {'#'};
  for (int i = 0; i < 3; ++i) {
    text[1 + 2 * i] = kHex[parts[i] >> 4];
    text[2 + 2 * i] = kHex[parts[i] & 15];
  }
  m_buffer.append(text, 7);
}

void CHtmlOutput::PutText(std::u16string_view text, UINT codePage, bool blanks, bool semicolons, bool lineFeeds) {
  auto put = [&](char16_t c, auto&& plain) {
    switch (c) {
      case u'&': m_buffer += "&amp;"; return;
      case u'<': m_buffer += "&lt;"; return;
      case u'>': m_buffer += "&gt;"; return;
      case u' ':
        if (blanks) return void(m_buffer += "&nbsp;");
        break;
      case u';':
        if (semicolons) return void(m_buffer += "<br>");
        break;
      case u'\n':
        if (lineFeeds) return void(m_buffer += "<BR>");
        break;
      default: break;
    }
    plain(c);
  };
  if (IsAscii(text)) {
    for (char16_t c : text) put(c, [&](char16_t p) { m_buffer.push_back(static_cast<char>(p)); });
  } else {
    // Runs of other characters go through the code page together.
    std::u16string run;
    auto flush = [&] {
      if (run.empty()) return;
      m_buffer += core::ToNarrow(run, codePage);
      run.clear();
    };
    for (char16_t c : text) {
      const size_t before = m_buffer.size();
      put(c, [&](char16_t p) { run.push_back(p); });
      if (m_buffer.size() != before) {
        // An entity was appended after a pending run: keep the order.
        std::string entity = m_buffer.substr(before);
        m_buffer.resize(before);
        flush();
        m_buffer += entity;
      }
    }
    flush();
  }
  if (m_file && m_buffer.size() >= kBlock) Flush();
}

bool CHtmlOutput::Flush() {
  if (!m_file || m_failed) return !m_failed;
  if (!m_file->Write(m_buffer)) m_failed = true;
  m_buffer.clear();
  return !m_failed;
}

void WriteHtmlHead(CHtmlOutput& out, const CHtmlDocument& document) {
  char charset[64] = "";
  common::GetCharsetName(document.codePage, charset);
  out.Put("<HTML>\r\n <HEAD>\r\n  <meta http-equiv=Content-Type content=\"text/html;charset=");
  out.Put(charset);
  out.Put("\">\r\n </HEAD>\r\n <BODY>\r\n  <TABLE>\r\n   <TR>\r\n");
  for (int level = 1; level < document.treeDepth; ++level) out.Put("    <TD width=10 height=0>\r\n    </TD>\r\n");
  for (int width : document.columnWidths) {
    out.Put("    <TD width=");
    out.PutNumber(width);
    out.Put(" height=0>\r\n    </TD>\r\n");
  }
}

void WriteHtmlTitle(CHtmlOutput& out, const CHtmlDocument& document) {
  for (const CHtmlItem& item : ReadHtmlItems(document.titleItems, true, document.codePage)) {
    PutItem(out, item, ItemColspan(document), document.codePage);
    PutEmptyRows(out, item.skipRows);
  }
}

void WriteHtmlHeaderRows(CHtmlOutput& out, const CHtmlDocument& document) {
  PutBand(out, document.headerCells, CellKind::kHeader, document.codePage);
  out.Put("   </TR>\r\n");
}

void WriteHtmlSummaryRows(CHtmlOutput& out, const CHtmlDocument& document) {
  PutBand(out, document.summaryCells, CellKind::kSummary, document.codePage);
  out.Put("   </TR>");
}

void WriteHtmlRecord(CHtmlOutput& out, const std::vector<CHtmlCell>& cells, UINT codePage) {
  bool first = true;
  for (const CHtmlCell& cell : cells) {
    if (cell.rowStart) {
      if (!first) out.Put("   </TR>\r\n");
      first = false;
      out.Put("   <TR>\r\n");
    }
    if (!cell.skipped) PutCell(out, cell, CellKind::kRecord, codePage);
  }
  out.Put("   </TR>\r\n");
}

void WriteHtmlFooter(CHtmlOutput& out, const CHtmlDocument& document) {
  for (const CHtmlItem& item : ReadHtmlItems(document.footerItems, false, document.codePage)) {
    PutEmptyRows(out, item.skipRows);
    PutItem(out, item, ItemColspan(document), document.codePage);
  }
}

void WriteHtmlEnd(CHtmlOutput& out) { out.Put("  </TABLE>\r\n </BODY>\r\n</HTML>\r\n"); }

bool WriteHtmlRecords(CHtmlOutput& out, CHtmlRecordSource& records, UINT codePage) {
  std::vector<CHtmlCell> cells;
  for (;;) {
    if (records.Cancelled()) return false;
    records.Step();
    if (!records.NextRecord(&cells)) return true;
    WriteHtmlRecord(out, cells, codePage);
    if (out.Failed()) return false;
  }
}

bool WriteHtmlFile(CHtmlOutput& out, const CHtmlDocument& document, CHtmlRecordSource& records) {
  WriteHtmlHead(out, document);
  WriteHtmlTitle(out, document);
  WriteHtmlHeaderRows(out, document);
  if (document.viewSummary == 2) WriteHtmlSummaryRows(out, document);
  if (!WriteHtmlRecords(out, records, document.codePage)) {
    out.Flush();
    return false;
  }
  if (document.viewSummary == 1) WriteHtmlSummaryRows(out, document);
  WriteHtmlFooter(out, document);
  WriteHtmlEnd(out);
  return out.Flush();
}

}  // namespace folio::mgrid
