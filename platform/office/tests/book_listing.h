// What a reader sees in a book, as the one listing tests compare: ours from
// the book model, the other programs' from dump_book.py (whose header tells
// the form), run through Debian's /usr/bin/python3.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/variant.h"
#include "core/wtext.h"
#include "office/book.h"
#include "office/cell_reference.h"
#include "office/number_format.h"

namespace folio::office::testing {

inline std::string FixturePath(const std::string& name) { return std::string(OFFICE_FIXTURES) + "/" + name; }

// A double as Python's repr writes it, without a trailing ".0".
inline std::string PythonNumber(double value) {
  char digits[64];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
  std::string sci(digits, end);
  const size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  const int exponent = std::atoi(sci.c_str() + e + 1);
  std::string sign;
  if (mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string all = mantissa.substr(0, 1) + (mantissa.size() > 2 ? mantissa.substr(2) : "");
  if (exponent < -4 || exponent >= 16) {
    std::string m = all.substr(0, 1) + (all.size() > 1 ? "." + all.substr(1) : "");
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + m + exp;
  }
  std::string text;
  if (exponent < 0) {
    text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + all;
  } else if (static_cast<size_t>(exponent) + 1 >= all.size()) {
    text = all + std::string(static_cast<size_t>(exponent) + 1 - all.size(), '0');
  } else {
    text = all.substr(0, static_cast<size_t>(exponent) + 1) + "." + all.substr(static_cast<size_t>(exponent) + 1);
  }
  return sign + text;
}

inline std::string IsoOfSerial(double serial, DateSystem dates) {
  double days = std::floor(serial);
  long long seconds = std::llround((serial - days) * 86400);
  if (seconds == 86400) days += 1, seconds = 0;
  char text[32];
  if (serial < 1) {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
  }
  SYSTEMTIME day{};
  VariantTimeToSystemTime(OleDateFromSerial(days, dates), &day);
  if (seconds == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld", day.wYear, day.wMonth, day.wDay,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  return text;
}

inline std::string Escaped(std::u16string_view text) {
  std::string out;
  for (char c : core::Utf16ToUtf8(text)) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Our listing of a book; formats only when the peer tells them.
inline std::string Listing(const Book& book, bool withFormats) {
  std::string out;
  for (int s = 0; s < book.SheetCount(); ++s) {
    const Sheet& sheet = *book.SheetAt(s);
    out += "sheet " + core::Utf16ToUtf8(sheet.Name()) + "\n";
    for (const Sheet::Row& row : sheet.Rows()) {
      for (const Cell& cell : row.cells) {
        const std::u16string& format = book.Style(cell.style).numberFormat;
        std::string line = core::Utf16ToUtf8(ColumnName(cell.column)) + std::to_string(row.index + 1) + " ";
        switch (cell.type) {
          case CellType::kEmpty: continue;
          case CellType::kNumber:
            line += IsDateFormat(format) ? "date " + IsoOfSerial(cell.number, book.Dates())
                                         : "number " + PythonNumber(cell.number);
            break;
          case CellType::kText: line += "text " + Escaped(book.TextOf(cell)); break;
          case CellType::kBoolean: line += cell.number != 0 ? "bool 1" : "bool 0"; break;
          case CellType::kError: line += "error " + core::Utf16ToUtf8(book.TextOf(cell)); break;
        }
        if (withFormats && format != u"General") line += " fmt=" + core::Utf16ToUtf8(format);
        out += line + "\n";
      }
    }
  }
  return out;
}

// Runs a command and answers what it wrote to its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// What python3-xlrd or python3-openpyxl read from the book.
inline std::string PeerListing(const std::string& reader, const std::string& path) {
  return CommandOutput("/usr/bin/python3 '" + FixturePath("../dump_book.py") + "' " + reader + " '" + path + "'");
}

}  // namespace folio::office::testing
