// The workbook reader kit of the data set's Excel import ("LoadExcelData"):
// load a book, find a sheet by index or by name, and read its cells by
// kind. The kit reads .xls books, and .xlsx books too, since the import's
// Open dialog offers both; the book's format is told by its content. The
// kit is an interface of the office module: LoadExcelBook loads the module
// on first use (office_module.h), which reads the book and holds it.
//
// Cells are addressed within the book format's sheet: rows 0 to 65535 and
// columns 0 to 255 for .xls, rows 0 to 1,048,575 and columns 0 to 16,383
// for .xlsx; a place in range without data reads as an empty cell.
//
// Texts: a text of ASCII characters alone is kept as 8-bit text (kind 3),
// any other as UTF-16 (kind 4), the way .xls books store texts in one byte
// a character where they can; the same holds for sheet names, which is
// what the two lookups by name look through. An ASCII text reads the same
// in every code page, so a narrow text never depends on the machine's.
// A cell's text is the book's own, shared by every cell that holds it: a
// cell refers to it (GetText), and it is copied into the 8-bit or UTF-16
// form only when that is asked for, once for a run of cells of one text.
// Those zero-ended forms leave out NUL characters, which would end them.
//
// Other values: a boolean reads as the integer 0 or 1, an error as an empty
// cell, and a cell holding a formula as kind 5 (its cached value, where the
// book has one, still reads through GetInteger, GetDouble and the texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::office {
class Book;
class Sheet;
struct Cell;
}  // namespace folio::office

namespace YExcel {

enum CellKind { UNDEFINED = 0, INT = 1, DOUBLE = 2, STRING = 3, WSTRING = 4, FORMULA = 5 };

class ExcelCell {
 public:
  int Type() const { return m_kind; }
  int GetInteger() const { return m_integer; }
  double GetDouble() const { return m_number; }
  // Kind 3: the text, 8-bit; kind 4: the text, UTF-16; null for the other
  // kinds. Valid until the sheet's next Cell call.
  const char* GetString() const {
    if (!m_narrowText) return nullptr;
    Made();
    return m_narrow.c_str();
  }
  const WCHAR* GetWString() const {
    if (!m_wideText) return nullptr;
    Made();
    return m_wide.c_str();
  }
  // The text of kinds 3 and 4 (or a formula's cached text) as the book
  // holds it, in UTF-16; empty for the other kinds. Valid as GetString is.
  std::u16string_view GetText() const { return m_text; }

 private:
  friend class ModelSheet;  // the module's sheet, which reads its cells into this
  static constexpr std::uint32_t kNoText = 0xFFFFFFFF;
  // Makes the zero-ended form of the text, unless it was made of it.
  void Made() const {
    if (m_madeOf == m_textIndex) return;
    m_madeOf = m_textIndex;
    m_narrow.clear();
    m_wide.clear();
    for (char16_t c : m_text) {
      if (c == 0) continue;
      if (m_narrowText) m_narrow.push_back(static_cast<char>(c));
      else m_wide.push_back(c);
    }
  }

  int m_kind = UNDEFINED;
  int m_integer = 0;
  double m_number = 0;
  bool m_narrowText = false;  // the text (or a formula's cached text) is 8-bit
  bool m_wideText = false;    // it is UTF-16
  std::u16string_view m_text;
  std::uint32_t m_textIndex = kNoText;  // the book's index of m_text
  // The zero-ended form last made, and the book text it was made of.
  mutable std::uint32_t m_madeOf = kNoText;
  mutable std::string m_narrow;
  mutable std::u16string m_wide;
};

class ExcelSheet {
 public:
  virtual ~ExcelSheet() = default;

  // The used rows and columns, counted from row and column 0.
  virtual size_t GetTotalRows() const = 0;
  virtual size_t GetTotalCols() const = 0;
  // The cell at (row, column); null outside the format's sheet. The cell is
  // valid until the next call.
  virtual const ExcelCell* Cell(size_t row, size_t column) = 0;
  // A serial day and time of the sheet's book, counted in the book's date
  // system, as an OLE date.
  virtual double OleDate(double serial) const = 0;
};

class ExcelBook {
 public:
  virtual ~ExcelBook() = default;

  virtual size_t GetTotalWorkSheets() const = 0;
  virtual ExcelSheet* GetWorksheet(size_t index) = 0;
  // Among the sheets whose names are stored as 8-bit text, and among those
  // stored as UTF-16: the sheet named exactly so, or null.
  virtual ExcelSheet* GetWorksheet(const char* name) = 0;
  virtual ExcelSheet* GetWorksheet(const WCHAR* name) = 0;
};

// Loads the book at `path` (a file name as the system writes it, UTF-8);
// null, with *error saying why, when it cannot be read or the office module
// cannot be loaded.
std::unique_ptr<ExcelBook> LoadExcelBook(const char* path, std::string* error);

// The module's own side, for the module and the programs that link it:
// LoadExcelBook's reading, and a sheet of the book model seen through the
// kit (the sheet must outlive it).
std::unique_ptr<ExcelBook> ReadExcelBook(const char* path, std::string* error);
std::unique_ptr<ExcelSheet> SheetOf(const folio::office::Sheet& sheet);

}  // namespace YExcel
