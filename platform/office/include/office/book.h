// The spreadsheet book in memory: what the readers fill from .xls and .xlsx
// files, what the .xls reader kit (yexcel.h), the spreadsheet library and the
// automation objects work on, and what the writers save.
//
// A Book owns its sheets, one pool of cell texts and one table of interned
// cell styles; a Sheet owns its cells. Rows and columns are 0-based. Cells
// are kept sparse, row by row in row order and within a row in column order,
// 16 bytes each, so that a sheet of a million cells takes about 16 MB plus
// its texts, and a cell far down a sheet costs no more than one at A1.
//
// Cell values are those a spreadsheet file holds: a number (with a note of
// whether the file stored it as an integer, as .xls files do), a text, a
// boolean, an error ("#DIV/0!"), or nothing. A formula cell holds its cached
// value as one of those and, beside it, the formula's text.
//
// Dates are numbers: serial days counted in the book's date system, shown
// as dates by their number format (number_format.h reads and writes them).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folio::office {

enum class CellType : std::uint8_t { kEmpty, kNumber, kText, kBoolean, kError };

// Serial day 0 is 30 December 1899 in the 1900 system (which counts the
// 29th of February 1900 that never was), 1 January 1904 in the 1904 system.
enum class DateSystem : std::uint8_t { k1900, k1904 };

// The file format a book came from or is meant for: the two formats of the
// spreadsheet program, and OpenDocument spreadsheets.
enum class BookFormat : std::uint8_t { kXls, kXlsx, kOds };

// The limits of the formats: .ods books as far as the OpenDocument
// programs of the .xls era read them (65,536 rows, 1,024 columns).
struct FormatLimits {
  int rows;
  int columns;
};
FormatLimits LimitsOf(BookFormat format);
// The most characters the spreadsheet program takes in a cell's text.
inline constexpr size_t kMaxCellText = 32767;

// Colours are 0xRRGGBB; kAutomatic leaves the colour to the program (the
// window text colour of a font or border).
using Color = std::uint32_t;
inline constexpr Color kAutomatic = 0xFFFFFFFF;

enum class HAlign : std::uint8_t { kGeneral, kLeft, kCenter, kRight };
enum class VAlign : std::uint8_t { kBottom, kCenter, kTop };
enum class Border : std::uint8_t { kNone, kThin, kMedium };

// A cell style as the book keeps it. The number format is its text
// ("General" for the built-in format 0; number_format.h knows the built-in
// texts). An empty font name and a font size of 0 are the book's default
// font; a fill of kAutomatic is no fill. The border goes round the cell.
struct CellStyle {
  std::u16string numberFormat = u"General";
  std::u16string fontName;
  double fontSize = 0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;  // single
  Color fontColor = kAutomatic;
  Color fill = kAutomatic;  // a solid fill of this colour
  HAlign hAlign = HAlign::kGeneral;
  VAlign vAlign = VAlign::kBottom;
  bool wrap = false;
  Border border = Border::kNone;
  Color borderColor = kAutomatic;

  // The default style with a number format.
  static CellStyle Numbers(std::u16string format) {
    CellStyle style;
    style.numberFormat = std::move(format);
    return style;
  }
  bool operator==(const CellStyle&) const = default;
};

// A merged range, its first and last rows and columns.
struct MergedRange {
  int firstRow, lastRow, firstColumn, lastColumn;
  bool operator==(const MergedRange&) const = default;
};

// Page set-up of a sheet: margins in inches, and the orientation.
struct PageSetup {
  double left = 0.7, right = 0.7, top = 0.75, bottom = 0.75;
  bool landscape = false;
  bool operator==(const PageSetup&) const = default;
};

struct Cell {
  std::uint16_t column = 0;
  CellType type = CellType::kEmpty;
  std::uint8_t flags = 0;
  std::uint32_t style = 0;  // index into the book's styles
  union {
    double number = 0;    // kNumber; kBoolean: 0 or 1
    std::uint32_t text;   // kText and kError: index into the book's texts
  };

