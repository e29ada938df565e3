#include "excel_print.h"

#include <algorithm>
#include <map>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/print.h"
#include "gdi/text.h"
#include "office/display_text.h"

namespace folio::office {

// Rows top to bottom, each cell's text at its column's place (columns as
// wide as the sheet says, in characters of a 10-point font), pages as the
// paper fills, margins and orientation left to the printer's settings.
bool PrintSheet(const Sheet& sheet, const std::u16string& bookName, std::u16string* error) {
  WCHAR printer[256];
  DWORD size = 256;
  if (!GetDefaultPrinterW(printer, &size)) {
    *error = u"No printer is set up.";
    return false;
  }
  HDC dc = CreateDCW(nullptr, printer, nullptr, nullptr);
  if (!dc) {
    *error = u"The printer cannot be used.";
    return false;
  }
  const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  const int pageWidth = GetDeviceCaps(dc, HORZRES), pageHeight = GetDeviceCaps(dc, VERTRES);
  HFONT font = CreateFontW(-10 * dpi / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ before = SelectObject(dc, font);
  SIZE zero{};
  GetTextExtentPoint32W(dc, u"0", 1, &zero);
  const int lineHeight = std::max(1, static_cast<int>(zero.cy * 1.3));
  const int margin = dpi / 2;
  auto columnX = [&](int column) {
    double x = margin;
    for (int c = 0; c < column; ++c) {
      auto it = sheet.ColumnWidths().find(c);
      x += (it == sheet.ColumnWidths().end() ? 8.43 : it->second) * zero.cx + zero.cx / 2.0;
    }
    return static_cast<int>(x);
  };
  DOCINFOW info{sizeof(DOCINFOW), bookName.c_str(), nullptr, nullptr, 0};
  bool ok = StartDocW(dc, &info) > 0 && StartPage(dc) > 0;
  int y = margin;
  int lastRow = sheet.Empty() ? -1 : sheet.FirstRow() - 1;
  for (const Sheet::Row& row : sheet.Rows()) {
    if (!ok) break;
    // Blank rows take their lines too.
    long long gap = static_cast<long long>(row.index) - lastRow - 1;
    lastRow = static_cast<int>(row.index);
    const int usable = std::max(lineHeight, pageHeight - 2 * margin);
    gap %= std::max(1, usable / lineHeight) * 2;
    y += lineHeight * static_cast<int>(gap);
    while (ok && y + lineHeight > pageHeight - margin) {
      ok = EndPage(dc) > 0 && StartPage(dc) > 0;
      y = std::max(margin, y - usable);
    }
    for (const Cell& cell : row.cells) {
      const std::u16string text = DisplayText(sheet.Owner(), &cell);
      const int x = columnX(cell.column);
      if (!text.empty() && x < pageWidth) TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    y += lineHeight;
  }
  if (ok) ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
  else AbortDoc(dc);
  SelectObject(dc, before);
  DeleteObject(font);
  DeleteDC(dc);
  if (!ok) *error = u"The printer refused the job.";
  return ok;
}

}  // namespace folio::office
