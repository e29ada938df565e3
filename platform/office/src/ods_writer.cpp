// The .ods writer: an OpenDocument spreadsheet package (the uncompressed
// mimetype first, the manifest, the styles and the content), its XML
// written through libxml2's text writer and its parts zipped as they come.
//
// Each distinct cell style becomes an automatic cell style of the content
// with a data style for its number format; column widths, row heights and
// each sheet's page (margins, orientation) become styles of their own.
// Merged ranges are spans on their first cell, the cells they cover
// written as covered cells (with any value they hold).
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book_writers.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "ods_number_format.h"
#include "office/book_reader.h"
#include "office/number_format.h"
#include "zip_writer.h"

namespace folio::office {

namespace {

constexpr std::pair<const char*, const char*> kNamespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
};

// One XML part written into memory.
class Part {
 public:
  Part() : m_buffer(xmlBufferCreate()), m_writer(m_buffer ? xmlNewTextWriterMemory(m_buffer, 0) : nullptr) {
    if (m_writer) xmlTextWriterStartDocument(m_writer, nullptr, "UTF-8", nullptr);
  }
  ~Part() {
    if (m_writer) xmlFreeTextWriter(m_writer);
    if (m_buffer) xmlBufferFree(m_buffer);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  // The document element with the namespaces every part uses.
  void Root(const char* name) {
    Start(name);
    for (const auto& [prefix, uri] : kNamespaces) Attribute(("xmlns:" + std::string(prefix)).c_str(), uri);
    Attribute("office:version", "1.2");
  }
  void Start(const char* name) { Check(xmlTextWriterStartElement(m_writer, Xml(name))); }
  void End() { Check(xmlTextWriterEndElement(m_writer)); }
  void Attribute(const char* name, const std::string& value) {
    Check(xmlTextWriterWriteAttribute(m_writer, Xml(name), Xml(value.c_str())));
  }
  void Text(const std::string& text) { Check(xmlTextWriterWriteString(m_writer, Xml(text.c_str()))); }
  // An element holding only text.
  void Element(const char* name, const std::string& text) {
    Start(name);
    Text(text);
    End();
  }
  // The part's bytes once the document is ended; empty after a failure.
  std::string Finish() {
    Check(xmlTextWriterEndDocument(m_writer));
    if (!m_ok || !m_buffer) return {};
    xmlFreeTextWriter(m_writer);
    m_writer = nullptr;
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(m_buffer)),
                       static_cast<size_t>(xmlBufferLength(m_buffer)));
  }

 private:
  static const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
  void Check(int result) {
    if (result < 0) m_ok = false;
  }

  xmlBufferPtr m_buffer;
  xmlTextWriterPtr m_writer;
  bool m_ok = m_writer != nullptr;
};

std::string Utf8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

std::string Inches(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4fin", value);
  return text;
}

std::string Points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fpt", value);
  return text;
}

