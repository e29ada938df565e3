// The .xlsx reader: the package's relationships lead from the package to
// the workbook and from the workbook to its sheets, shared strings and
// styles; each part is read as a stream of elements into the book.
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "book_readers.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "office/cell_reference.h"
#include "office/number_format.h"
#include "xml_stream.h"

namespace folio::office {

namespace {

// ---- Part names --------------------------------------------------------------

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && core::HexDigitValue(text[i + 1]) >= 0 &&
        core::HexDigitValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(core::HexDigitValue(text[i + 1]) * 16 + core::HexDigitValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The part a relationship's target names: absolute targets start at the
// package's root, relative ones at the folder of the part that holds the
// relationship; "." and ".." segments are resolved. Empty when the target
// climbs out of the package.
std::string ResolvePart(std::string_view source, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    path = std::string(target.substr(1));
  } else {
    const size_t slash = source.rfind('/');
    path = (slash == std::string_view::npos ? std::string() : std::string(source.substr(0, slash + 1))) +
           std::string(target);
  }
  path = PercentDecoded(path);
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (segments.empty()) return {};
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& s : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += s;
  }
  return resolved;
}

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelationshipsPart(std::string_view part) {
  const size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

bool TypeIs(std::string_view type, std::string_view last) {
  return type.size() > last.size() && type.substr(type.size() - last.size()) == last &&
         type[type.size() - last.size() - 1] == '/';
}

// ---- Values --------------------------------------------------------------------

// A number as XML writes it; NaN and the infinities read as what they are,
// which the caller decides on.
bool ParseNumber(std::string_view text, double* value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseIndex(std::string_view text, std::uint32_t* value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

int ParseDigits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    if (value > (std::numeric_limits<int>::max() - 9) / 10) return -1;  // no number a sheet uses
    value = value * 10 + (c - '0');
  }
  return text.empty() ? -1 : value;
}

bool IsTrue(std::string_view text) { return text == "1" || text == "true"; }

// Texts of cells: UTF-8, with "_xHHHH_" standing for a character XML cannot
// carry (and "_x005F_" for an underscore that would otherwise start one).
std::u16string CellText(std::string_view utf8) {
  std::u16string text = core::Utf8ToUtf16(utf8);
  if (text.find(u"_x") == std::u16string::npos) return text;
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      int value = 0;
      bool ok = true;
      for (size_t k = 2; k < 6; ++k) {
        const int h = core::HexDigitValue(text[i + k]);
        if (h < 0) {
          ok = false;
          break;
        }
        value = value * 16 + h;
      }
      if (ok) {
        out.push_back(static_cast<char16_t>(value));
        i += 6;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The date cells of strict books, in ISO 8601 as a serial: a day
// ("2010-03-01"), a day and a time ("2010-03-01T12:30:00", seconds and
// their fraction optional, "Z" allowed), or a time alone ("10:10:10"),
// which is the fraction of a day it is.
bool ParseIsoDate(std::string_view text, DateSystem dates, double* serial) {
  size_t at = 0;
  // Digits of a fixed width after a separator (none for the first field).
  auto field = [&](size_t width, char separator, int* value) {
    if (separator) {
      if (at >= text.size() || text[at] != separator) return false;
      ++at;
    }
    if (text.size() - at < width) return false;
    *value = ParseDigits(text.substr(at, width));
    at += width;
    return *value >= 0;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const bool hasDay = text.size() > 4 && text[4] == '-';
  if (hasDay && !(field(4, 0, &year) && field(2, '-', &month) && field(2, '-', &day))) return false;
  double fraction = 0;
  if (at < text.size()) {
    if (hasDay || text[at] == 'T') {
      if (text[at] != 'T') return false;
      ++at;
    }
    if (!field(2, 0, &hour) || !field(2, ':', &minute)) return false;
    if (at < text.size() && text[at] == ':' && !field(2, ':', &second)) return false;
    if (at < text.size() && text[at] == '.') {
      const size_t start = at;
      for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {}
      if (at == start + 1 || !ParseNumber(text.substr(start, at - start), &fraction)) return false;
    }
    if (at < text.size() && text[at] == 'Z') ++at;
    if (at != text.size()) return false;
  } else if (!hasDay) {
    return false;
  }
  if (!hasDay) {
    if (hour > 23 || minute > 59 || second > 59) return false;
    *serial = ((hour * 60 + minute) * 60 + second + fraction) / 86400;
    return true;
  }
  if (!SerialFromDate(year, month, day, hour, minute, second, dates, serial)) return false;
  *serial += fraction / 86400;
  return true;
}

// ---- Parts -----------------------------------------------------------------------

struct Relationship {
  std::string type;
  std::string part;  // resolved; empty for an external target
};

class RelationshipsReader final : public XmlStream {
 public:
  explicit RelationshipsReader(std::string source) : m_source(std::move(source)) {}
  std::map<std::string, Relationship> relationships;

 protected:
  void Start(std::string_view name, const Attributes& a) override {
    if (name != "Relationship") return;
    Relationship r;
    r.type = std::string(a.Get("Type"));
    if (a.Get("TargetMode") != "External") r.part = ResolvePart(m_source, a.Get("Target"));
    relationships.emplace(std::string(a.Get("Id")), std::move(r));
  }
  void End(std::string_view) override {}

 private:
  std::string m_source;
};

bool ReadRelationships(const ZipPackage& package, std::string_view part,
                       std::map<std::string, Relationship>* relationships, std::string* error) {
  const std::string rels = RelationshipsPart(part);
  if (!package.Has(rels)) return true;  // a part without relationships
  RelationshipsReader reader{std::string(part)};
  if (!reader.ReadPart(package, rels, error)) return false;
  *relationships = std::move(reader.relationships);
  return true;
}

class WorkbookReader final : public XmlStream {
 public:
  struct SheetEntry {
    std::u16string name;
    std::string relationship;
  };
  std::vector<SheetEntry> sheets;
  bool date1904 = false;

 protected:
  void Start(std::string_view name, const Attributes& a) override {
    if (name == "sheet") {
      sheets.push_back({core::Utf8ToUtf16(a.Get("name")), std::string(a.Get("id"))});
    } else if (name == "workbookPr" && a.Has("date1904")) {
      // The date system is read where the book states it: an extension's
      // workbookPr of the same local name (x15:workbookPr, which recent
      // saves write after it) says nothing of it.
      date1904 = IsTrue(a.Get("date1904"));
    }
  }
  void End(std::string_view) override {}
};

class SharedStringsReader final : public XmlStream {
 public:
  explicit SharedStringsReader(Book& book) : m_book(book) {}
  std::vector<std::uint32_t> strings;  // book text of each shared string

 protected:
  void Start(std::string_view name, const Attributes&) override {
    if (name == "si") {
      Clear();
      m_inItem = true;
    } else if (name == "rPh") {
      m_phonetic = true;  // a reading guide, not part of the text
    } else if (name == "t" && m_inItem && !m_phonetic) {
      Gather(true);
    }
  }
  void End(std::string_view name) override {
    if (name == "t") {
      Gather(false);
    } else if (name == "rPh") {
      m_phonetic = false;
    } else if (name == "si") {
      strings.push_back(m_book.AddText(CellText(Gathered())));
      m_inItem = false;
    }
  }

 private:
  Book& m_book;
  bool m_inItem = false;
  bool m_phonetic = false;
};

class StylesReader final : public XmlStream {
 public:
  explicit StylesReader(Book& book) : m_book(book) {}
  std::vector<std::uint32_t> styles;  // book style of each cell format (xf)

 protected:
  void Start(std::string_view name, const Attributes& a) override {
    if (name == "numFmt") {
      const int id = ParseDigits(a.Get("numFmtId"));
      if (id >= 0) m_formats[id] = core::Utf8ToUtf16(a.Get("formatCode"));
    } else if (name == "cellXfs") {
      m_inCellFormats = true;
    } else if (name == "xf" && m_inCellFormats) {
      CellStyle style;
      const int id = ParseDigits(a.Get("numFmtId"));
      if (auto custom = m_formats.find(id); custom != m_formats.end()) {
        style.numberFormat = custom->second;
      } else if (std::u16string_view builtIn = BuiltInNumberFormat(id); !builtIn.empty()) {
        style.numberFormat = std::u16string(builtIn);
      }
      styles.push_back(m_book.AddStyle(style));
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") m_inCellFormats = false;
  }

 private:
  Book& m_book;
  std::map<int, std::u16string> m_formats;
  bool m_inCellFormats = false;
};

class WorksheetReader final : public XmlStream {
 public:
  WorksheetReader(Sheet& sheet, const std::vector<std::uint32_t>& strings, const std::vector<std::uint32_t>& styles)
      : m_sheet(sheet), m_book(sheet.Owner()), m_strings(strings), m_styles(styles) {}

 protected:
  void Start(std::string_view name, const Attributes& a) override {
    if (name == "c") {
      StartCell(a);
    } else if (name == "v") {
      if (m_inCell) StartValue(&m_value);
    } else if (name == "f") {
      if (m_inCell) {
        StartValue(&m_formula);
        m_hasFormula = true;
      }
    } else if (name == "t") {
      if (m_inInline && !m_phonetic) StartValue(&m_inline);
    } else if (name == "is") {
      if (m_inCell) m_inInline = true;
    } else if (name == "row") {
      StartRow(a);
    } else if (name == "rPh") {
      m_phonetic = true;
    }
  }

  void End(std::string_view name) override {
    if (name == "c") {
      EndCell();
    } else if (name == "v" || name == "f" || name == "t") {
      if (m_gatherTo) {
        *m_gatherTo += Gathered();
        m_gatherTo = nullptr;
        Gather(false);
      }
    } else if (name == "is") {
      m_inInline = false;
    } else if (name == "rPh") {
      m_phonetic = false;
    }
  }

 private:
  void StartValue(std::string* target) {
    Clear();
    Gather(true);
    m_gatherTo = target;
  }

  void StartRow(const Attributes& a) {
    std::string_view r = a.Get("r");
    if (r.empty()) {
      ++m_row;
    } else {
      const int row = ParseDigits(r);
      if (row < 1 || row > LimitsOf(BookFormat::kXlsx).rows) return Fail("row " + std::string(r) + " is out of range");
      m_row = row - 1;
    }
    m_column = -1;
  }

  void StartCell(const Attributes& a) {
    std::string_view r = a.Get("r");
    if (r.empty()) {
      if (m_row < 0) m_row = 0;
      ++m_column;
      if (m_column >= LimitsOf(BookFormat::kXlsx).columns) return Fail("a row holds more than 16384 cells");
    } else {
      CellPosition position;
      if (!ParseCellReference(r, &position)) return Fail("the cell reference " + std::string(r) + " is not valid");
      m_row = position.row;
      m_column = position.column;
    }
    m_type = a.Get("t");
    m_style = 0;
    if (std::string_view s = a.Get("s"); !s.empty()) {
      std::uint32_t xf = 0;
      if (ParseIndex(s, &xf) && xf < m_styles.size()) m_style = m_styles[xf];
    }
    m_inCell = true;
    m_hasFormula = false;
    m_value.clear();
    m_formula.clear();
    m_inline.clear();
  }

  void EndCell() {
    m_inCell = false;
    Cell cell;
    cell.style = m_style;
    if (m_type == "s") {
      // A text cell without its index holds nothing; one naming a text the
      // table lacks tells that the table is not the book's.
      std::uint32_t index = 0;
      if (!m_value.empty()) {
        if (!ParseIndex(m_value, &index) || index >= m_strings.size())
          return Fail("a cell names shared string " + m_value + ", which the book does not hold");
        cell.type = CellType::kText;
        cell.text = m_strings[index];
      }
    } else if (m_type == "inlineStr") {
      cell.type = CellType::kText;
      cell.text = m_book.AddText(CellText(m_inline));
    } else if (m_type == "str") {
      cell.type = CellType::kText;
      cell.text = m_book.AddText(CellText(m_value));
    } else if (m_type == "b") {
      if (!m_value.empty()) {
        cell.type = CellType::kBoolean;
        cell.number = IsTrue(m_value) ? 1 : 0;
      }
    } else if (m_type == "e") {
      cell.type = CellType::kError;
      cell.text = m_book.AddText(core::Utf8ToUtf16(m_value));
    } else if (m_type == "d") {
      // A date that is none is kept as the text it is.
      if (!m_value.empty()) Value(ParseIsoDate(m_value, m_book.Dates(), &cell.number), &cell);
    } else if (!m_value.empty()) {
      Value(ParseNumber(m_value, &cell.number), &cell);
    }
    // Cells that hold nothing but a format are not kept.
    if (cell.type == CellType::kEmpty && !m_hasFormula) return;
    m_sheet.Put(m_row, m_column, cell);
    if (m_hasFormula) m_sheet.SetFormula(m_row, m_column, CellText(m_formula));
  }

  // A number cell's value: the number read, or when it is none the cell's
  // text as it stands; NaN and the infinities leave the cell empty.
  void Value(bool number, Cell* cell) {
    if (number) {
      if (std::isfinite(cell->number)) cell->type = CellType::kNumber;
    } else {
      cell->type = CellType::kText;
      cell->text = m_book.AddText(CellText(m_value));
    }
  }

  Sheet& m_sheet;
  Book& m_book;
  const std::vector<std::uint32_t>& m_strings;
  const std::vector<std::uint32_t>& m_styles;
  int m_row = -1;
  int m_column = -1;
  bool m_inCell = false;
  bool m_inInline = false;
  bool m_phonetic = false;
  bool m_hasFormula = false;
  std::string m_type;
  std::uint32_t m_style = 0;
  std::string m_value;
  std::string m_formula;
  std::string m_inline;
  std::string* m_gatherTo = nullptr;
};

}  // namespace

std::unique_ptr<Book> ReadXlsxPackage(const ZipPackage& package, std::string* error) {
  auto failed = [&](std::string why) {
    *error = "The .xlsx book cannot be read: " + why + ".";
    return nullptr;
  };
  std::string why;
  std::map<std::string, Relationship> root;
  if (!ReadRelationships(package, "", &root, &why)) return failed(why);
  std::string workbookPart;
  for (const auto& [id, r] : root)
    if (TypeIs(r.type, "officeDocument") && !r.part.empty()) workbookPart = r.part;
  if (workbookPart.empty()) {
    if (!package.Has("xl/workbook.xml")) return failed("it holds no workbook");
    workbookPart = "xl/workbook.xml";
  }

  auto book = std::make_unique<Book>(BookFormat::kXlsx);
  WorkbookReader workbook;
  if (!workbook.ReadPart(package, workbookPart, &why)) return failed(why);
  book->SetDates(workbook.date1904 ? DateSystem::k1904 : DateSystem::k1900);

  std::map<std::string, Relationship> parts;
  if (!ReadRelationships(package, workbookPart, &parts, &why)) return failed(why);
  std::vector<std::uint32_t> strings;
  std::vector<std::uint32_t> styles;
  for (const auto& [id, r] : parts) {
    // A table of texts or of styles the workbook names but the package
    // lacks is an empty one: the styles' defaults apply, and a cell that
    // names a text then fails as one naming a text the book does not hold.
    if (r.part.empty() || !package.Has(r.part)) continue;
    if (TypeIs(r.type, "sharedStrings")) {
      SharedStringsReader reader(*book);
      if (!reader.ReadPart(package, r.part, &why)) return failed(why);
      strings = std::move(reader.strings);
    } else if (TypeIs(r.type, "styles")) {
      StylesReader reader(*book);
      if (!reader.ReadPart(package, r.part, &why)) return failed(why);
      styles = std::move(reader.styles);
    }
  }

  // A sheet the workbook lists without its part (no relationship, or one
  // to a part the package lacks) is left out and the others read, as the
  // spreadsheet programs do; a book left with none is refused for it.
  std::string missing;
  for (const WorkbookReader::SheetEntry& entry : workbook.sheets) {
    auto found = parts.find(entry.relationship);
    if (found == parts.end() || found->second.part.empty()) {
      if (missing.empty()) missing = "the sheet " + core::Utf16ToUtf8(entry.name) + " has no part";
      continue;
    }
    if (!TypeIs(found->second.type, "worksheet")) continue;  // chart and dialog sheets
    if (!package.Has(found->second.part)) {
      if (missing.empty()) missing = "the part " + found->second.part + " is missing";
      continue;
    }
    Sheet& sheet = book->AddSheet(entry.name);
    WorksheetReader reader(sheet, strings, styles);
    if (!reader.ReadPart(package, found->second.part, &why)) return failed(why);
  }
  if (book->SheetCount() == 0 && !missing.empty()) return failed(missing);
  return book;
}

}  // namespace folio::office
