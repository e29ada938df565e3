// The .xlsx writer: the package's parts written straight into a zip
// archive that deflates them as they come (zip_writer.h). Each sheet goes
// out row by row from the book's own rows, so a book of a million cells
// is never held a second time; its texts go once each into the shared
// strings, in the order cells first use them; its styles become the
// cell formats of the styles part, equal styles sharing one.
//
// Parts: [Content_Types].xml, _rels/.rels, xl/workbook.xml (with the
// write reservation and the 1904 date system when the book has them),
// xl/_rels/workbook.xml.rels, xl/worksheets/sheetN.xml, xl/styles.xml and
// xl/sharedStrings.xml.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book_writers.h"
#include "core/ascii_text.h"
#include "office/cell_reference.h"
#include "office/number_format.h"
#include "xml_out.h"
#include "zip_writer.h"

namespace folio::office {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kContentTypePrefix = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
// A book's default font, as the spreadsheet program makes new books.
constexpr std::string_view kDefaultFontXml = "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>";
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// ---- Styles ---------------------------------------------------------------------

struct XlsxBorder {
  Border style = Border::kNone;
  Color color = kAutomatic;
  bool operator==(const XlsxBorder&) const = default;
};

// The cell formats of the book's styles, each distinct style once, with
// the fonts, fills, borders and number formats they name, each once.
class StyleTable {
 public:
  explicit StyleTable(const Book& book) {
    const DistinctStyles distinct = GatherStyles(book, false);
    m_xfOf.resize(book.StyleCount(), 0);
    for (size_t s = 0; s < distinct.place.size(); ++s)
      if (distinct.place[s] >= 0) m_xfOf[s] = static_cast<std::uint32_t>(1 + distinct.place[s]);
    m_formats.push_back({});  // format 0: the default style
    for (const CellStyle& style : distinct.styles) m_formats.push_back(Make(style));
  }

  // The cell format of a book style.
  std::uint32_t XfOf(std::uint32_t style) const { return style < m_xfOf.size() ? m_xfOf[style] : 0; }

  void Write(XmlOut& x) const {
    x.Raw(kDeclaration);
    x.Raw("<styleSheet xmlns=\"");
    x.Raw(kMainNamespace);
    x.Raw("\">");
    if (!m_customFormats.empty()) {
      x.Raw("<numFmts count=\"");
      x.Unsigned(m_customFormats.size());
      x.Raw("\">");
      for (size_t i = 0; i < m_customFormats.size(); ++i) {
        x.Raw("<numFmt numFmtId=\"");
        x.Unsigned(kFirstCustomFormat + i);
        x.Raw("\" formatCode=\"");
        x.Attribute(m_customFormats[i]);
        x.Raw("\"/>");
      }
      x.Raw("</numFmts>");
    }
    x.Raw("<fonts count=\"");
    x.Unsigned(m_fonts.size() + 1);
    x.Raw("\">");
    x.Raw(kDefaultFontXml);
    for (const FontKey& f : m_fonts) {
      x.Raw("<font>");
      if (f.bold) x.Raw("<b/>");
      if (f.italic) x.Raw("<i/>");
      if (f.underline) x.Raw("<u/>");
      x.Raw("<sz val=\"");
      x.Number(f.size > 0 ? f.size : 11);
      x.Raw("\"/>");
      if (f.color != kAutomatic) WriteColor(x, f.color);
      x.Raw("<name val=\"");
      if (f.name.empty()) x.Raw("Calibri");
      else x.Attribute(f.name);
      x.Raw("\"/><family val=\"2\"/></font>");
    }
    x.Raw("</fonts><fills count=\"");
    x.Unsigned(m_fills.size() + 2);
    // The first two fills are the program's own: none and the grey of 12.5%.
    x.Raw("\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>");
    for (Color fill : m_fills) {
      x.Raw("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"");
      x.Argb(fill);
      x.Raw("\"/><bgColor indexed=\"64\"/></patternFill></fill>");
    }
    x.Raw("</fills><borders count=\"");
    x.Unsigned(m_borders.size() + 1);
    x.Raw("\"><border><left/><right/><top/><bottom/><diagonal/></border>");
    for (const XlsxBorder& b : m_borders) {
      x.Raw("<border>");
      for (std::string_view side : {"left", "right", "top", "bottom"}) {
        x.Raw("<");
        x.Raw(side);
        x.Raw(b.style == Border::kThin ? " style=\"thin\">" : " style=\"medium\">");
        // Indexed colour 64 is the automatic colour of lines.
        if (b.color == kAutomatic) x.Raw("<color indexed=\"64\"/>");
        else WriteColor(x, b.color);
        x.Raw("</");
        x.Raw(side);
        x.Raw(">");
      }
      x.Raw("<diagonal/></border>");
    }
    x.Raw("</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
          "</cellStyleXfs><cellXfs count=\"");
    x.Unsigned(m_formats.size());
    x.Raw("\">");
    for (const Format& f : m_formats) WriteFormat(x, f);
    x.Raw("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
          "</styleSheet>");
  }

 private:
  struct Format {
    CellStyle style;
    int numberFormat = 0;
    size_t font = 0, fill = 0, border = 0;  // 0: the default
  };

  template <class T>
  static size_t IndexIn(std::vector<T>& table, const T& value) {
    const auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end()) return static_cast<size_t>(found - table.begin());
    table.push_back(value);
    return table.size() - 1;
  }

