// Checking written books with other programs: book_check.py lists what
// python3-openpyxl, python3-xlrd or LibreOffice sees in them (cells,
// number formats, fonts, fills, alignment, borders, merges, widths,
// heights, page set-up), and ExpectedListing writes the listing a book
// model should give, so that an export test compares the two.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "book_listing.h"
#include "core/codepage.h"
#include "office/book.h"

namespace folio::office::testing {

// The system ANSI code page (the narrow texts' code page) for as long as
// the object lives.
class SystemCodePage {
 public:
  explicit SystemCodePage(UINT codePage) : m_saved(GetACP()) { core::SetSystemAnsiCodePage(codePage); }
  ~SystemCodePage() { core::SetSystemAnsiCodePage(m_saved); }
  SystemCodePage(const SystemCodePage&) = delete;
  SystemCodePage& operator=(const SystemCodePage&) = delete;

 private:
  UINT m_saved;
};

namespace host_lines {
inline std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
}  // namespace host_lines

enum class Reader { kOpenpyxl, kXlrd, kLibreOffice };

inline const char* ReaderName(Reader reader) {
  return reader == Reader::kOpenpyxl ? "openpyxl" : reader == Reader::kXlrd ? "xlrd" : "libreoffice";
}

// What the reader lists for the books (one soffice run for LibreOffice).
inline std::string CheckedListing(Reader reader, const std::vector<std::string>& paths) {
  std::string command = "/usr/bin/python3 '" + FixturePath("../book_check.py") + "' " + ReaderName(reader);
  for (const std::string& p : paths) command += " '" + p + "'";
  return CommandOutput(command);
}

inline std::string Points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

inline std::string Hex(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", color & 0xFFFFFF);
  return text;
}

// The width a user set, after the format stored it with the padding.
inline double ShownWidth(double characters) {
  const long pixels = characters < 1 ? std::lround(characters * 12) : std::lround(characters * 7) + 5;
  const double stored = static_cast<double>(pixels * 256 / 7) / 256;
  const long back = std::lround(stored * 7);
  return std::round((back >= 12 ? (back - 5) / 7.0 : back / 12.0) * 100) / 100;
}

// Compares two listings line by line, each differing line cut to a
// readable length (books hold texts of thousands of characters).
inline ::testing::AssertionResult SameListing(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = host_lines::Split(expected), got = host_lines::Split(actual);
  std::string report;
  const size_t n = std::max(want.size(), got.size());
  int shown = 0;
  for (size_t i = 0; i < n && shown < 12; ++i) {
    const std::string a = i < want.size() ? want[i] : "<none>", b = i < got.size() ? got[i] : "<none>";
    if (a == b) continue;
    ++shown;
    report += "\n  line " + std::to_string(i + 1) + "\n    expected: " + a.substr(0, 160) + "\n    actual:   " +
              b.substr(0, 160);
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "listings differ:" << report;
}

// The listing `reader` should give of `book` written to a file called `name`.
inline std::string ExpectedListing(const Book& book, const std::string& name, Reader reader) {
  // .xls and .ods books are written with Arial 10 as their default font.
  const bool xls = book.Format() != BookFormat::kXlsx;
  const std::string defaultFont = xls ? "Arial" : "Calibri";
  const double defaultSize = xls ? 10 : 11;
  std::string out = "book " + name + "\n";
  for (int s = 0; s < book.SheetCount(); ++s) {
    const Sheet& sheet = *book.SheetAt(s);
    out += "sheet " + core::Utf16ToUtf8(sheet.Name()) + "\n";
    for (const auto& [column, width] : sheet.ColumnWidths())
      out += "col " + core::Utf16ToUtf8(ColumnName(column)) + " width " + Points(ShownWidth(width)) + "\n";
    for (const auto& [row, height] : sheet.RowHeights())
      out += "row " + std::to_string(row + 1) + " height " + Points(height) + "\n";
    std::vector<std::string> merges;
    for (const MergedRange& m : sheet.Merges())
      merges.push_back(core::Utf16ToUtf8(ColumnName(m.firstColumn)) + std::to_string(m.firstRow + 1) + ":" +
                       core::Utf16ToUtf8(ColumnName(m.lastColumn)) + std::to_string(m.lastRow + 1));
    std::sort(merges.begin(), merges.end());
    for (const std::string& m : merges) out += "merge " + m + "\n";
    if (reader != Reader::kXlrd) {
      const PageSetup& p = sheet.Page();
      out += "page margins " + Points(p.left) + " " + Points(p.right) + " " + Points(p.top) + " " + Points(p.bottom) +
             (p.landscape ? " landscape" : "") + "\n";
    }
    for (const Sheet::Row& row : sheet.Rows()) {
      for (const Cell& cell : row.cells) {
        if (cell.type == CellType::kEmpty) continue;
        const CellStyle& st = book.Style(cell.style);
        std::string line = core::Utf16ToUtf8(ColumnName(cell.column)) + std::to_string(row.index + 1) + " ";
        switch (cell.type) {
          case CellType::kNumber:
            line += IsDateFormat(st.numberFormat) ? "date " + IsoOfSerial(cell.number, book.Dates())
                                                  : "number " + PythonNumber(cell.number);
            break;
          case CellType::kBoolean: line += cell.number != 0 ? "bool 1" : "bool 0"; break;
          default: line += "text " + Escaped(book.TextOf(cell)); break;
        }
        if (st.numberFormat != u"General") line += " fmt=" + core::Utf16ToUtf8(st.numberFormat);
        std::vector<std::string> font;
        if (!st.fontName.empty() && core::Utf16ToUtf8(st.fontName) != defaultFont && reader != Reader::kLibreOffice)
          font.push_back(core::Utf16ToUtf8(st.fontName));
        if (st.fontSize > 0 && st.fontSize != defaultSize) font.push_back(Points(st.fontSize));
        if (st.bold) font.push_back("b");
        if (st.italic) font.push_back("i");
        if (st.underline) font.push_back("u");
        if (st.fontColor != kAutomatic && st.fontColor != 0) font.push_back(Hex(st.fontColor));
        if (!font.empty()) {
          line += " font=";
          for (size_t i = 0; i < font.size(); ++i) line += (i ? "," : "") + font[i];
        }
        if (st.fill != kAutomatic) line += " fill=" + Hex(st.fill);
        static const char* const kH[] = {"general", "left", "center", "right"};
        static const char* const kV[] = {"bottom", "center", "top"};
        if (st.hAlign != HAlign::kGeneral || st.vAlign != VAlign::kBottom)
          line += std::string(" align=") + kH[static_cast<int>(st.hAlign)] + "," + kV[static_cast<int>(st.vAlign)];
        if (st.wrap) line += " wrap";
        if (st.border != Border::kNone)
          line += std::string(" border=") + (st.border == Border::kThin ? "thin," : "medium,") +
                  (st.borderColor == kAutomatic ? "auto" : Hex(st.borderColor));
        out += line + "\n";
      }
    }
  }
  return out;
}

}  // namespace folio::office::testing
