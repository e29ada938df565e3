// The Excel import through the spreadsheet program: each sheet row becomes
// an inserted row of the texts its cells show, transformed as the import's
// read flags ask; a run of empty rows ends the sheet.
#include <optional>
#include <string>

#include "core/bstr.h"
#include "core/wtext.h"
#include "dataset/excel_application.h"
#include "dataset/excel_import.h"
#include "dataset/record_store.h"
#include "office/cell_reference.h"

namespace folio::dataset {

namespace {

constexpr DWORD kNumbersOnly = 0x01;
constexpr DWORD kNoLeadingBlanks = 0x02;
constexpr DWORD kDateDigits = 0x04;
constexpr DWORD kDecimalCut = 0x08;
constexpr DWORD kReadValue = 0x10;

// Digits, points and minus signs only: "1,234" is 1234.
void KeepNumberCharacters(std::u16string& text) {
  std::u16string kept;
  for (char16_t c : text)
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-') kept.push_back(c);
  text.swap(kept);
}

// Cuts a number's text to what a decimal column of `size` places and
// `decimals` decimals holds: at a second point, at the first fraction digit
// past the decimals, or where the integer part would pass its places (the
// column's whole places, one more with decimals, one more for a leading
// minus). Every character but the point counts as a digit.
void CutToDecimalColumn(std::u16string& text, int size, int decimals) {
  int integerPlaces = size - decimals + (decimals > 0 ? 1 : 0) + (!text.empty() && text[0] == u'-' ? 1 : 0);
  int integerDigits = 0, fractionDigits = 0;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool cut = text[i] == u'.' ? point : point ? ++fractionDigits > decimals : ++integerDigits > integerPlaces;
    if (cut) {
      text.resize(i);
      return;
    }
    if (text[i] == u'.') point = true;
  }
}

void Transform(std::u16string& text, const std::u16string& format, const ColumnRecord& column, bool lineBreaks,
               DWORD flags) {
  if (lineBreaks || (flags & (kNoLeadingBlanks | kDateDigits))) {
    BSTR value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (lineBreaks) CPaxelRecord::ExpandLineBreaks(&value);
    if (flags & kNoLeadingBlanks) CPaxelRecord::TrimLeadingBlanks(&value);
    if (flags & kDateDigits) CPaxelRecord::KeepDateDigits(&value, format.c_str());
    text.assign(core::BstrView(value));
    SysFreeString(value);
  }
  if ((flags & kNumbersOnly) && (column.type == kTypeInt || column.type == kTypeDecimal || column.type == kTypeBigint))
    KeepNumberCharacters(text);
  if ((flags & kDecimalCut) && column.type == kTypeDecimal) CutToDecimalColumn(text, column.size, column.decimals);
}

}  // namespace

int ReadExcelSheet(CPaxelRecord& store, CExcelApplication& application, int firstRow, int lastRow, int emptyLimit,
                   bool lineBreaks, DWORD readFlags, int firstColumn) {
  const int columns = store.GetColumnCount();
  if (columns == 0) return 0;
  application.SetUseValue((readFlags & kReadValue) != 0);
  const int limit = emptyLimit > 0 ? emptyLimit : 1;
  int added = 0;
  int emptyRun = 0;
  std::u16string text, format;
  for (int r = firstRow; r <= lastRow; ++r) {
    const int position = store.InsertBlankRow(store.GetRowCount(), kRowInserted, 0);
    if (position < 0) break;
    const RowId row = store.GetRow(position);
    ++added;
    bool empty = true;
    for (int k = 0; k < columns; ++k) {
      if (!application.ReadCell(r + 1, firstColumn + k, &text, &format) || !application.IsOpen()) {
        store.DeleteRow(position, true);
        application.Close();
        return 0;
      }
      if (!text.empty()) empty = false;
      const ColumnRecord& column = *store.Column(k);
      if (column.property == kPropConst) continue;
      Transform(text, format, column, lineBreaks, readFlags);
      // A date column takes the date the cell shows, as a field takes a
      // typed one; a text that names none ends the import.
      if (column.type == kTypeDate && !text.empty()) {
        const std::optional<std::u16string> date = DateOfCellText(text);
        if (!date) {
          application.Refuse(
              NoDateReason(office::ColumnName(firstColumn + k) + core::FormatInt(r + 1), text, column.id.view()));
          store.DeleteRow(position, true);
          application.Close();
          return 0;
        }
        text = *date;
      }
      store.SetFromText(row, k, text.c_str());
    }
    if (!empty) {
      emptyRun = 0;
    } else if (++emptyRun >= limit) {
      for (; emptyRun > 0; --emptyRun, --added) store.DeleteRow(store.GetRowCount() - 1, true);
      break;
    }
  }
  return added;
}

}  // namespace folio::dataset