std::string Rgb(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", color & 0xFFFFFF);
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A column width in characters of the book's default font as a length:
// with the column's padding (five pixels of seven, as the other formats
// count it), each character a digit of Arial 10, 0.556 em or 5.56 points.
double ColumnInches(double characters) {
  const double withPadding = characters < 1 ? characters * 12 / 7 : characters + 5.0 / 7;
  return withPadding * 5.56 / 72;
}

// The cell styles and data styles of the book, each written once.
class StyleTable {
 public:
  explicit StyleTable(const Book& book) : m_book(book) {}

  // The cell style name of a book style; empty for the default style.
  const std::string& NameOf(std::uint32_t style) {
    if (style < m_names.size() && m_known[style]) return m_names[style];
    if (style >= m_names.size()) {
      m_names.resize(static_cast<size_t>(style) + 1);
      m_known.resize(static_cast<size_t>(style) + 1);
    }
    m_known[style] = true;
    const CellStyle& wanted = m_book.Style(style);
    if (!(wanted == CellStyle{})) {
      for (size_t i = 0; i < m_cellStyles.size() && m_names[style].empty(); ++i)
        if (m_cellStyles[i] == wanted) m_names[style] = "ce" + std::to_string(i + 1);
      if (m_names[style].empty()) {
        m_cellStyles.push_back(wanted);
        m_names[style] = "ce" + std::to_string(m_cellStyles.size());
      }
    }
    return m_names[style];
  }
  // The data style family of a book style's number format.
  OdsNumberStyle::Family FamilyOf(std::uint32_t style) { return DataStyle(m_book.Style(style).numberFormat).family; }

  void Write(Part& xml) {
    for (size_t i = 0; i < m_codes.size(); ++i) WriteDataStyle(xml, "N" + std::to_string(i + 1), m_dataStyles[i]);
    for (size_t i = 0; i < m_cellStyles.size(); ++i) WriteCellStyle(xml, "ce" + std::to_string(i + 1), m_cellStyles[i]);
  }

 private:
  const OdsNumberStyle& DataStyle(const std::u16string& code) {
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == code) return m_dataStyles[i];
    m_codes.push_back(code);
    m_dataStyles.push_back(ReadFormatCode(code));
    return m_dataStyles.back();
  }
  std::string DataStyleName(const std::u16string& code) {
    if (DataStyle(code).family == OdsNumberStyle::kNone) return {};
    for (size_t i = 0; i < m_codes.size(); ++i)
      if (m_codes[i] == code) return "N" + std::to_string(i + 1);
    return {};
  }

  static void WriteDataStyle(Part& xml, const std::string& name, const OdsNumberStyle& style) {
    static const char* const kElements[] = {nullptr,
                                            "number:number-style",
                                            "number:percentage-style",
                                            "number:currency-style",
                                            "number:date-style",
                                            "number:time-style",
                                            "number:text-style"};
    if (style.family == OdsNumberStyle::kNone) return;
    xml.Start(kElements[style.family]);
    xml.Attribute("style:name", name);
    for (const OdsNumberPart& p : style.parts)
      if (p.kind == OdsNumberPart::kHours && p.elapsed) xml.Attribute("number:truncate-on-overflow", "false");
    for (const OdsNumberPart& p : style.parts) {
      auto element = [&](const char* tag) {
        xml.Start(tag);
        if (p.longForm) xml.Attribute("number:style", "long");
      };
      switch (p.kind) {
        case OdsNumberPart::kText: xml.Element("number:text", p.text); continue;
        case OdsNumberPart::kCurrencySymbol: xml.Element("number:currency-symbol", p.text); continue;
        case OdsNumberPart::kTextContent: xml.Start("number:text-content"); break;
        case OdsNumberPart::kNumber:
        case OdsNumberPart::kScientific:
          xml.Start(p.kind == OdsNumberPart::kNumber ? "number:number" : "number:scientific-number");
          xml.Attribute("number:decimal-places", std::to_string(p.decimals));
          xml.Attribute("number:min-integer-digits", std::to_string(p.integerDigits));
          if (p.grouping) xml.Attribute("number:grouping", "true");
          if (p.kind == OdsNumberPart::kScientific)
            xml.Attribute("number:min-exponent-digits", std::to_string(p.exponentDigits));
          break;
        case OdsNumberPart::kYear: element("number:year"); break;
        case OdsNumberPart::kMonth: element("number:month"); break;
        case OdsNumberPart::kMonthName:
          element("number:month");
          xml.Attribute("number:textual", "true");
          break;
        case OdsNumberPart::kDay: element("number:day"); break;
        case OdsNumberPart::kDayOfWeek: element("number:day-of-week"); break;
        case OdsNumberPart::kHours: element("number:hours"); break;
        case OdsNumberPart::kMinutes: element("number:minutes"); break;
        case OdsNumberPart::kSeconds: element("number:seconds"); break;
        case OdsNumberPart::kAmPm: xml.Start("number:am-pm"); break;
      }
      xml.End();
    }
    xml.End();
  }

  void WriteCellStyle(Part& xml, const std::string& name, const CellStyle& s) {
    xml.Start("style:style");
    xml.Attribute("style:name", name);
    xml.Attribute("style:family", "table-cell");
    xml.Attribute("style:parent-style-name", "Default");
    const std::string data = DataStyleName(s.numberFormat);
    if (!data.empty()) xml.Attribute("style:data-style-name", data);

    xml.Start("style:table-cell-properties");
    if (s.fill != kAutomatic) xml.Attribute("fo:background-color", Rgb(s.fill));
    if (s.wrap) xml.Attribute("fo:wrap-option", "wrap");
    if (s.vAlign != VAlign::kBottom) xml.Attribute("style:vertical-align", s.vAlign == VAlign::kTop ? "top" : "middle");
    if (s.hAlign != HAlign::kGeneral) xml.Attribute("style:text-align-source", "fix");
    if (s.border != Border::kNone)
      xml.Attribute("fo:border", std::string(s.border == Border::kThin ? "0.74pt" : "1.75pt") + " solid " +
                                     Rgb(s.borderColor == kAutomatic ? 0 : s.borderColor));
    xml.End();

    if (s.hAlign != HAlign::kGeneral) {
      xml.Start("style:paragraph-properties");
      xml.Attribute("fo:text-align", s.hAlign == HAlign::kLeft ? "start" : s.hAlign == HAlign::kCenter ? "center" : "end");
      xml.End();
    }

    xml.Start("style:text-properties");
    // Western, Asian and complex scripts alike.
    auto all = [&](const char* western, const char* other, const std::string& value) {
      xml.Attribute(western, value);
      xml.Attribute(("style:" + std::string(other) + "-asian").c_str(), value);
      xml.Attribute(("style:" + std::string(other) + "-complex").c_str(), value);
    };
    if (!s.fontName.empty()) all("fo:font-family", "font-family", Utf8(s.fontName));
    if (s.fontSize > 0) all("fo:font-size", "font-size", Points(s.fontSize));
    if (s.bold) all("fo:font-weight", "font-weight", "bold");
    if (s.italic) all("fo:font-style", "font-style", "italic");
    if (s.underline) {
      xml.Attribute("style:text-underline-style", "solid");
      xml.Attribute("style:text-underline-width", "auto");
      xml.Attribute("style:text-underline-color", "font-color");
    }
    if (s.fontColor != kAutomatic) xml.Attribute("fo:color", Rgb(s.fontColor));
    xml.End();
    xml.End();
  }

  const Book& m_book;
  std::vector<std::string> m_names;  // by book style
  std::vector<bool> m_known;
  std::vector<CellStyle> m_cellStyles;  // ce1, ce2, ...
  std::vector<std::u16string> m_codes;  // N1, N2, ... (those without a style too)
  std::vector<OdsNumberStyle> m_dataStyles;
};