  Format Make(const CellStyle& s) {
    Format f;
    f.style = s;
    if (s.numberFormat != u"General") {
      f.numberFormat = BuiltInNumberFormatId(s.numberFormat);
      if (f.numberFormat <= 0) f.numberFormat = kFirstCustomFormat + static_cast<int>(IndexIn(m_customFormats, s.numberFormat));
    }
    const FontKey font = FontOf(s);
    if (!(font == kDefaultFont)) f.font = 1 + IndexIn(m_fonts, font);
    if (s.fill != kAutomatic) f.fill = 2 + IndexIn(m_fills, s.fill);
    if (s.border != Border::kNone) f.border = 1 + IndexIn(m_borders, XlsxBorder{s.border, s.borderColor});
    return f;
  }

  static void WriteColor(XmlOut& x, Color color) {
    x.Raw("<color rgb=\"");
    x.Argb(color);
    x.Raw("\"/>");
  }

  static void WriteFormat(XmlOut& x, const Format& f) {
    const CellStyle& s = f.style;
    x.Raw("<xf numFmtId=\"");
    x.Unsigned(static_cast<std::uint64_t>(f.numberFormat));
    x.Raw("\" fontId=\"");
    x.Unsigned(f.font);
    x.Raw("\" fillId=\"");
    x.Unsigned(f.fill);
    x.Raw("\" borderId=\"");
    x.Unsigned(f.border);
    x.Raw("\" xfId=\"0\"");
    if (f.numberFormat) x.Raw(" applyNumberFormat=\"1\"");
    if (f.font) x.Raw(" applyFont=\"1\"");
    if (f.fill) x.Raw(" applyFill=\"1\"");
    if (f.border) x.Raw(" applyBorder=\"1\"");
    const bool aligned = s.hAlign != HAlign::kGeneral || s.vAlign != VAlign::kBottom || s.wrap;
    if (!aligned) return x.Raw("/>");
    x.Raw(" applyAlignment=\"1\"><alignment");
    static constexpr std::string_view kHorizontal[] = {"", " horizontal=\"left\"", " horizontal=\"center\"",
                                                       " horizontal=\"right\""};
    x.Raw(kHorizontal[static_cast<int>(s.hAlign)]);
    if (s.vAlign == VAlign::kCenter) x.Raw(" vertical=\"center\"");
    if (s.vAlign == VAlign::kTop) x.Raw(" vertical=\"top\"");
    if (s.wrap) x.Raw(" wrapText=\"1\"");
    x.Raw("/></xf>");
  }

