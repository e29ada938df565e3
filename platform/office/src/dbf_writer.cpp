// dBASE files from a sheet, as the spreadsheet program saves them: the used
// range's first row names the fields, the rows below are the records.
//
// A field's type comes from its column's cells below the first row: numbers
// that no date format shows give N (width and decimals wide enough for
// every value as its format shows its decimals), numbers under date formats
// D (not in dBASE II, which has no dates), booleans L, anything else (or a
// mix) C with the cells' shown texts, up to 254 bytes. Texts are written in
// the code page given; dBASE IV files name it in their language driver byte.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "book_writers.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "office/book_writer.h"
#include "office/display_text.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

struct DbfLimits {
  int fields;
  int recordLength;
  int numberWidth;
  long long records;
};

DbfLimits LimitsOf(DbfLevel level) {
  switch (level) {
    case DbfLevel::kDbase2: return {32, 1000, 19, 65535};
    case DbfLevel::kDbase3: return {128, 4000, 19, 1000000000};
    case DbfLevel::kDbase4: break;
  }
  return {255, 4000, 20, 1000000000};
}

struct Field {
  std::string name;
  char type = 'C';
  int length = 1;
  int decimals = 0;
};

// The language driver byte of a code page (0: none named).
std::uint8_t LanguageDriver(std::uint32_t codePage) {
  switch (codePage) {
    case 437: return 0x01;
    case 850: return 0x02;
    case 1252: return 0x03;
    case 932: return 0x13;
    case 950: return 0x78;
    case 949: return 0x79;
    case 936: return 0x7A;
    case 874: return 0x7C;
    case 1255: return 0x7D;
    case 1256: return 0x7E;
    case 1250: return 0xC8;
    case 1251: return 0xC9;
    case 1254: return 0xCA;
    case 1253: return 0xCB;
    case 1257: return 0xCC;
    default: return 0;
  }
}

// The bytes of a text in the code page, cut to at most `limit` bytes at a
// character's end.
std::string Bytes(std::u16string_view text, std::uint32_t codePage, size_t limit) {
  std::string bytes = core::ToNarrow(text, codePage);
  while (bytes.size() > limit && !text.empty()) {
    text.remove_suffix(text.size() >= 2 && (text.back() & 0xFC00) == 0xDC00 ? 2 : 1);
    bytes = core::ToNarrow(text, codePage);
  }
  return bytes;
}

// The decimals a number format shows: the digit places after the first
// section's point (two more for a percentage); -1 for General.
int FormatDecimals(std::u16string_view format) {
  if (IsGeneralFormat(format)) return -1;
  int places = 0;
  bool afterPoint = false, percent = false, quoted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (quoted) {
      quoted = c != u'"';
      continue;
    }
    if (c == u';') break;
    if (c == u'"') quoted = true;
    else if (c == u'\\' || c == u'_' || c == u'*') ++i;
    else if (c == u'.') afterPoint = true;
    else if (c == u'%') percent = true;
    else if (afterPoint && (c == u'0' || c == u'#' || c == u'?')) ++places;
  }
  return std::min(places + (percent ? 2 : 0), 15);
}

// The decimals General shows for a value (15 significant digits).
int ValueDecimals(double value) {
  char text[64];
  for (int places = 0; places < 15; ++places) {
    std::snprintf(text, sizeof text, "%.*f", places, value);
    if (std::strtod(text, nullptr) == value) return places;
    if (std::fabs(value) >= 1e15) return 0;
  }
  return 15;
}