// The paragraphs of a text cell: a line each, runs of blanks and tabs as
// the elements that keep them, characters XML cannot carry left out.
void WriteParagraphs(Part& xml, std::u16string_view text) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find(u'\n', start);
    std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (line.ends_with(u'\r')) line.remove_suffix(1);
    xml.Start("text:p");
    std::u16string run;
    auto flush = [&] {
      if (!run.empty()) xml.Text(Utf8(run));
      run.clear();
    };
    for (size_t i = 0; i < line.size();) {
      const char16_t c = line[i];
      if (c == u' ') {
        size_t blanks = 0;
        while (i + blanks < line.size() && line[i + blanks] == u' ') ++blanks;
        const bool inside = i > 0 && i + blanks < line.size();
        if (inside) run += u' ';
        const size_t kept = inside ? blanks - 1 : blanks;
        if (kept > 0) {
          flush();
          xml.Start("text:s");
          if (kept > 1) xml.Attribute("text:c", std::to_string(kept));
          xml.End();
        }
        i += blanks;
        continue;
      }
      if (c == u'\t') {
        flush();
        xml.Start("text:tab");
        xml.End();
      } else if (c >= 0x20 || c == u'\r') {
        if (c != u'\r' && c != 0xFFFE && c != 0xFFFF) run += c;
      }
      ++i;
    }
    flush();
    xml.End();
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
}

