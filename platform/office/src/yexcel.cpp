#include "office/yexcel.h"

#include <climits>

#include "office/book_reader.h"

namespace YExcel {

using folio::office::Book;
using folio::office::CellType;

namespace {

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

}  // namespace

void ExcelCell::Fill(const Book& book, const folio::office::Cell* cell) {
  m_kind = UNDEFINED;
  m_integer = 0;
  m_number = 0;
  m_narrowText = m_wideText = false;
  m_narrow.clear();
  m_wide.clear();
  if (!cell) return;
  switch (cell->type) {
    case CellType::kNumber:
      m_number = cell->number;
      if (cell->StoredAsInteger() && cell->number >= INT_MIN && cell->number <= INT_MAX) {
        m_kind = INT;
        m_integer = static_cast<int>(cell->number);
      } else {
        m_kind = DOUBLE;
        if (cell->number > INT_MIN - 1.0 && cell->number < INT_MAX + 1.0) m_integer = static_cast<int>(cell->number);
      }
      break;
    case CellType::kBoolean:
      m_kind = INT;
      m_integer = cell->number != 0 ? 1 : 0;
      m_number = m_integer;
      break;
    case CellType::kText: {
      const std::u16string_view text = book.TextOf(*cell);
      if (IsAscii(text)) {
        m_kind = STRING;
        m_narrow = Narrow(text);
        m_narrowText = true;
      } else {
        m_kind = WSTRING;
        m_wide = std::u16string(text);
        m_wideText = true;
      }
      break;
    }
    case CellType::kError:
    case CellType::kEmpty: break;
  }
  if (cell->HasFormula()) m_kind = FORMULA;
}

const ExcelCell* ExcelSheet::Cell(size_t row, size_t column) {
  const Book& book = m_sheet->Owner();
  if (row > INT_MAX || column > INT_MAX || !book.Fits(static_cast<int>(row), static_cast<int>(column))) return nullptr;
  m_cell.Fill(book, m_sheet->Find(static_cast<int>(row), static_cast<int>(column)));
  return &m_cell;
}

ExcelBook::ExcelBook() = default;
ExcelBook::~ExcelBook() = default;

bool ExcelBook::Load(const char* path) {
  m_sheets.clear();
  m_book.reset();
  m_error.clear();
  if (!path || !*path) {
    m_error = "No file was named.";
    return false;
  }
  m_book = folio::office::ReadBook(path, &m_error);
  if (!m_book) return false;
  for (int i = 0; i < m_book->SheetCount(); ++i) m_sheets.push_back(std::make_unique<ExcelSheet>(*m_book->SheetAt(i)));
  return true;
}

ExcelSheet* ExcelBook::GetWorksheet(size_t index) { return index < m_sheets.size() ? m_sheets[index].get() : nullptr; }

ExcelSheet* ExcelBook::GetWorksheet(const char* name) {
  if (!name) return nullptr;
  const std::string_view wanted(name);
  for (auto& sheet : m_sheets) {
    const std::u16string& own = sheet->Model().Name();
    if (IsAscii(own) && Narrow(own) == wanted) return sheet.get();
  }
  return nullptr;
}

ExcelSheet* ExcelBook::GetWorksheet(const WCHAR* name) {
  if (!name) return nullptr;
  const std::u16string_view wanted(name);
  for (auto& sheet : m_sheets) {
    const std::u16string& own = sheet->Model().Name();
    if (!IsAscii(own) && own == wanted) return sheet.get();
  }
  return nullptr;
}

}  // namespace YExcel
