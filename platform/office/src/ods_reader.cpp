// The .ods reader: the tables of an OpenDocument spreadsheet, read as a
// stream from its content part, with the number formats its cell styles
// name (from the data styles of the styles and content parts).
//
// A cell repeated across columns or rows is placed at each place it
// covers; empty repetitions (programs end their sheets with a million
// empty rows) place nothing. Repetitions cannot make more cells than a
// book of the format holds: a cell with a value past the format's rows or
// columns refuses the book, and so do more than kMostCells cells. Every
// count is bounded before anything is made of it: the places counted run
// no further than just past the sheet, runs of blanks make no text longer
// than a cell holds, and digits of number styles no longer format than a
// format holds.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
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
// The most digits a number style may ask for: a format code holds at
// most 255 characters.
constexpr long kMostStyleDigits = 255;
// The most characters runs of blanks (<text:s text:c="N"/>) make in a
// book: a few bytes of the file may ask for thousands of them.
constexpr size_t kMostBlanks = size_t{1} << 24;
// Counts from the file are taken up to this: a sheet ends long before it,
// so a larger count means no more than it does.
constexpr long kMostCount = long{1} << 30;

// A positive whole number of an attribute, at most kMostCount; `fallback`
// when there is none or it is no positive number.
long Whole(std::string_view text, long fallback) {
  if (text.empty()) return fallback;
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return fallback;
  if (ec == std::errc::result_out_of_range) return text.front() == '-' ? fallback : kMostCount;
  return ec == std::errc() && value > 0 ? std::min(value, kMostCount) : fallback;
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
      const size_t blanks = static_cast<size_t>(Whole(a.Get("c"), 1));
      if (blanks > kMaxCellText || m_cell.text.size() > kMaxCellText - blanks)
        return Fail("a cell's text runs past " + std::to_string(kMaxCellText) + " characters");
      if ((m_blanks += blanks) > kMostBlanks) return Fail("its runs of blanks make more text than a book holds");
      m_cell.text.append(blanks, u' ');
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
      // Past the sheet's last column every place is the same: just past it.
      m_column = std::min<long>(m_column + m_cell.repeat, Limits().columns);
    } else if (name == "table-row" && m_sheet) {
      PlaceRow();
      m_row = std::min<long>(m_row + m_rowRepeat, Limits().rows);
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
    std::optional<std::uint32_t> bookText;  // once placed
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
      const long decimals = Whole(a.Get("decimal-places"), 0);
      const long integerDigits = a.Has("min-integer-digits") ? Whole(a.Get("min-integer-digits"), 0) : 1;
      const long exponentDigits = Whole(a.Get("min-exponent-digits"), 2);
      if (decimals > kMostStyleDigits || integerDigits > kMostStyleDigits || exponentDigits > kMostStyleDigits)
        return Fail("a number style asks for more digits than a number format holds");
      part.decimals = static_cast<int>(decimals);
      part.integerDigits = static_cast<int>(integerDigits);
      part.grouping = a.Get("grouping") == "true";
      part.exponentDigits = static_cast<int>(exponentDigits);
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
    for (auto& [first, cell] : m_rowCells) {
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
      // The cell of each column once (its style may be its column's), then
      // its copies down the rows, in the order the sheet keeps them.
      m_made.clear();
      for (long c = 0; c < cell.repeat; ++c) {
        // A cell without a style of its own takes its row's, else its
        // column's.
        const long column = first + c;
        const std::string& name = !cell.style.empty() ? cell.style
                                  : !m_rowStyle.empty() || column >= static_cast<long>(m_columnStyles.size())
                                      ? m_rowStyle
                                      : m_columnStyles[static_cast<size_t>(column)];
        const std::uint32_t style = BookStyle(name);
        m_made.push_back(!m_made.empty() && m_made.back().first == style ? m_made.back()
                                                                          : std::pair{style, Made(cell, style)});
      }
      for (long r = 0; r < m_rowRepeat; ++r)
        for (long c = 0; c < cell.repeat; ++c)
          m_sheet->Put(static_cast<int>(m_row + r), static_cast<int>(first + c), m_made[static_cast<size_t>(c)].second);
    }
  }

  // The cell a pending cell makes under a style. A number that is none
  // (NaN, an infinity) leaves the cell empty; a value that does not read
  // as its type is kept as its text.
  Cell Made(PendingCell& cell, std::uint32_t style) {
    Cell made;
    made.style = style;
    double number = 0;
    if (cell.type == "float" || cell.type == "percentage" || cell.type == "currency") {
      char* end = nullptr;
      number = std::strtod(cell.value.c_str(), &end);
      if (cell.value.empty() || !end || *end) return Text(cell, style);
    } else if (cell.type == "date") {
      if (!ReadDate(cell.value, m_book.Dates(), &number)) return Text(cell, style);
      // A date without a date format of its own shows as a date all the same.
      if (!IsDateFormat(m_book.Style(style).numberFormat))
        made.style = m_book.AddStyle(CellStyle::Numbers(cell.value.find('T') == std::string::npos ? u"yyyy-mm-dd"
                                                                                                  : u"yyyy-mm-dd hh:mm:ss"));
    } else if (cell.type == "time") {
      if (!ReadDuration(cell.value, &number)) return Text(cell, style);
      if (!IsDateFormat(m_book.Style(style).numberFormat)) made.style = m_book.AddStyle(CellStyle::Numbers(u"hh:mm:ss"));
    } else if (cell.type == "boolean") {
      made.type = CellType::kBoolean;
      made.number = cell.value == "true" ? 1 : 0;
      return made;
    } else {
      return Text(cell, style);
    }
    if (std::isfinite(number)) {
      made.type = CellType::kNumber;
      made.number = number;
    }
    return made;
  }

  // A text cell; the text is kept in the book once, however many copies.
  Cell Text(PendingCell& cell, std::uint32_t style) {
    if (!cell.bookText)
      cell.bookText = m_book.AddText(cell.hasStringValue ? core::Utf8ToUtf16(cell.value) : cell.text);
    Cell made;
    made.type = CellType::kText;
    made.style = style;
    made.text = *cell.bookText;
    return made;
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
  std::vector<std::pair<std::uint32_t, Cell>> m_made;  // a pending cell's cells by column, with their styles
  PendingCell m_cell;
  bool m_inCell = false, m_inParagraph = false;
  size_t m_cells = 0;
  size_t m_blanks = 0;  // made by runs of blanks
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