std::string IsoDate(double serial, DateSystem dates) {
  SYSTEMTIME t{};
  const double days = std::floor(serial);
  long long seconds = std::llround((serial - days) * 86400);
  double day = days;
  if (seconds >= 86400) day += 1, seconds -= 86400;
  if (!VariantTimeToSystemTime(OleDateFromSerial(day, dates), &t)) return {};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld", t.wYear, t.wMonth, t.wDay, seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return text;
}

std::string IsoDuration(double days) {
  const long long seconds = std::llround(std::fabs(days) * 86400);
  char text[48];
  std::snprintf(text, sizeof text, "%sPT%lldH%lldM%lldS", days < 0 ? "-" : "", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

class ContentWriter {
 public:
  ContentWriter(const Book& book, StyleTable& styles) : m_book(book), m_styles(styles) {}

  // The styles the tables name, gathered before any is written: the
  // automatic styles come before the tables.
  void Collect() {
    for (int s = 0; s < m_book.SheetCount(); ++s) {
      const Sheet& sheet = *m_book.SheetAt(s);
      for (const auto& [column, width] : sheet.ColumnWidths()) StyleName("co", m_columnWidths, width);
      for (const auto& [row, height] : sheet.RowHeights()) StyleName("ro", m_rowHeights, height);
      for (const Sheet::Row& row : sheet.Rows())
        for (const Cell& cell : row.cells) {
          m_styles.NameOf(cell.style);
          m_styles.FamilyOf(cell.style);
        }
    }
  }
  void WriteTables(Part& xml) {
    for (int s = 0; s < m_book.SheetCount(); ++s) WriteTable(xml, *m_book.SheetAt(s), s);
  }
  void WriteStyles(Part& xml) {
    for (size_t i = 0; i < m_columnWidths.size(); ++i) {
      xml.Start("style:style");
      xml.Attribute("style:name", "co" + std::to_string(i + 1));
      xml.Attribute("style:family", "table-column");
      xml.Start("style:table-column-properties");
      xml.Attribute("style:column-width", Inches(ColumnInches(m_columnWidths[i])));
      xml.End();
      xml.End();
    }
    for (size_t i = 0; i < m_rowHeights.size(); ++i) {
      xml.Start("style:style");
      xml.Attribute("style:name", "ro" + std::to_string(i + 1));
      xml.Attribute("style:family", "table-row");
      xml.Start("style:table-row-properties");
      xml.Attribute("style:row-height", Inches(m_rowHeights[i] / 72));
      xml.Attribute("style:use-optimal-row-height", "false");
      xml.End();
      xml.End();
    }
    for (int s = 0; s < m_book.SheetCount(); ++s) {
      xml.Start("style:style");
      xml.Attribute("style:name", "ta" + std::to_string(s + 1));
      xml.Attribute("style:family", "table");
      xml.Attribute("style:master-page-name", "mp" + std::to_string(s + 1));
      xml.Start("style:table-properties");
      xml.Attribute("table:display", "true");
      xml.End();
      xml.End();
    }
  }

 private:
  static std::string StyleName(const char* prefix, std::vector<double>& values, double value) {
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return prefix + std::to_string(i + 1);
    values.push_back(value);
    return prefix + std::to_string(values.size());
  }

  void WriteTable(Part& xml, const Sheet& sheet, int index) {
    xml.Start("table:table");
    xml.Attribute("table:name", Utf8(sheet.Name()));
    xml.Attribute("table:style-name", "ta" + std::to_string(index + 1));

    // Merged ranges: spans on their first cells, the rest covered.
    std::map<std::pair<int, int>, std::pair<int, int>> spans;    // (row, column) -> (rows, columns)
    std::map<int, std::vector<std::pair<int, int>>> covered;     // row -> column ranges
    int lastRow = sheet.RowCount() - 1, lastColumn = sheet.Empty() ? -1 : sheet.ColumnCount() - 1;
    for (const MergedRange& m : sheet.Merges()) {
      spans[{m.firstRow, m.firstColumn}] = {m.lastRow - m.firstRow + 1, m.lastColumn - m.firstColumn + 1};
      for (int r = m.firstRow; r <= m.lastRow; ++r)
        covered[r].push_back({r == m.firstRow ? m.firstColumn + 1 : m.firstColumn, m.lastColumn});
      lastRow = std::max(lastRow, m.lastRow);
      lastColumn = std::max(lastColumn, m.lastColumn);
    }
    for (const auto& [row, height] : sheet.RowHeights()) lastRow = std::max(lastRow, row);
    for (const auto& [column, width] : sheet.ColumnWidths()) lastColumn = std::max(lastColumn, column);

    // The columns, those of one width together.
    for (int c = 0; c <= lastColumn;) {
      const auto width = sheet.ColumnWidths().find(c);
      int run = 1;
      while (c + run <= lastColumn) {
        const auto next = sheet.ColumnWidths().find(c + run);
        const bool same = width == sheet.ColumnWidths().end() ? next == sheet.ColumnWidths().end()
                                                              : next != sheet.ColumnWidths().end() && next->second == width->second;
        if (!same) break;
        ++run;
      }
      xml.Start("table:table-column");
      if (width != sheet.ColumnWidths().end())
        xml.Attribute("table:style-name", StyleName("co", m_columnWidths, width->second));
      if (run > 1) xml.Attribute("table:number-columns-repeated", std::to_string(run));
      xml.End();
      c += run;
    }
    if (lastColumn < 0) {
      xml.Start("table:table-column");
      xml.End();
    }

    const auto& rows = sheet.Rows();
    size_t next = 0;  // the next model row to write
    for (int r = 0; r <= lastRow;) {
      const bool hasCells = next < rows.size() && static_cast<int>(rows[next].index) == r;
      const auto height = sheet.RowHeights().find(r);
      const auto cover = covered.find(r);
      if (!hasCells && height == sheet.RowHeights().end() && cover == covered.end()) {
        // Empty rows together, up to the next row that holds something.
        int run = 1;
        while (r + run <= lastRow && !(next < rows.size() && static_cast<int>(rows[next].index) == r + run) &&
               !sheet.RowHeights().count(r + run) && !covered.count(r + run))
          ++run;
        xml.Start("table:table-row");
        if (run > 1) xml.Attribute("table:number-rows-repeated", std::to_string(run));
        xml.Start("table:table-cell");
        xml.End();
        xml.End();
        r += run;
        continue;
      }
      xml.Start("table:table-row");
      if (height != sheet.RowHeights().end()) xml.Attribute("table:style-name", StyleName("ro", m_rowHeights, height->second));
      WriteRow(xml, r, hasCells ? &rows[next].cells : nullptr, cover == covered.end() ? nullptr : &cover->second, spans);
      xml.End();
      if (hasCells) ++next;
      ++r;
    }
    if (lastRow < 0) {
      xml.Start("table:table-row");
      xml.Start("table:table-cell");
      xml.End();
      xml.End();
    }
    xml.End();
  }

  void WriteRow(Part& xml, int row, const std::vector<Cell>* cells,
                const std::vector<std::pair<int, int>>* covered,
                const std::map<std::pair<int, int>, std::pair<int, int>>& spans) {
    auto isCovered = [&](int column) {
      if (!covered) return false;
      for (const auto& [first, last] : *covered)
        if (column >= first && column <= last) return true;
      return false;
    };
    // The columns of this row that hold something: its cells and its
    // covered places, in order.
    std::vector<int> columns;
    if (cells)
      for (const Cell& cell : *cells) columns.push_back(cell.column);
    if (covered)
      for (const auto& [first, last] : *covered)
        for (int c = first; c <= last; ++c) columns.push_back(c);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());

    int at = 0;
    size_t cell = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int column = columns[i];
      if (column > at) {
        xml.Start("table:table-cell");
        if (column - at > 1) xml.Attribute("table:number-columns-repeated", std::to_string(column - at));
        xml.End();
      }
      while (cells && cell < cells->size() && (*cells)[cell].column < column) ++cell;
      const Cell* here = cells && cell < cells->size() && (*cells)[cell].column == column ? &(*cells)[cell] : nullptr;
      const bool hidden = isCovered(column);
      if (!here && hidden) {
        // Covered places without a value, together.
        int run = 1;
        while (i + 1 < columns.size() && columns[i + 1] == column + run && isCovered(column + run) &&
               !(cells && cell < cells->size() && (*cells)[cell].column == column + run))
          ++run, ++i;
        xml.Start("table:covered-table-cell");
        if (run > 1) xml.Attribute("table:number-columns-repeated", std::to_string(run));
        xml.End();
        at = column + run;
        continue;
      }
      xml.Start(hidden ? "table:covered-table-cell" : "table:table-cell");
      const auto span = spans.find({row, column});
      if (!hidden && span != spans.end()) {
        if (span->second.second > 1) xml.Attribute("table:number-columns-spanned", std::to_string(span->second.second));
        if (span->second.first > 1) xml.Attribute("table:number-rows-spanned", std::to_string(span->second.first));
      }
      if (here) WriteCell(xml, *here);
      xml.End();
      at = column + 1;
    }
  }

  void WriteCell(Part& xml, const Cell& cell) {
    const std::string& style = m_styles.NameOf(cell.style);
    if (!style.empty()) xml.Attribute("table:style-name", style);
    switch (cell.type) {
      case CellType::kEmpty: return;
      case CellType::kBoolean:
        xml.Attribute("office:value-type", "boolean");
        xml.Attribute("office:boolean-value", cell.number != 0 ? "true" : "false");
        xml.Element("text:p", cell.number != 0 ? "TRUE" : "FALSE");
        return;
      case CellType::kText:
      case CellType::kError:
        xml.Attribute("office:value-type", "string");
        WriteParagraphs(xml, m_book.TextOf(cell));
        return;
      case CellType::kNumber: break;
    }
    const OdsNumberStyle::Family family = m_styles.FamilyOf(cell.style);
    const std::string date = family == OdsNumberStyle::kDate && cell.number >= 0 ? IsoDate(cell.number, m_book.Dates())
                                                                                : std::string();
    if (!date.empty()) {
      xml.Attribute("office:value-type", "date");
      xml.Attribute("office:date-value", date);
    } else if (family == OdsNumberStyle::kTime) {
      xml.Attribute("office:value-type", "time");
      xml.Attribute("office:time-value", IsoDuration(cell.number));
    } else {
      xml.Attribute("office:value-type", family == OdsNumberStyle::kPercentage ? "percentage"
                                         : family == OdsNumberStyle::kCurrency ? "currency"
                                                                               : "float");
      xml.Attribute("office:value", Number(cell.number));
    }
    xml.Element("text:p", Number(cell.number));
  }

  const Book& m_book;
  StyleTable& m_styles;
  std::vector<double> m_columnWidths;  // co1, co2, ...
  std::vector<double> m_rowHeights;    // ro1, ro2, ...
};