  static constexpr std::uint8_t kStoredAsInteger = 1;  // the file held the number as an integer
  static constexpr std::uint8_t kHasFormula = 2;       // the value is a formula's cached result

  bool StoredAsInteger() const { return flags & kStoredAsInteger; }
  bool HasFormula() const { return flags & kHasFormula; }
};
static_assert(sizeof(Cell) == 16);

class Book;

class Sheet {
 public:
  struct Row {
    std::uint32_t index;
    std::vector<Cell> cells;  // in column order
  };

  Sheet(Book& book, std::u16string name) : m_book(&book), m_name(std::move(name)) {}
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  Book& Owner() const { return *m_book; }
  const std::u16string& Name() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }

  // The used range: from the first to the last row and column that hold a
  // cell. RowCount and ColumnCount count from row and column 0 (the last
  // plus one), 0 for an empty sheet.
  int RowCount() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows.back().index) + 1; }
  int ColumnCount() const { return m_lastColumn + 1; }
  int FirstRow() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows.front().index); }
  int FirstColumn() const { return m_rows.empty() ? 0 : m_firstColumn; }
  bool Empty() const { return m_rows.empty(); }
  size_t CellCount() const { return m_cellCount; }

  // The cell at (row, column); null where the sheet holds none.
  const Cell* Find(int row, int column) const;
  const std::vector<Row>& Rows() const { return m_rows; }

  // Writes a cell, replacing what was there; style 0 is the default style.
  // Rows and columns must lie within the book's format (the caller checks:
  // see Book::Fits); a cell written in order (after every cell before it)
  // costs no search.
  void SetNumber(int row, int column, double value, std::uint32_t style = 0, bool storedAsInteger = false);
  void SetText(int row, int column, std::u16string_view text, std::uint32_t style = 0);
  void SetBoolean(int row, int column, bool value, std::uint32_t style = 0);
  void SetError(int row, int column, std::u16string_view text, std::uint32_t style = 0);
  // Places a cell made by the caller (its column is set here).
  void Put(int row, int column, Cell cell);
  // Room for `rows` more rows, each made with room for `cellsPerRow`
  // cells: a writer that knows the shape of what it writes (column by
  // column, say) spares the rows their growing.
  void Reserve(int rows, int cellsPerRow);
  // Marks an existing cell as a formula's result, with the formula's text
  // (empty when the file did not repeat it, as for shared formulas).
  void SetFormula(int row, int column, std::u16string_view formula);
  // The formula's text of a cell that has one.
  std::u16string_view Formula(int row, int column) const;

  // ---- Layout ---------------------------------------------------------------
  // Merged ranges, in the order they were made.
  const std::vector<MergedRange>& Merges() const { return m_merges; }
  void AddMerge(const MergedRange& range) { m_merges.push_back(range); }
  // Column widths in characters of the default font, row heights in points;
  // a column or row not named has the default.
  const std::map<int, double>& ColumnWidths() const { return m_columnWidths; }
  const std::map<int, double>& RowHeights() const { return m_rowHeights; }
  void SetColumnWidth(int column, double width) { m_columnWidths[column] = width; }
  void SetRowHeight(int row, double height) { m_rowHeights[row] = height; }
  PageSetup& Page() { return m_page; }
  const PageSetup& Page() const { return m_page; }

 private:
  Cell& Place(int row, int column);
  Cell* FindCell(int row, int column);

  Book* m_book;
  std::u16string m_name;
  std::vector<Row> m_rows;  // in row order
  int m_firstColumn = 0x7fffffff;
  int m_lastColumn = -1;
  size_t m_cellCount = 0;
  size_t m_cellsPerRow = 0;  // the room a new row is made with
  size_t m_lastRow = 0;      // where in m_rows the last cell was placed
  std::map<std::pair<int, int>, std::u16string> m_formulas;
  std::vector<MergedRange> m_merges;
  std::map<int, double> m_columnWidths;
  std::map<int, double> m_rowHeights;
  PageSetup m_page;
};