  std::vector<std::uint32_t> m_xfOf;  // by book style
  std::vector<Format> m_formats;      // the cell formats, in order
  std::vector<std::u16string> m_customFormats;
  std::vector<FontKey> m_fonts;  // after the default font
  std::vector<Color> m_fills;    // after the two fills of the program
  std::vector<XlsxBorder> m_borders;
};

// ---- Shared strings ---------------------------------------------------------------

// The book's texts that cells use, numbered in the order of first use.
class SharedStrings {
 public:
  explicit SharedStrings(const Book& book) : m_book(book), m_indexOf(book.TextCount(), kNone) {}

  std::uint32_t IndexOf(std::uint32_t text) {
    ++m_uses;
    if (text >= m_indexOf.size()) text = Empty();
    std::uint32_t& index = m_indexOf[text];
    if (index == kNone) {
      index = static_cast<std::uint32_t>(m_order.size());
      m_order.push_back(text);
      if (m_book.Text(text).size() > kMaxCellText) m_tooLong = true;
    }
    return index;
  }
  // Whether a cell's text passes what the program takes in a cell.
  bool TooLong() const { return m_tooLong; }

  // At least the size of the part.
  std::uint64_t SizeBound() const {
    std::uint64_t bound = 256;
    for (std::uint32_t text : m_order) bound += 48 + XmlOut::EscapedSizeBound(m_book.Text(text).size());
    return bound;
  }

  void Write(XmlOut& x) const {
    x.Raw(kDeclaration);
    x.Raw("<sst xmlns=\"");
    x.Raw(kMainNamespace);
    x.Raw("\" count=\"");
    x.Unsigned(m_uses);
    x.Raw("\" uniqueCount=\"");
    x.Unsigned(m_order.size());
    x.Raw("\">");
    for (std::uint32_t text : m_order) {
      const std::u16string_view t = m_book.Text(text);
      // Blanks and line ends at either end are kept only where the text
      // says so.
      const bool preserve = !t.empty() && (core::kLineBlanks.find(t.front()) != std::u16string_view::npos ||
                                           core::kLineBlanks.find(t.back()) != std::u16string_view::npos);
      x.Raw(preserve ? "<si><t xml:space=\"preserve\">" : "<si><t>");
      x.Text(t);
      x.Raw("</t></si>");
    }
    x.Raw("</sst>");
  }

 private:
  // A text index past the book's (never made by the book): an empty text.
  std::uint32_t Empty() {
    if (m_empty == kNone) {
      m_empty = static_cast<std::uint32_t>(m_indexOf.size());
      m_indexOf.push_back(kNone);
    }
    return m_empty;
  }

  const Book& m_book;
  std::vector<std::uint32_t> m_indexOf;  // by book text
  std::vector<std::uint32_t> m_order;    // book texts, by shared index
  std::uint64_t m_uses = 0;
  std::uint32_t m_empty = kNone;
  bool m_tooLong = false;
};

// ---- Worksheets ---------------------------------------------------------------------

class SheetWriter {
 public:
  SheetWriter(const Sheet& sheet, const StyleTable& styles, SharedStrings& strings, XmlOut& x)
      : m_sheet(sheet), m_styles(styles), m_strings(strings), m_x(x) {
    for (const MergedRange& m : sheet.Merges()) m_merges.push_back(m);
    std::stable_sort(m_merges.begin(), m_merges.end(),
                     [](const MergedRange& a, const MergedRange& b) { return a.firstRow < b.firstRow; });
  }

  // At least the size of the part.
  std::uint64_t SizeBound() const {
    std::uint64_t bound = 4096 + 128 * m_sheet.ColumnWidths().size() +
                          kRowBytes * (m_sheet.Rows().size() + m_sheet.RowHeights().size()) +
                          kCellBytes * static_cast<std::uint64_t>(m_sheet.CellCount());
    for (const MergedRange& m : m_merges) {
      const std::uint64_t rows = static_cast<std::uint64_t>(std::max(0, m.lastRow - m.firstRow + 1));
      const std::uint64_t columns = static_cast<std::uint64_t>(std::max(0, m.lastColumn - m.firstColumn + 1));
      bound += 64 + rows * (kRowBytes + columns * kCellBytes);
    }
    return bound;
  }