std::string ContentPart(const Book& book) {
  StyleTable styles(book);
  ContentWriter content(book, styles);
  content.Collect();
  Part xml;
  xml.Root("office:document-content");
  xml.Start("office:automatic-styles");
  styles.Write(xml);
  content.WriteStyles(xml);
  xml.End();
  xml.Start("office:body");
  xml.Start("office:spreadsheet");
  if (book.Dates() == DateSystem::k1904) {
    xml.Start("table:calculation-settings");
    xml.Start("table:null-date");
    xml.Attribute("table:date-value", "1904-01-01");
    xml.End();
    xml.End();
  }
  content.WriteTables(xml);
  xml.End();
  xml.End();
  xml.End();
  return xml.Finish();
}

std::string StylesPart(const Book& book) {
  Part xml;
  xml.Root("office:document-styles");
  xml.Start("office:styles");
  // The book's default font.
  xml.Start("style:default-style");
  xml.Attribute("style:family", "table-cell");
  xml.Start("style:text-properties");
  xml.Attribute("fo:font-family", "Arial");
  xml.Attribute("fo:font-size", "10pt");
  xml.End();
  xml.End();
  xml.Start("style:style");
  xml.Attribute("style:name", "Default");
  xml.Attribute("style:family", "table-cell");
  xml.End();
  xml.End();
  // Each sheet's page: A4, its margins and orientation.
  xml.Start("office:automatic-styles");
  for (int s = 0; s < book.SheetCount(); ++s) {
    const PageSetup& page = book.SheetAt(s)->Page();
    xml.Start("style:page-layout");
    xml.Attribute("style:name", "pm" + std::to_string(s + 1));
    xml.Start("style:page-layout-properties");
    xml.Attribute("fo:page-width", Inches(page.landscape ? 11.6929 : 8.2677));
    xml.Attribute("fo:page-height", Inches(page.landscape ? 8.2677 : 11.6929));
    xml.Attribute("style:print-orientation", page.landscape ? "landscape" : "portrait");
    xml.Attribute("fo:margin-left", Inches(page.left));
    xml.Attribute("fo:margin-right", Inches(page.right));
    xml.Attribute("fo:margin-top", Inches(page.top));
    xml.Attribute("fo:margin-bottom", Inches(page.bottom));
    xml.End();
    xml.End();
  }
  xml.End();
  xml.Start("office:master-styles");
  for (int s = 0; s < book.SheetCount(); ++s) {
    xml.Start("style:master-page");
    xml.Attribute("style:name", "mp" + std::to_string(s + 1));
    xml.Attribute("style:page-layout-name", "pm" + std::to_string(s + 1));
    // No header or footer: the margins are the page's.
    for (const char* part : {"style:header", "style:footer"}) {
      xml.Start(part);
      xml.Attribute("style:display", "false");
      xml.End();
    }
    xml.End();
  }
  xml.End();
  xml.End();
  return xml.Finish();
}