class Book {
 public:
  explicit Book(BookFormat format = BookFormat::kXlsx);
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  BookFormat Format() const { return m_format; }
  void SetFormat(BookFormat format) {
    m_format = format;
    m_limits = LimitsOf(format);
  }
  DateSystem Dates() const { return m_dates; }
  void SetDates(DateSystem dates) { m_dates = dates; }
  // Whether (row, column) lies within the book's format.
  bool Fits(int row, int column) const {
    return row >= 0 && column >= 0 && row < m_limits.rows && column < m_limits.columns;
  }

  // ---- Sheets, in book order --------------------------------------------
  int SheetCount() const { return static_cast<int>(m_sheets.size()); }
  Sheet* SheetAt(int index) const;
  // The sheet of that name, compared exactly; null when none has it.
  Sheet* SheetNamed(std::u16string_view name) const;
  // Appends a sheet; the caller has checked the name.
  Sheet& AddSheet(std::u16string name);
  // Puts a new sheet at a place in the book order (0 first; past the end
  // appends).
  Sheet& InsertSheet(int index, std::u16string name);
  int IndexOf(const Sheet* sheet) const;

  // ---- Texts ------------------------------------------------------------
  // Each distinct text is kept once; the answer is its index.
  std::uint32_t AddText(std::u16string_view text);
  std::u16string_view Text(std::uint32_t index) const {
    return index < m_texts.size() ? m_texts[index] : std::u16string_view();
  }
  size_t TextCount() const { return m_texts.size(); }
  // The text of a text or error cell, empty for others.
  std::u16string_view TextOf(const Cell& cell) const;

  // ---- Styles -----------------------------------------------------------
  // Style 0 is the default style (General). AddStyle finds an equal style
  // or adds it; AddStyleSlot always adds one, which SetStyle may change
  // later (the spreadsheet library's formats, which change after use).
  std::uint32_t AddStyle(const CellStyle& style);
  std::uint32_t AddStyleSlot(const CellStyle& style);
  void SetStyle(std::uint32_t index, const CellStyle& style);
  const CellStyle& Style(std::uint32_t index) const;
  size_t StyleCount() const { return m_styles.size(); }

  // ---- Sharing ----------------------------------------------------------
  // The write-reservation password: the book opens read-only unless it is
  // given (empty: none).
  const std::u16string& ReservationPassword() const { return m_reservationPassword; }
  void SetReservationPassword(std::u16string password) { m_reservationPassword = std::move(password); }

 private:
  BookFormat m_format;
  FormatLimits m_limits;  // of m_format, asked for every cell written
  DateSystem m_dates = DateSystem::k1900;
  std::vector<std::unique_ptr<Sheet>> m_sheets;
  // A text's slot in the index: the low half of its hash, and its index
  // plus one (0 for a free slot).
  struct TextSlot {
    std::uint32_t hash = 0;
    std::uint32_t text = 0;
  };
  std::u16string_view StoreText(std::u16string_view text);
  void GrowTextIndex();

  // The texts' characters, packed in blocks that never move, so that a
  // text's view stays valid as the book grows; a book read from a file adds
  // tens of thousands of texts, each of which would otherwise cost a string
  // and a node of its own.
  std::vector<std::unique_ptr<char16_t[]>> m_textBlocks;
  char16_t* m_blockAt = nullptr;
  size_t m_blockLeft = 0;
  std::vector<std::u16string_view> m_texts;
  std::vector<TextSlot> m_textIndex;  // open addressing, a power of two in size, at most half full
  std::vector<CellStyle> m_styles;
  std::u16string m_reservationPassword;
};

}  // namespace folio::office
