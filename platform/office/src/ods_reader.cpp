// The .ods reader: the tables of an OpenDocument spreadsheet, read as a
// stream from its content part, with the number formats its cell styles
// name (from the data styles of the styles and content parts).
//
// A cell repeated across columns or rows is placed at each place it
// covers; empty repetitions (programs end their sheets with a million
// empty rows) place nothing. Repetitions cannot make more cells than a
// book of the format holds: a cell with a value past the format's rows or
// columns refuses the book, and so do more than kMostCells cells.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "book_readers.h"
#include "core/wtext.h"
#include "ods_number_format.h"
#include "office/number_format.h"
#include "xml_stream.h"

namespace folio::office {

namespace {

constexpr size_t kMostCells = size_t{1} << 25;

long Whole(std::string_view text, long fallback) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  const std::string digits(text);
  const long value = std::strtol(digits.c_str(), &end, 10);
  return end && *end == '\0' && value > 0 ? value : fallback;
}

// "2024-01-31" or "2024-01-31T12:30:00[.5]" as a serial of the book's
// date system; false for anything else.
bool ReadDate(std::string_view text, DateSystem dates, double* serial) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  const std::string value(text);
  const int fields = std::sscanf(value.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &s);
  if (fields != 3 && fields != 6) return false;
  const int whole = static_cast<int>(s);
  if (!SerialFromDate(y, mo, d, h, mi, whole, dates, serial)) return false;
  *serial += (s - whole) / 86400;
  return true;
}

// "PT12H30M05S" (or "P1DT2H", with a sign) as a fraction of days.
bool ReadDuration(std::string_view text, double* days) {
  bool negative = false;
  if (text.starts_with('-')) negative = true, text.remove_prefix(1);
  if (!text.starts_with('P')) return false;
  double total = 0, number = 0, fraction = 0, scale = 1;
  bool inTime = false, digits = false, point = false;
  for (char c : text.substr(1)) {
    if (c >= '0' && c <= '9') {
      if (point) fraction += (scale /= 10) * (c - '0');
      else number = number * 10 + (c - '0');
      digits = true;
      continue;
    }
    if (c == '.') {
      point = true;
      continue;
    }
    const double value = number + fraction;
    if (c == 'T') inTime = true;
    else if (c == 'D' && digits) total += value;
    else if (c == 'H' && inTime && digits) total += value / 24;
    else if (c == 'M' && inTime && digits) total += value / 1440;
    else if (c == 'S' && inTime && digits) total += value / 86400;
    else return false;
    number = fraction = 0, scale = 1, digits = point = false;
  }
  *days = negative ? -total : total;
  return true;
}

class OdsReader final : public XmlStream {
 public:
  explicit OdsReader(Book& book) : m_book(book) {}