std::string NumberText(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // No negative zero.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// The field of one column: its name from the first row, its type and size
// from the cells below.
Field ColumnField(const Sheet& sheet, int column, int firstRow, DbfLevel level, std::uint32_t codePage) {
  const Book& book = sheet.Owner();
  const DbfLimits limits = LimitsOf(level);
  Field field;
  bool any = false, numbers = true, dates = level != DbfLevel::kDbase2, booleans = true;
  int decimals = 0;
  for (int row = firstRow + 1; row < sheet.RowCount(); ++row) {
    const Cell* cell = sheet.Find(row, column);
    if (!cell || cell->type == CellType::kEmpty) continue;
    any = true;
    if (cell->type == CellType::kNumber) {
      booleans = false;
      const std::u16string& format = book.Style(cell->style).numberFormat;
      if (IsDateFormat(format)) {
        numbers = false;
      } else {
        dates = false;
        const int shown = FormatDecimals(format);
        decimals = std::max(decimals, shown >= 0 ? shown : ValueDecimals(cell->number));
      }
    } else {
      numbers = dates = false;
      if (cell->type != CellType::kBoolean) booleans = false;
    }
  }
  if (!any) return field;  // C of one byte
  if (numbers) {
    int width = 1;
    for (int row = firstRow + 1; row < sheet.RowCount(); ++row)
      if (const Cell* cell = sheet.Find(row, column); cell && cell->type == CellType::kNumber)
        width = std::max<int>(width, static_cast<int>(NumberText(cell->number, decimals).size()));
    if (width <= limits.numberWidth) {
      field.type = 'N';
      field.length = width;
      field.decimals = decimals;
      return field;
    }
  } else if (dates) {
    field.type = 'D';
    field.length = 8;
    return field;
  } else if (booleans) {
    field.type = 'L';
    field.length = 1;
    return field;
  }
  int width = 1;
  for (int row = firstRow + 1; row < sheet.RowCount(); ++row)
    if (const Cell* cell = sheet.Find(row, column); cell && cell->type != CellType::kEmpty)
      width = std::max<int>(width, static_cast<int>(Bytes(DisplayText(book, cell), codePage, 254).size()));
  field.length = width;
  return field;
}

// Field names: the first row's texts in capitals, at most 10 bytes; an
// empty one is named after its column; a repeated one gets "_2", "_3", ...
// in place of its last characters.
void NameFields(const Sheet& sheet, int firstRow, int firstColumn, std::uint32_t codePage, std::vector<Field>* fields) {
  std::set<std::string> taken;
  for (size_t k = 0; k < fields->size(); ++k) {
    const int column = firstColumn + static_cast<int>(k);
    std::u16string text = DisplayText(sheet.Owner(), sheet.Find(firstRow, column));
    for (char16_t& c : text)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    std::string name = Bytes(text, codePage, 10);
    if (name.empty()) name = "FIELD" + std::to_string(k + 1);
    for (int n = 2; taken.count(name); ++n) {
      const std::string suffix = "_" + std::to_string(n);
      name = Bytes(text, codePage, 10 - suffix.size()) + suffix;
    }
    taken.insert(name);
    (*fields)[k].name = name;
  }
}

void PutLe(std::string& out, size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where a level's header keeps its field descriptors: the first one's
// offset, their size, and the offsets of the length and decimals bytes in
// one (the name is at 0, the type at 11).
struct DescriptorLayout {
  size_t first, size, length, decimals;
};

// The descriptors, then the mark that ends them.
void PutFieldDescriptors(std::string& out, const std::vector<Field>& fields, const DescriptorLayout& layout) {
  size_t at = layout.first;
  for (const Field& f : fields) {
    out.replace(at, f.name.size(), f.name);
    out[at + 11] = f.type;
    out[at + layout.length] = static_cast<char>(f.length);
    out[at + layout.decimals] = static_cast<char>(f.decimals);
    at += layout.size;
  }
  out[at] = 0x0D;
}

std::string FieldValue(const Book& book, const Cell* cell, const Field& field, std::uint32_t codePage) {
  const size_t length = static_cast<size_t>(field.length);
  const bool empty = !cell || cell->type == CellType::kEmpty;
  std::string text;
  switch (field.type) {
    case 'N':
      if (!empty) text = NumberText(cell->number, field.decimals);
      return std::string(length - std::min(length, text.size()), ' ') + text;
    case 'D':
      if (!empty) text = core::ToNarrow(FormatNumber(std::floor(cell->number), u"yyyymmdd", book.Dates()), 1252);
      break;
    case 'L':
      text = empty ? "?" : cell->number != 0 ? "T" : "F";
      break;
    default:
      if (!empty) text = Bytes(DisplayText(book, cell), codePage, length);
      break;
  }
  text.resize(length, ' ');
  return text;
}

}  // namespace

bool WriteDbfFile(const Sheet& sheet, DbfLevel level, std::uint32_t codePage, const std::string& path,
                  std::string* error) {
  const DbfLimits limits = LimitsOf(level);
  const int firstRow = sheet.FirstRow(), firstColumn = sheet.FirstColumn();
  const int columns = sheet.Empty() ? 0 : sheet.ColumnCount() - firstColumn;
  const long long records = sheet.Empty() ? 0 : sheet.RowCount() - firstRow - 1;
  if (columns == 0) {
    *error = "The sheet has nothing to save as a dBASE file.";
    return false;
  }
  if (columns > limits.fields || records > limits.records) {
    *error = "The sheet \"" + core::ToNarrow(sheet.Name(), 65001) + "\" does not fit the dBASE file format.";
    return false;
  }
  // A dBASE file holds its texts in one code page: a text with a character
  // the code page has no form for is not written as question marks.
  for (int row = firstRow; row <= firstRow + static_cast<int>(records); ++row) {
    for (int k = 0; k < columns; ++k) {
      const Cell* cell = sheet.Find(row, firstColumn + k);
      if (!cell || cell->type != CellType::kText) continue;
      const std::u16string text = DisplayText(sheet.Owner(), cell);
      if (core::CodePageWrites(text, codePage)) continue;
      *error = "The text \"" + core::Utf16ToUtf8(text) + "\" of " +
               (row == firstRow ? std::string("the header") : "row " + std::to_string(row - firstRow)) +
               " has characters the dBASE file's code page (" + std::to_string(codePage) + ") cannot write.";
      return false;
    }
  }
  std::vector<Field> fields;
  int recordLength = 1;
  for (int k = 0; k < columns; ++k) {
    fields.push_back(ColumnField(sheet, firstColumn + k, firstRow, level, codePage));
    recordLength += fields.back().length;
  }
  if (recordLength > limits.recordLength) {
    *error = "The sheet's rows are too long for the dBASE file format.";
    return false;
  }
  NameFields(sheet, firstRow, firstColumn, codePage, &fields);

  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  std::string out;
  if (level == DbfLevel::kDbase2) {
    out.assign(521, '\0');
    out[0] = 0x02;
    PutLe(out, 1, static_cast<std::uint64_t>(records), 2);
    out[3] = static_cast<char>(today.tm_mon + 1);
    out[4] = static_cast<char>(today.tm_mday);
    out[5] = static_cast<char>(today.tm_year % 100);
    PutLe(out, 6, static_cast<std::uint64_t>(recordLength), 2);
    PutFieldDescriptors(out, fields, {8, 16, 12, 15});
    out[520] = 0x0D;
  } else {
    const size_t headerLength = 32 + 32 * fields.size() + 1;
    out.assign(headerLength, '\0');
    out[0] = 0x03;
    out[1] = static_cast<char>(today.tm_year % 256);
    out[2] = static_cast<char>(today.tm_mon + 1);
    out[3] = static_cast<char>(today.tm_mday);
    PutLe(out, 4, static_cast<std::uint64_t>(records), 4);
    PutLe(out, 8, headerLength, 2);
    PutLe(out, 10, static_cast<std::uint64_t>(recordLength), 2);
    if (level == DbfLevel::kDbase4) out[29] = static_cast<char>(LanguageDriver(codePage));
    PutFieldDescriptors(out, fields, {32, 32, 16, 17});
  }
  const Book& book = sheet.Owner();
  for (long long r = 0; r < records; ++r) {
    const int row = firstRow + 1 + static_cast<int>(r);
    out += ' ';
    for (int k = 0; k < columns; ++k)
      out += FieldValue(book, sheet.Find(row, firstColumn + k), fields[static_cast<size_t>(k)], codePage);
  }
  out += '\x1A';
  return WriteBytesReplacing(path, out, "The file could not be written whole", error);
}

}  // namespace folio::office
