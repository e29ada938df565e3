// Pasting arbitrary bytes into a sheet as the spreadsheet program reads a
// document from the clipboard: any text must give cells or a clear error,
// within the sheet's format, without a crash, a leak or a read out of
// bounds, and quickly (spans are bounded). Seeded with documents the
// exports paste (fuzz/corpus/html_paste).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/codepage.h"
#include "office/html_paste.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024 * 1024) return 0;
  folio::office::Book book(size % 2 ? folio::office::BookFormat::kXls : folio::office::BookFormat::kXlsx);
  folio::office::Sheet& sheet = book.AddSheet(u"Sheet1");
  std::u16string error;
  const std::u16string text = folio::core::ToWide(std::string(reinterpret_cast<const char*>(data), size), 1252);
  const bool pasted = folio::office::PasteDocumentText(sheet, 1, 1, text, &error);
  if (!pasted && error.empty()) __builtin_trap();
  if (!sheet.Empty() && !book.Fits(sheet.RowCount() - 1, sheet.ColumnCount() - 1)) __builtin_trap();
  return 0;
}