 protected:
  void Start(std::string_view name, const Attributes& a) override {
    if (m_skip > 0) {
      ++m_skip;
      return;
    }
    if (name == "annotation") {  // a comment's paragraphs are not the cell's
      if (m_inParagraph) {
        Flush();
        Gather(false);
      }
      m_skip = 1;
      return;
    }
    if (m_dataStyle) return StartDataStylePart(name, a);
    if (name == "number-style" || name == "percentage-style" || name == "currency-style" || name == "date-style" ||
        name == "time-style" || name == "text-style") {
      m_dataStyle = true;
      m_dataStyleName = std::string(a.Get("name"));
      m_pending = {};
      m_pending.family = name == "number-style"       ? OdsNumberStyle::kNumber
                         : name == "percentage-style" ? OdsNumberStyle::kPercentage
                         : name == "currency-style"   ? OdsNumberStyle::kCurrency
                         : name == "date-style"       ? OdsNumberStyle::kDate
                         : name == "time-style"       ? OdsNumberStyle::kTime
                                                      : OdsNumberStyle::kText;
      return;
    }
    if (name == "style" && a.Get("family") == "table-cell") {
      m_cellStyles[std::string(a.Get("name"))] = {std::string(a.Get("data-style-name")),
                                                  std::string(a.Get("parent-style-name"))};
      return;
    }
    if (name == "null-date") {
      if (a.Get("date-value").starts_with("1904-01-01")) m_book.SetDates(DateSystem::k1904);
      return;
    }
    if (name == "table") {
      m_sheet = &m_book.AddSheet(core::Utf8ToUtf16(a.Get("name")));
      m_row = 0;
      m_columnStyles.clear();
      return;
    }
    if (!m_sheet) return;
    if (name == "table-column") {
      const long repeat = Whole(a.Get("number-columns-repeated"), 1);
      const std::string style(a.Get("default-cell-style-name"));
      // Columns past the format's hold no cells a book keeps.
      for (long i = 0; i < repeat && m_columnStyles.size() < static_cast<size_t>(Limits().columns); ++i)
        m_columnStyles.push_back(style);
      return;
    }
    if (name == "table-row") {
      m_rowRepeat = Whole(a.Get("number-rows-repeated"), 1);
      m_rowStyle = std::string(a.Get("default-cell-style-name"));
      m_column = 0;
      m_rowCells.clear();
      return;
    }
    if (name == "table-cell" || name == "covered-table-cell") {
      m_cell = PendingCell{};
      m_cell.repeat = Whole(a.Get("number-columns-repeated"), 1);
      m_cell.style = std::string(a.Get("style-name"));
      m_cell.type = std::string(a.Get("value-type"));
      m_cell.value = std::string(a.Get(m_cell.type == "date"      ? "date-value"
                                       : m_cell.type == "time"    ? "time-value"
                                       : m_cell.type == "boolean" ? "boolean-value"
                                       : m_cell.type == "string"  ? "string-value"
                                                                  : "value"));
      m_cell.hasStringValue = m_cell.type == "string" && a.Has("string-value");
      m_cell.columns = Whole(a.Get("number-columns-spanned"), 1);
      m_cell.rows = Whole(a.Get("number-rows-spanned"), 1);
      m_inCell = true;
      return;
    }
    if (!m_inCell) return;
    if (name == "p") {
      if (m_cell.paragraphs++ > 0) m_cell.text += u'\n';
      m_inParagraph = true;
      Gather(true);
    } else if (name == "s") {
      Flush();
      m_cell.text.append(static_cast<size_t>(Whole(a.Get("c"), 1)), u' ');
    } else if (name == "tab") {
      Flush();
      m_cell.text += u'\t';
    } else if (name == "line-break") {
      Flush();
      m_cell.text += u'\n';
    }
  }

  void End(std::string_view name) override {
    if (m_skip > 0) {
      if (--m_skip == 0 && m_inParagraph) Gather(true);
      return;
    }
    if (m_dataStyle) {
      if (name == "text" || name == "currency-symbol") {
        OdsNumberPart part;
        part.kind = name == "text" ? OdsNumberPart::kText : OdsNumberPart::kCurrencySymbol;
        part.text = Gathered();
        Gather(false);
        Clear();
        if (part.kind == OdsNumberPart::kText && !m_pending.parts.empty() &&
            m_pending.parts.back().kind == OdsNumberPart::kText)
          m_pending.parts.back().text += part.text;
        else if (!part.text.empty())
          m_pending.parts.push_back(part);
      } else if (name.ends_with("-style")) {
        m_dataStyles[m_dataStyleName] = std::move(m_pending);
        m_dataStyle = false;
      }
      return;
    }
    if (name == "p" && m_inCell) {
      Flush();
      Gather(false);
      m_inParagraph = false;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      m_inCell = false;
      m_rowCells.push_back({m_column, m_cell});
      m_column += m_cell.repeat;
    } else if (name == "table-row" && m_sheet) {
      PlaceRow();
      m_row += m_rowRepeat;
    } else if (name == "table") {
      m_sheet = nullptr;
    }
  }

