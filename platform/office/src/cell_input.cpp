#include "office/cell_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/ascii_text.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

// A number as typed; the format it showed (grouping, percent) in *format.
bool ReadNumber(std::u16string_view text, double* value, std::u16string* format) {
  size_t i = 0;
  std::string plain;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') plain += '-';
    ++i;
  }
  // The whole part: digits, or groups of three after the first when commas
  // are used.
  size_t groupDigits = 0, wholeDigits = 0;
  bool commas = false;
  for (; i < text.size() && (core::IsAsciiDigit(text[i]) || text[i] == u','); ++i) {
    if (text[i] == u',') {
      if (groupDigits == 0 || (commas && groupDigits != 3) || groupDigits > 3) return false;
      commas = true;
      groupDigits = 0;
      continue;
    }
    plain += static_cast<char>(text[i]);
    ++groupDigits;
    ++wholeDigits;
  }
  if (commas && groupDigits != 3) return false;
  size_t decimals = 0;
  if (i < text.size() && text[i] == u'.') {
    plain += '.';
    for (++i; i < text.size() && core::IsAsciiDigit(text[i]); ++i, ++decimals) plain += static_cast<char>(text[i]);
  }
  if (wholeDigits + decimals == 0) return false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E') && !commas) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += static_cast<char>(text[j++]);
    const size_t first = j;
    for (; j < text.size() && core::IsAsciiDigit(text[j]) && j - first < 5; ++j) exponent += static_cast<char>(text[j]);
    if (j == first) return false;
    plain += exponent;
    i = j;
  }
  bool percent = false;
  if (i < text.size() && text[i] == u'%') {
    percent = true;
    ++i;
  }
  if (i != text.size()) return false;
  double number = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(number)) return false;
  if (percent) number /= 100;
  *value = number;
  if (percent) *format = decimals ? u"0.00%" : u"0%";
  else if (commas) *format = decimals ? u"#,##0.00" : u"#,##0";
  return true;
}

// "yyyy/mm/dd" or "yyyy-mm-dd".
bool ReadDate(std::u16string_view text, DateSystem dates, double* serial) {
  auto number = [&](size_t& i, size_t most) {
    int n = 0;
    const size_t first = i;
    for (; i < text.size() && core::IsAsciiDigit(text[i]) && i - first < most; ++i) n = n * 10 + (text[i] - u'0');
    return i == first ? -1 : n;
  };
  size_t i = 0;
  const int year = number(i, 4);
  if (i != 4 || i >= text.size() || (text[i] != u'/' && text[i] != u'-')) return false;
  const char16_t separator = text[i++];
  const int month = number(i, 2);
  if (month < 0 || i >= text.size() || text[i] != separator) return false;
  ++i;
  const int day = number(i, 2);
  if (day < 0 || i != text.size()) return false;
  return SerialFromDate(year, month, day, 0, 0, 0, dates, serial);
}

}  // namespace

CellInput ReadCellInput(std::u16string_view text, std::u16string_view cellFormat, DateSystem dates) {
  CellInput input;
  if (text.empty()) return input;
  input.type = CellType::kText;
  if (cellFormat == u"@") {
    input.text = text;
    return input;
  }
  if (text.front() == u'\'') {
    input.text = text.substr(1);
    return input;
  }
  const std::u16string_view trimmed = core::Trim(text);
  if (ReadNumber(trimmed, &input.number, &input.format)) {
    input.type = CellType::kNumber;
    return input;
  }
  if (ReadDate(trimmed, dates, &input.number)) {
    input.type = CellType::kNumber;
    input.format = u"yyyy-mm-dd";
    return input;
  }
  input.text = text;
  return input;
}

void EnterCellText(Sheet& sheet, int row, int column, std::u16string_view text) {
  Book& book = sheet.Owner();
  const Cell* old = sheet.Find(row, column);
  std::uint32_t style = old ? old->style : 0;
  const CellStyle& look = book.Style(style);
  CellInput input = ReadCellInput(text, look.numberFormat, book.Dates());
  if (!input.format.empty() && IsGeneralFormat(look.numberFormat)) {
    CellStyle changed = look;
    changed.numberFormat = input.format;
    style = book.AddStyle(changed);
  }
  switch (input.type) {
    case CellType::kNumber: sheet.SetNumber(row, column, input.number, style); break;
    case CellType::kText: sheet.SetText(row, column, input.text, style); break;
    default: {
      Cell empty;
      empty.style = style;
      sheet.Put(row, column, empty);
      break;
    }
  }
}

}  // namespace folio::office