std::string ManifestPart() {
  Part xml;
  xml.Start("manifest:manifest");
  xml.Attribute("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
  xml.Attribute("manifest:version", "1.2");
  const std::pair<std::string, std::string> entries[] = {
      {"/", std::string(kOdsMediaType)}, {"content.xml", "text/xml"}, {"styles.xml", "text/xml"}};
  for (const auto& [path, type] : entries) {
    xml.Start("manifest:file-entry");
    xml.Attribute("manifest:full-path", path);
    if (path == "/") xml.Attribute("manifest:version", "1.2");
    xml.Attribute("manifest:media-type", type);
    xml.End();
  }
  xml.End();
  return xml.Finish();
}

}  // namespace

bool WriteOdsFile(const Book& book, const std::string& path, std::string* error) {
  std::string content = ContentPart(book), styles = StylesPart(book), manifest = ManifestPart();
  if (content.empty() || styles.empty() || manifest.empty()) {
    *error = "The .ods book cannot be written: its XML could not be made.";
    return false;
  }
  std::string why;
  std::unique_ptr<ZipWriter> archive = ZipWriter::Create(path, &why);
  // The media type comes first and uncompressed, where programs look for it.
  const bool written = archive && archive->Add("mimetype", kOdsMediaType, true) &&
                       archive->Add("META-INF/manifest.xml", manifest) && archive->Add("styles.xml", styles) &&
                       archive->Add("content.xml", content) && archive->Close(&why);
  if (archive && why.empty()) why = archive->Failure();
  if (!written) *error = "The .ods book cannot be written: " + why + ".";
  return written;
}

}  // namespace folio::office