 private:
  struct PendingCell {
    long repeat = 1;
    std::string style;
    std::string type;
    std::string value;
    bool hasStringValue = false;
    std::u16string text;
    int paragraphs = 0;
    long columns = 1, rows = 1;
  };
  struct CellStyleEntry {
    std::string dataStyle;
    std::string parent;
  };

  FormatLimits Limits() const { return LimitsOf(m_book.Format()); }

  void Flush() {
    m_cell.text += core::Utf8ToUtf16(Gathered());
    Clear();
  }

  void StartDataStylePart(std::string_view name, const Attributes& a) {
    OdsNumberPart part;
    part.longForm = a.Get("style") == "long";
    if (name == "text" || name == "currency-symbol") {
      Clear();
      Gather(true);
      return;
    }
    if (name == "number" || name == "scientific-number") {
      part.kind = name == "number" ? OdsNumberPart::kNumber : OdsNumberPart::kScientific;
      part.decimals = static_cast<int>(Whole(a.Get("decimal-places"), 0));
      part.integerDigits = a.Has("min-integer-digits") ? static_cast<int>(std::atoi(std::string(a.Get("min-integer-digits")).c_str())) : 1;
      part.grouping = a.Get("grouping") == "true";
      part.exponentDigits = static_cast<int>(Whole(a.Get("min-exponent-digits"), 2));
    } else if (name == "text-content") {
      part.kind = OdsNumberPart::kTextContent;
    } else if (name == "year") {
      part.kind = OdsNumberPart::kYear;
    } else if (name == "month") {
      part.kind = a.Get("textual") == "true" ? OdsNumberPart::kMonthName : OdsNumberPart::kMonth;
    } else if (name == "day") {
      part.kind = OdsNumberPart::kDay;
    } else if (name == "day-of-week") {
      part.kind = OdsNumberPart::kDayOfWeek;
    } else if (name == "hours") {
      part.kind = OdsNumberPart::kHours;
    } else if (name == "minutes") {
      part.kind = OdsNumberPart::kMinutes;
    } else if (name == "seconds") {
      part.kind = OdsNumberPart::kSeconds;
    } else if (name == "am-pm") {
      part.kind = OdsNumberPart::kAmPm;
    } else {
      return;  // fractions, eras, quarters, weeks: not kept
    }
    m_pending.parts.push_back(part);
  }

  // The book style of a cell style (through its parents); 0 for General.
  std::uint32_t BookStyle(const std::string& cellStyle) {
    auto known = m_bookStyles.find(cellStyle);
    if (known != m_bookStyles.end()) return known->second;
    std::string name = cellStyle;
    std::u16string code = u"General";
    for (int depth = 0; depth < 16 && !name.empty(); ++depth) {
      auto found = m_cellStyles.find(name);
      if (found == m_cellStyles.end()) break;
      if (!found->second.dataStyle.empty()) {
        auto data = m_dataStyles.find(found->second.dataStyle);
        if (data != m_dataStyles.end()) code = FormatCodeOf(data->second);
        break;
      }
      name = found->second.parent;
    }
    const std::uint32_t style = code == u"General" ? 0 : m_book.AddStyle(CellStyle::Numbers(code));
    m_bookStyles[cellStyle] = style;
    return style;
  }

  void PlaceRow() {
    for (const auto& [first, cell] : m_rowCells) {
      if (cell.rows > 1 || cell.columns > 1) {
        // A span keeps its first cell's place; one past the sheet is cut.
        const FormatLimits limits = Limits();
        if (first < limits.columns && m_row < limits.rows)
          m_sheet->AddMerge({static_cast<int>(m_row),
                             static_cast<int>(std::min<long>(m_row + cell.rows - 1, limits.rows - 1)),
                             static_cast<int>(first),
                             static_cast<int>(std::min<long>(first + cell.columns - 1, limits.columns - 1))});
      }
      if (cell.type.empty() && cell.text.empty()) continue;
      // Every copy must fit, before any is made.
      const FormatLimits limits = Limits();
      if (m_row + m_rowRepeat > limits.rows || first + cell.repeat > limits.columns) {
        Fail("a cell lies past row " + std::to_string(limits.rows) + " or column " + std::to_string(limits.columns));
        return;
      }
      m_cells += static_cast<size_t>(m_rowRepeat) * static_cast<size_t>(cell.repeat);
      if (m_cells > kMostCells) {
        Fail("it repeats more cells than a book holds");
        return;
      }
      for (long r = 0; r < m_rowRepeat; ++r)
        for (long c = 0; c < cell.repeat; ++c) {
          // A cell without a style of its own takes its row's, else its
          // column's.
          const long column = first + c;
          const std::string& name = !cell.style.empty() ? cell.style
                                    : !m_rowStyle.empty() || column >= static_cast<long>(m_columnStyles.size())
                                        ? m_rowStyle
                                        : m_columnStyles[static_cast<size_t>(column)];
          Place(m_row + r, column, cell, BookStyle(name));
        }
    }
  }

