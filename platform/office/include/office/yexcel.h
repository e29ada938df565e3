// The workbook reader kit of the data set's Excel import ("LoadExcelData"):
// load a book, find a sheet by index or by name, and read its cells by
// kind. The kit reads .xls books, and .xlsx books too, since the import's
// Open dialog offers both; the book's format is told by its content.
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
//
// Other values: a boolean reads as the integer 0 or 1, an error as an empty
// cell, and a cell holding a formula as kind 5 (its cached value, where the
// book has one, still reads through GetInteger, GetDouble and the texts).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "office/book.h"

namespace YExcel {

enum CellKind { UNDEFINED = 0, INT = 1, DOUBLE = 2, STRING = 3, WSTRING = 4, FORMULA = 5 };

class ExcelCell {
 public:
  int Type() const { return m_kind; }
  int GetInteger() const { return m_integer; }
  double GetDouble() const { return m_number; }
  // Kind 3: the text, 8-bit; kind 4: the text, UTF-16; null for the other
  // kinds. Valid until the sheet's next Cell call.
  const char* GetString() const { return m_narrowText ? m_narrow.c_str() : nullptr; }
  const WCHAR* GetWString() const { return m_wideText ? m_wide.c_str() : nullptr; }

 private:
  friend class ExcelSheet;
  void Fill(const folio::office::Book& book, const folio::office::Cell* cell);

  int m_kind = UNDEFINED;
  int m_integer = 0;
  double m_number = 0;
  bool m_narrowText = false;  // the text (or a formula's cached text) is 8-bit
  bool m_wideText = false;    // it is UTF-16
  std::string m_narrow;
  std::u16string m_wide;
};

class ExcelSheet {
 public:
  explicit ExcelSheet(const folio::office::Sheet& sheet) : m_sheet(&sheet) {}

  // The used rows and columns, counted from row and column 0.
  size_t GetTotalRows() const { return static_cast<size_t>(m_sheet->RowCount()); }
  size_t GetTotalCols() const { return static_cast<size_t>(m_sheet->ColumnCount()); }
  // The cell at (row, column); null outside the format's sheet. The cell is
  // valid until the next call.
  const ExcelCell* Cell(size_t row, size_t column);

  const folio::office::Sheet& Model() const { return *m_sheet; }

 private:
  const folio::office::Sheet* m_sheet;
  ExcelCell m_cell;
};

class ExcelBook {
 public:
  ExcelBook();
  ~ExcelBook();

  // Loads the book at `path` (a file name as the system writes it, UTF-8),
  // dropping the one loaded before; false when it cannot be read
  // (LastError says why).
  bool Load(const char* path);
  const std::string& LastError() const { return m_error; }

  size_t GetTotalWorkSheets() const { return m_sheets.size(); }
  ExcelSheet* GetWorksheet(size_t index);
  // Among the sheets whose names are stored as 8-bit text, and among those
  // stored as UTF-16: the sheet named exactly so, or null.
  ExcelSheet* GetWorksheet(const char* name);
  ExcelSheet* GetWorksheet(const WCHAR* name);

 private:
  std::unique_ptr<folio::office::Book> m_book;
  std::vector<std::unique_ptr<ExcelSheet>> m_sheets;
  std::string m_error;
};

}  // namespace YExcel
