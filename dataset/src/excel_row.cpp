// One worksheet row of the Excel import, read through the reader kit: each
// kit cell becomes the text of its column by the cell's kind and the
// column's type, and the texts go into a new row at the end of the live
// rows, untracked.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/valid_date.h"
#include "core/ascii_text.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dataset/excel_import.h"
#include "dataset/record_store.h"
#include "office/cell_reference.h"
#include "office/yexcel.h"

namespace folio::dataset {

namespace {

// printf into a text; `format` takes one double.
std::u16string Printed(const char* format, double value) {
  char small[64];
  int n = std::snprintf(small, sizeof small, format, value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return core::Widen(std::string_view(small, static_cast<size_t>(n)));
  std::string large(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(large.data(), large.size(), format, value);
  large.resize(static_cast<size_t>(n));
  return core::Widen(large);
}

// The digits of the double's integer part, whatever its size.
// (Adding 0 turns a negative zero into zero.)
std::u16string IntegerDigits(double value) { return Printed("%.0f", std::trunc(value) + 0.0); }

// A serial date of the sheet's book as year, month and day in eight digits;
// empty when it is no date the calendar has.
std::u16string DateDigits(double serial, const YExcel::ExcelSheet& sheet) {
  SYSTEMTIME day{};
  if (!std::isfinite(serial) || !VariantTimeToSystemTime(std::floor(sheet.OleDate(serial)), &day))
    return {};
  char text[16];
  std::snprintf(text, sizeof text, "%d%02d%02d", day.wYear, day.wMonth, day.wDay);
  return core::Widen(text);
}

// "%f", then the trailing zeros and a decimal point left at the end gone.
std::u16string FractionKept(double value) {
  std::u16string text = Printed("%f", value);
  if (text.find(u'.') == std::u16string::npos) return text;
  while (!text.empty() && text.back() == u'0') text.pop_back();
  if (!text.empty() && text.back() == u'.') text.pop_back();
  return text;
}

// What a column of `type` and `size` takes of a text cell, each LF made CR
// LF and NUL (which no column keeps) left out: a text column no more than
// its size (one unit over, so that its cut can tell a pair of surrogates),
// a number column no further than a number is read. A book's text may be
// long and held by thousands of cells: what no column takes is not copied.
std::u16string ColumnText(std::u16string_view text, int type, int size) {
  const bool textColumn = IsTextType(type);
  const size_t most = textColumn && size >= 0 ? static_cast<size_t>(size) + 1 : text.size() * 2;
  std::u16string out;
  out.reserve(std::min(most, text.size()));
  for (char16_t c : text) {
    if (out.size() >= most || (!textColumn && !core::IsAsciiSpace(c) && !common::number_text::NumberUnit(c))) break;
    if (c == 0) continue;
    if (c == u'\n') out.push_back(u'\r');
    out.push_back(c);
  }
  return out;
}

// The text a kit cell gives a column of `type` and `size`; false for none.
// A date column takes only a date: a number no calendar has or a text that
// names no date sets `noDate` to what the cell shows and gives nothing.
bool CellTextFor(const YExcel::ExcelCell& cell, const YExcel::ExcelSheet& sheet, int type, int size, DWORD flags,
                 std::u16string* text, std::optional<std::u16string>* noDate) {
  if (type == kTypeDate) {
    switch (cell.Type()) {
      case YExcel::INT:
      case YExcel::DOUBLE: {
        const double value = cell.Type() == YExcel::INT ? cell.GetInteger() : cell.GetDouble();
        *text = DateDigits(value, sheet);
        if (text->empty()) *noDate = FractionKept(value);
        return !text->empty();
      }
      case YExcel::STRING:
      case YExcel::WSTRING: {
        const std::u16string_view shown = cell.GetText();
        if (core::Trim(shown, u" \t\r\n").empty()) {
          text->clear();
          return true;
        }
        std::optional<std::u16string> date = DateOfCellText(shown);
        if (!date) {
          *noDate = std::u16string(shown);
          return false;
        }
        *text = std::move(*date);
        return true;
      }
      default: return false;
    }
  }
  switch (cell.Type()) {
    case YExcel::INT:
      // Integers are taken as the doubles they are, except that their
      // digits also suit the integer-like columns the double rule leaves
      // empty.
      if (type == kTypeDecimal) {
        *text = Printed("%f", cell.GetInteger());
      } else if (type == kTypeUrl) {
        return false;
      } else {
        *text = core::FormatInt(cell.GetInteger());
      }
      return true;
    case YExcel::DOUBLE: {
      const double value = cell.GetDouble();
      switch (type) {
        case kTypeDecimal: *text = core::FormatDouble(value); return true;
        case kTypeInt: *text = IntegerDigits(value); return true;
        case kTypeString: *text = (flags & 4) ? FractionKept(value) : IntegerDigits(value); return true;
        default: return false;
      }
    }
    // An 8-bit text is ASCII, the same in every code page.
    case YExcel::STRING:
    case YExcel::WSTRING:
      *text = ColumnText(cell.GetText(), type, size);
      return true;
    default: return false;
  }
}

}  // namespace

std::optional<std::u16string> DateOfCellText(std::u16string_view text) {
  text = core::Trim(text, u" \t");
  if (std::optional<std::u16string> date = common::DateDigits(text)) return date;
  const size_t blank = text.find_first_of(u" \tT");
  if (blank == std::u16string_view::npos || text.find(u':', blank) == std::u16string_view::npos) return std::nullopt;
  return common::DateDigits(text.substr(0, blank));
}

std::u16string NoDateReason(std::u16string_view reference, std::u16string_view text, std::u16string_view column) {
  return u"The cell " + std::u16string(reference) + u" shows \"" + std::u16string(text) +
         u"\", which names no date for the date column \"" + std::u16string(column) + u"\".";
}

int AppendExcelRow(CPaxelRecord& store, YExcel::ExcelSheet& sheet, int sheetRow, int firstColumn, int status,
                   int level, DWORD flags, std::u16string* refused) {
  const int position = store.InsertBlankRow(store.GetRowCount(), status, level);
  if (position < 0) return position;
  const RowId row = store.GetRow(position);
  std::u16string text;
  for (int c = 0; c < store.GetColumnCount(); ++c) {
    const ColumnRecord& record = *store.Column(c);
    if (record.property == kPropConst) continue;
    const long column = static_cast<long>(firstColumn) + c;
    const YExcel::ExcelCell* cell =
        sheetRow < 0 || column < 0 ? nullptr : sheet.Cell(static_cast<size_t>(sheetRow), static_cast<size_t>(column));
    std::optional<std::u16string> noDate;
    const bool has = cell && CellTextFor(*cell, sheet, record.type, record.size, flags, &text, &noDate);
    if (noDate) {
      // What a date column cannot take is not stored as no date: the
      // import stops at the cell and says which it is.
      if (refused)
        *refused = NoDateReason(office::ColumnName(static_cast<int>(column)) + core::FormatInt(sheetRow + 1), *noDate,
                                record.id.view());
      store.DeleteRow(position, true);
      return -1;
    }
    store.SetFromText(row, c, has ? text.c_str() : nullptr);
  }
  return position;
}

}  // namespace folio::dataset