  void Place(long row, long column, const PendingCell& cell, std::uint32_t style) {
    const int r = static_cast<int>(row), c = static_cast<int>(column);
    double number = 0;
    if (cell.type == "float" || cell.type == "percentage" || cell.type == "currency") {
      char* end = nullptr;
      number = std::strtod(cell.value.c_str(), &end);
      if (cell.value.empty() || !end || *end) return Text(r, c, cell, style);
      m_sheet->SetNumber(r, c, number, style);
    } else if (cell.type == "date") {
      if (!ReadDate(cell.value, m_book.Dates(), &number)) return Text(r, c, cell, style);
      // A date without a date format of its own shows as a date all the same.
      if (!IsDateFormat(m_book.Style(style).numberFormat))
        style = m_book.AddStyle(CellStyle::Numbers(cell.value.find('T') == std::string::npos ? u"yyyy-mm-dd"
                                                                                             : u"yyyy-mm-dd hh:mm:ss"));
      m_sheet->SetNumber(r, c, number, style);
    } else if (cell.type == "time") {
      if (!ReadDuration(cell.value, &number)) return Text(r, c, cell, style);
      if (!IsDateFormat(m_book.Style(style).numberFormat)) style = m_book.AddStyle(CellStyle::Numbers(u"hh:mm:ss"));
      m_sheet->SetNumber(r, c, number, style);
    } else if (cell.type == "boolean") {
      m_sheet->SetBoolean(r, c, cell.value == "true", style);
    } else {
      return Text(r, c, cell, style);
    }
  }

  void Text(int row, int column, const PendingCell& cell, std::uint32_t style) {
    m_sheet->SetText(row, column, cell.hasStringValue ? core::Utf8ToUtf16(cell.value) : cell.text, style);
  }

  Book& m_book;
  Sheet* m_sheet = nullptr;
  int m_skip = 0;
  // Data styles and cell styles, by name.
  bool m_dataStyle = false;
  std::string m_dataStyleName;
  OdsNumberStyle m_pending;
  std::map<std::string, OdsNumberStyle> m_dataStyles;
  std::map<std::string, CellStyleEntry> m_cellStyles;
  std::map<std::string, std::uint32_t> m_bookStyles;
  // The table being read.
  std::vector<std::string> m_columnStyles;
  std::string m_rowStyle;
  long m_row = 0, m_rowRepeat = 1, m_column = 0;
  std::vector<std::pair<long, PendingCell>> m_rowCells;
  PendingCell m_cell;
  bool m_inCell = false, m_inParagraph = false;
  size_t m_cells = 0;
};

}  // namespace

std::unique_ptr<Book> ReadOdsPackage(const ZipPackage& package, std::string* error) {
  auto book = std::make_unique<Book>(BookFormat::kOds);
  OdsReader reader(*book);
  std::string why;
  if ((package.Has("styles.xml") && !reader.ReadPart(package, "styles.xml", &why)) ||
      !reader.ReadPart(package, "content.xml", &why)) {
    *error = "The .ods book cannot be read: " + why + ".";
    return nullptr;
  }
  return book;
}

}  // namespace folio::office
