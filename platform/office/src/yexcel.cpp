#include "office/yexcel.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "office/book_reader.h"
#include "office/number_format.h"

namespace YExcel {

using folio::office::Book;
using folio::office::Sheet;
using folio::office::CellType;

namespace {

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

}  // namespace

// A sheet of the model through the kit.
class ModelSheet final : public ExcelSheet {
 public:
  explicit ModelSheet(const Sheet& sheet) : m_sheet(&sheet) {}

  size_t GetTotalRows() const override { return static_cast<size_t>(m_sheet->RowCount()); }
  size_t GetTotalCols() const override { return static_cast<size_t>(m_sheet->ColumnCount()); }
  const ExcelCell* Cell(size_t row, size_t column) override {
    const Book& book = m_sheet->Owner();
    if (row > INT_MAX || column > INT_MAX || !book.Fits(static_cast<int>(row), static_cast<int>(column)))
      return nullptr;
    Fill(book, m_sheet->Find(static_cast<int>(row), static_cast<int>(column)));
    return &m_cell;
  }
  double OleDate(double serial) const override {
    return folio::office::OleDateFromSerial(serial, m_sheet->Owner().Dates());
  }

  const std::u16string& Name() const { return m_sheet->Name(); }

 private:
  void Fill(const Book& book, const folio::office::Cell* cell) {
    ExcelCell& out = m_cell;
    out.m_kind = UNDEFINED;
    out.m_integer = 0;
    out.m_number = 0;
    out.m_narrowText = out.m_wideText = false;
    out.m_text = {};
    out.m_textIndex = ExcelCell::kNoText;
    if (!cell) return;
    switch (cell->type) {
      case CellType::kNumber:
        out.m_number = cell->number;
        if (cell->StoredAsInteger() && cell->number >= INT_MIN && cell->number <= INT_MAX) {
          out.m_kind = INT;
          out.m_integer = static_cast<int>(cell->number);
        } else {
          out.m_kind = DOUBLE;
          if (cell->number > INT_MIN - 1.0 && cell->number < INT_MAX + 1.0) out.m_integer = static_cast<int>(cell->number);
        }
        break;
      case CellType::kBoolean:
        out.m_kind = INT;
        out.m_integer = cell->number != 0 ? 1 : 0;
        out.m_number = out.m_integer;
        break;
      case CellType::kText:
        // The cell refers to the book's text; a zero-ended form is made
        // only when asked for (ExcelCell::Made).
        out.m_text = book.TextOf(*cell);
        out.m_textIndex = cell->text;
        if (TextIsAscii(cell->text, out.m_text)) {
          out.m_kind = STRING;
          out.m_narrowText = true;
        } else {
          out.m_kind = WSTRING;
          out.m_wideText = true;
        }
        break;
      case CellType::kError:
      case CellType::kEmpty: break;
    }
    if (cell->HasFormula()) out.m_kind = FORMULA;
  }

  // Whether a book text is ASCII alone, looked at once for every cell
  // that holds it.
  bool TextIsAscii(std::uint32_t index, std::u16string_view text) {
    if (index >= m_ascii.size()) m_ascii.resize(std::max<size_t>(m_sheet->Owner().TextCount(), index + 1), kUnknown);
    if (m_ascii[index] == kUnknown) m_ascii[index] = IsAscii(text) ? kAscii : kWide;
    return m_ascii[index] == kAscii;
  }

  enum TextKind : std::uint8_t { kUnknown, kAscii, kWide };
  const Sheet* m_sheet;
  ExcelCell m_cell;
  std::vector<TextKind> m_ascii;  // by book text
};

namespace {

// A book read from its file, with its sheets.
class ModelBook final : public ExcelBook {
 public:
  explicit ModelBook(std::unique_ptr<Book> book) : m_book(std::move(book)) {
    for (int i = 0; i < m_book->SheetCount(); ++i) m_sheets.push_back(std::make_unique<ModelSheet>(*m_book->SheetAt(i)));
  }

  size_t GetTotalWorkSheets() const override { return m_sheets.size(); }
  ExcelSheet* GetWorksheet(size_t index) override { return index < m_sheets.size() ? m_sheets[index].get() : nullptr; }
  ExcelSheet* GetWorksheet(const char* name) override {
    if (!name) return nullptr;
    const std::string_view wanted(name);
    for (auto& sheet : m_sheets) {
      const std::u16string& own = sheet->Name();
      if (IsAscii(own) && Narrow(own) == wanted) return sheet.get();
    }
    return nullptr;
  }
  ExcelSheet* GetWorksheet(const WCHAR* name) override {
    if (!name) return nullptr;
    const std::u16string_view wanted(name);
    for (auto& sheet : m_sheets) {
      const std::u16string& own = sheet->Name();
      if (!IsAscii(own) && own == wanted) return sheet.get();
    }
    return nullptr;
  }

 private:
  std::unique_ptr<Book> m_book;
  std::vector<std::unique_ptr<ModelSheet>> m_sheets;
};

}  // namespace

std::unique_ptr<ExcelBook> ReadExcelBook(const char* path, std::string* error) {
  std::string reason;
  std::unique_ptr<Book> book;
  if (!path || !*path) reason = "No file was named.";
  else book = folio::office::ReadBook(path, &reason);
  if (!book) {
    if (error) *error = reason;
    return nullptr;
  }
  return std::make_unique<ModelBook>(std::move(book));
}

std::unique_ptr<ExcelSheet> SheetOf(const Sheet& sheet) { return std::make_unique<ModelSheet>(sheet); }

}  // namespace YExcel