  void Write(bool first) {
    m_x.Raw(kDeclaration);
    m_x.Raw("<worksheet xmlns=\"");
    m_x.Raw(kMainNamespace);
    m_x.Raw("\" xmlns:r=\"");
    m_x.Raw(kRelationshipTypes);
    m_x.Raw("\"><dimension ref=\"");
    WriteDimension();
    m_x.Raw(first ? "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                  : "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
    m_x.Raw("<sheetFormatPr defaultRowHeight=\"15\"/>");
    if (!m_sheet.ColumnWidths().empty()) {
      m_x.Raw("<cols>");
      for (const auto& [column, width] : m_sheet.ColumnWidths()) {
        m_x.Raw("<col min=\"");
        m_x.Unsigned(static_cast<std::uint64_t>(column) + 1);
        m_x.Raw("\" max=\"");
        m_x.Unsigned(static_cast<std::uint64_t>(column) + 1);
        m_x.Raw("\" width=\"");
        m_x.Number(StoredWidth(width) / 256.0);
        m_x.Raw("\" customWidth=\"1\"/>");
      }
      m_x.Raw("</cols>");
    }
    m_x.Raw("<sheetData>");
    WriteRows();
    m_x.Raw("</sheetData>");
    if (!m_merges.empty()) {
      m_x.Raw("<mergeCells count=\"");
      m_x.Unsigned(m_merges.size());
      m_x.Raw("\">");
      for (const MergedRange& m : m_sheet.Merges()) {
        m_x.Raw("<mergeCell ref=\"");
        Reference(m.firstRow, m.firstColumn);
        m_x.Raw(":");
        Reference(m.lastRow, m.lastColumn);
        m_x.Raw("\"/>");
      }
      m_x.Raw("</mergeCells>");
    }
    const PageSetup& page = m_sheet.Page();
    m_x.Raw("<pageMargins left=\"");
    m_x.Number(page.left);
    m_x.Raw("\" right=\"");
    m_x.Number(page.right);
    m_x.Raw("\" top=\"");
    m_x.Number(page.top);
    m_x.Raw("\" bottom=\"");
    m_x.Number(page.bottom);
    m_x.Raw("\" header=\"0.3\" footer=\"0.3\"/>");
    if (page.landscape) m_x.Raw("<pageSetup orientation=\"landscape\"/>");
    m_x.Raw("</worksheet>");
  }

 private:
  static constexpr std::uint64_t kRowBytes = 96;
  static constexpr std::uint64_t kCellBytes = 80;

  // A merged range that covers the row being written, with the cell
  // format its covered cells take (the first cell's).
  struct Covering {
    MergedRange range;
    std::uint32_t xf;
  };

  const std::string& Letters(int column) {
    if (static_cast<size_t>(column) >= m_letters.size()) m_letters.resize(static_cast<size_t>(column) + 1);
    std::string& letters = m_letters[static_cast<size_t>(column)];
    if (letters.empty())
      for (char16_t c : ColumnName(column)) letters.push_back(static_cast<char>(c));
    return letters;
  }

  void Reference(int row, int column) {
    m_x.Raw(Letters(column));
    m_x.Unsigned(static_cast<std::uint64_t>(row) + 1);
  }

  void WriteDimension() {
    int firstRow = m_sheet.FirstRow(), lastRow = m_sheet.RowCount() - 1;
    int firstColumn = m_sheet.FirstColumn(), lastColumn = m_sheet.ColumnCount() - 1;
    if (m_sheet.Empty()) firstRow = firstColumn = std::numeric_limits<int>::max();
    for (const MergedRange& m : m_merges) {
      firstRow = std::min(firstRow, m.firstRow);
      lastRow = std::max(lastRow, m.lastRow);
      firstColumn = std::min(firstColumn, m.firstColumn);
      lastColumn = std::max(lastColumn, m.lastColumn);
    }
    if (lastRow < 0 || lastColumn < 0) return m_x.Raw("A1");
    Reference(firstRow, firstColumn);
    if (firstRow == lastRow && firstColumn == lastColumn) return;
    m_x.Raw(":");
    Reference(lastRow, lastColumn);
  }

  // The rows in order: those with cells, those with a height, and those a
  // merged range covers (its covered cells take the first cell's format,
  // so that its borders and fill span the range).
  void WriteRows() {
    const std::vector<Sheet::Row>& rows = m_sheet.Rows();
    const auto& heights = m_sheet.RowHeights();
    size_t nextRow = 0, nextMerge = 0;
    auto height = heights.begin();
    std::vector<Covering> covering;
    long long cursor = 0;
    constexpr long long kEnd = std::numeric_limits<long long>::max();
    for (;;) {
      std::erase_if(covering, [&](const Covering& c) { return c.range.lastRow < cursor; });
      long long row = kEnd;
      if (nextRow < rows.size()) row = rows[nextRow].index;
      if (height != heights.end()) row = std::min<long long>(row, height->first);
      if (!covering.empty()) row = std::min(row, cursor);
      else if (nextMerge < m_merges.size()) row = std::min<long long>(row, std::max<long long>(cursor, m_merges[nextMerge].firstRow));
      if (row == kEnd) break;
      for (; nextMerge < m_merges.size() && m_merges[nextMerge].firstRow <= row; ++nextMerge) {
        const MergedRange& m = m_merges[nextMerge];
        const Cell* first = m_sheet.Find(m.firstRow, m.firstColumn);
        const std::uint32_t xf = first ? m_styles.XfOf(first->style) : 0;
        if (m.lastRow >= row && xf != 0) covering.push_back({m, xf});
      }
      std::erase_if(covering, [&](const Covering& c) { return c.range.lastRow < row; });
      const bool hasCells = nextRow < rows.size() && rows[nextRow].index == row;
      const bool hasHeight = height != heights.end() && height->first == row;
      WriteRow(static_cast<int>(row), hasCells ? &rows[nextRow].cells : nullptr, hasHeight ? &height->second : nullptr,
               covering);
      if (hasCells) ++nextRow;
      if (hasHeight) ++height;
      cursor = row + 1;
    }
  }

  void WriteRow(int row, const std::vector<Cell>* cells, const double* height, const std::vector<Covering>& covering) {
    char number[16];
    const auto rowEnd = std::to_chars(number, number + sizeof number, static_cast<std::uint64_t>(row) + 1).ptr;
    const std::string_view rowNumber(number, static_cast<size_t>(rowEnd - number));
    m_x.Raw("<row r=\"");
    m_x.Raw(rowNumber);
    if (height) {
      m_x.Raw("\" ht=\"");
      m_x.Number(*height);
      m_x.Raw("\" customHeight=\"1");
    }
    m_x.Raw("\">");
    // The covered places of this row, in column order.
    m_covered.clear();
    for (const Covering& c : covering)
      for (int column = c.range.firstColumn; column <= c.range.lastColumn; ++column)
        if (row != c.range.firstRow || column != c.range.firstColumn) m_covered.push_back({column, c.xf});
    if (m_covered.size() > 1) {
      std::sort(m_covered.begin(), m_covered.end());
      m_covered.erase(std::unique(m_covered.begin(), m_covered.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      m_covered.end());
    }
    size_t cover = 0;
    auto blanksBefore = [&](long long column) {
      for (; cover < m_covered.size() && m_covered[cover].first < column; ++cover)
        WriteBlank(rowNumber, m_covered[cover].first, m_covered[cover].second);
    };
    if (cells) {
      for (const Cell& cell : *cells) {
        blanksBefore(cell.column);
        // A cell of its own in a covered place is written as it is.
        if (cover < m_covered.size() && m_covered[cover].first == cell.column) ++cover;
        WriteCell(rowNumber, cell);
      }
    }
    blanksBefore(std::numeric_limits<long long>::max());
    m_x.Raw("</row>");
  }

  void WriteBlank(std::string_view rowNumber, int column, std::uint32_t xf) {
    char* p = m_x.Room(64);
    p = XmlOut::Put(p, "<c r=\"");
    p = XmlOut::Put(p, Letters(column));
    p = XmlOut::Put(p, rowNumber);
    p = XmlOut::Put(p, "\" s=\"");
    p = std::to_chars(p, p + 10, xf).ptr;
    m_x.Done(XmlOut::Put(p, "\"/>"));
  }

  void WriteCell(std::string_view rowNumber, const Cell& cell) {
    const std::uint32_t xf = m_styles.XfOf(cell.style);
    if (cell.type == CellType::kEmpty) {
      if (xf != 0) WriteBlank(rowNumber, cell.column, xf);
      return;
    }
    char* p = m_x.Room(kCellBytes);
    p = XmlOut::Put(p, "<c r=\"");
    p = XmlOut::Put(p, Letters(cell.column));
    p = XmlOut::Put(p, rowNumber);
    if (xf != 0) {
      p = XmlOut::Put(p, "\" s=\"");
      p = std::to_chars(p, p + 10, xf).ptr;
    }
    switch (cell.type) {
      case CellType::kNumber:
        if (std::isfinite(cell.number)) {
          p = XmlOut::Put(p, "\"><v>");
          p = XmlOut::PutNumber(p, cell.number);
        } else {
          // No number the file can hold: the error the program shows for it.
          p = XmlOut::Put(p, "\" t=\"e\"><v>#NUM!");
        }
        break;
      case CellType::kBoolean:
        p = XmlOut::Put(p, cell.number != 0 ? "\" t=\"b\"><v>1" : "\" t=\"b\"><v>0");
        break;
      case CellType::kText:
      case CellType::kError:
        p = XmlOut::Put(p, "\" t=\"s\"><v>");
        p = std::to_chars(p, p + 10, m_strings.IndexOf(cell.text)).ptr;
        break;
      case CellType::kEmpty: break;
    }
    m_x.Done(XmlOut::Put(p, "</v></c>"));
  }

  const Sheet& m_sheet;
  const StyleTable& m_styles;
  SharedStrings& m_strings;
  XmlOut& m_x;
  std::vector<MergedRange> m_merges;  // by first row
  std::vector<std::string> m_letters;  // column letters, by column
  std::vector<std::pair<int, std::uint32_t>> m_covered;
};

// ---- The package ----------------------------------------------------------------

std::string SheetPart(int index) { return "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml"; }

void WriteContentTypes(XmlOut& x, int sheets, bool strings) {
  x.Raw(kDeclaration);
  x.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
  auto part = [&](std::string_view name, std::string_view type) {
    x.Raw("<Override PartName=\"/");
    x.Raw(name);
    x.Raw("\" ContentType=\"");
    x.Raw(kContentTypePrefix);
    x.Raw(type);
    x.Raw("\"/>");
  };
  part("xl/workbook.xml", "sheet.main+xml");
  for (int s = 0; s < sheets; ++s) part(SheetPart(s), "worksheet+xml");
  part("xl/styles.xml", "styles+xml");
  if (strings) part("xl/sharedStrings.xml", "sharedStrings+xml");
  x.Raw("</Types>");
}

void WritePackageRelationships(XmlOut& x) {
  x.Raw(kDeclaration);
  x.Raw("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"");
  x.Raw(kRelationshipTypes);
  x.Raw("/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
}

void WriteWorkbookRelationships(XmlOut& x, int sheets, bool strings) {
  x.Raw(kDeclaration);
  x.Raw("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
  auto relationship = [&](int id, std::string_view type, std::string_view target) {
    x.Raw("<Relationship Id=\"rId");
    x.Unsigned(static_cast<std::uint64_t>(id));
    x.Raw("\" Type=\"");
    x.Raw(kRelationshipTypes);
    x.Raw("/");
    x.Raw(type);
    x.Raw("\" Target=\"");
    x.Raw(target);
    x.Raw("\"/>");
  };
  for (int s = 0; s < sheets; ++s)
    relationship(s + 1, "worksheet", "worksheets/sheet" + std::to_string(s + 1) + ".xml");
  relationship(sheets + 1, "styles", "styles.xml");
  if (strings) relationship(sheets + 2, "sharedStrings", "sharedStrings.xml");
  x.Raw("</Relationships>");
}

void WriteWorkbook(XmlOut& x, const Book& book, const std::vector<std::u16string>& names) {
  x.Raw(kDeclaration);
  x.Raw("<workbook xmlns=\"");
  x.Raw(kMainNamespace);
  x.Raw("\" xmlns:r=\"");
  x.Raw(kRelationshipTypes);
  x.Raw("\">");
  if (!book.ReservationPassword().empty()) {
    char hash[8];
    const std::uint16_t value = PasswordHash(book.ReservationPassword());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) hash[i] = kHex[(value >> (12 - 4 * i)) & 0xF];
    x.Raw("<fileSharing userName=\"Folio\" reservationPassword=\"");
    x.Raw(std::string_view(hash, 4));
    x.Raw("\"/>");
  }
  x.Raw(book.Dates() == DateSystem::k1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>");
  x.Raw("<bookViews><workbookView/></bookViews><sheets>");
  for (size_t s = 0; s < names.size(); ++s) {
    x.Raw("<sheet name=\"");
    x.Attribute(names[s]);
    x.Raw("\" sheetId=\"");
    x.Unsigned(s + 1);
    x.Raw("\" r:id=\"rId");
    x.Unsigned(s + 1);
    x.Raw("\"/>");
  }
  x.Raw("</sheets></workbook>");
}

}  // namespace

bool WriteXlsxFile(const Book& book, const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<ZipWriter> zip = ZipWriter::Create(path, &why);
  if (!zip) {
    *error = "The .xlsx book cannot be written: " + why + ".";
    return false;
  }
  std::vector<const Sheet*> sheets;
  for (int s = 0; s < book.SheetCount(); ++s) sheets.push_back(book.SheetAt(s));
  // A book without sheets gets an empty one: the programs want one.
  std::unique_ptr<Book> placeholder;
  if (sheets.empty()) {
    placeholder = std::make_unique<Book>();
    sheets.push_back(&placeholder->AddSheet(u"Sheet1"));
  }
  std::vector<std::u16string> names;
  for (const Sheet* sheet : sheets) names.push_back(sheet->Name());
  const int count = static_cast<int>(sheets.size());
  const bool strings = book.TextCount() > 0;

  XmlOut x(*zip);
  auto part = [&](std::string_view name, auto write, std::uint64_t sizeBound = 0) {
    if (!zip->Begin(name, false, sizeBound)) return;
    write();
    x.Flush();
  };
  part("[Content_Types].xml", [&] { WriteContentTypes(x, count, strings); });
  part("_rels/.rels", [&] { WritePackageRelationships(x); });
  part("xl/workbook.xml", [&] { WriteWorkbook(x, book, names); });
  part("xl/_rels/workbook.xml.rels", [&] { WriteWorkbookRelationships(x, count, strings); });
  const StyleTable styles(book);
  SharedStrings shared(book);
  for (int s = 0; s < count; ++s) {
    SheetWriter sheet(*sheets[static_cast<size_t>(s)], styles, shared, x);
    part(SheetPart(s), [&] { sheet.Write(s == 0); }, sheet.SizeBound());
  }
  if (shared.TooLong()) {
    *error = "The .xlsx book cannot be written: a cell's text passes the limit of 32,767 characters.";
    return false;
  }
  part("xl/styles.xml", [&] { styles.Write(x); });
  if (strings) part("xl/sharedStrings.xml", [&] { shared.Write(x); }, shared.SizeBound());
  if (!zip->Close(&why)) {
    *error = "The .xlsx book cannot be written: " + why + ".";
    return false;
  }
  return true;
}

}  // namespace folio::office
