#include "office/book.h"

#include <algorithm>
#include <functional>

namespace folio::office {

FormatLimits LimitsOf(BookFormat format) {
  switch (format) {
    case BookFormat::kXls: return {65536, 256};
    case BookFormat::kOds: return {65536, 1024};
    case BookFormat::kXlsx: break;
  }
  return {1048576, 16384};
}

// ---- Sheet -----------------------------------------------------------------

const Cell* Sheet::Find(int row, int column) const { return const_cast<Sheet*>(this)->FindCell(row, column); }

Cell* Sheet::FindCell(int row, int column) {
  if (row < 0 || column < 0) return nullptr;
  auto r = std::lower_bound(m_rows.begin(), m_rows.end(), static_cast<std::uint32_t>(row),
                            [](const Row& a, std::uint32_t index) { return a.index < index; });
  if (r == m_rows.end() || r->index != static_cast<std::uint32_t>(row)) return nullptr;
  auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                            [](const Cell& a, int col) { return a.column < col; });
  if (c == r->cells.end() || c->column != column) return nullptr;
  return &*c;
}

Cell& Sheet::Place(int row, int column) {
  const auto index = static_cast<std::uint32_t>(row);
  auto r = m_rows.end();
  if (m_rows.empty() || m_rows.back().index < index) {
    m_rows.push_back(Row{index, {}});
    r = m_rows.end() - 1;
    r->cells.reserve(m_cellsPerRow);
  } else if (m_rows.back().index == index) {
    r = m_rows.end() - 1;
  } else if (m_lastRow + 1 < m_rows.size() && m_rows[m_lastRow + 1].index == index) {
    // A writer going down a column asks for the row after the last one.
    r = m_rows.begin() + static_cast<std::ptrdiff_t>(m_lastRow + 1);
  } else {
    r = std::lower_bound(m_rows.begin(), m_rows.end(), index, [](const Row& a, std::uint32_t i) { return a.index < i; });
    if (r == m_rows.end() || r->index != index) r = m_rows.insert(r, Row{index, {}});
  }
  m_lastRow = static_cast<size_t>(r - m_rows.begin());
  std::vector<Cell>& cells = r->cells;
  auto c = cells.end();
  if (cells.empty() || cells.back().column < column) {
    cells.emplace_back();
    c = cells.end() - 1;
    ++m_cellCount;
  } else {
    c = std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& a, int col) { return a.column < col; });
    if (c == cells.end() || c->column != column) {
      c = cells.insert(c, Cell{});
      ++m_cellCount;
    } else {
      m_formulas.erase({row, column});
    }
  }
  c->column = static_cast<std::uint16_t>(column);
  m_firstColumn = std::min(m_firstColumn, column);
  m_lastColumn = std::max(m_lastColumn, column);
  return *c;
}

void Sheet::Reserve(int rows, int cellsPerRow) {
  if (rows > 0) m_rows.reserve(m_rows.size() + static_cast<size_t>(rows));
  m_cellsPerRow = static_cast<size_t>(std::clamp(cellsPerRow, 0, LimitsOf(m_book->Format()).columns));
}

void Sheet::Put(int row, int column, Cell cell) {
  cell.column = static_cast<std::uint16_t>(column);
  const bool formula = cell.HasFormula();
  cell.flags &= static_cast<std::uint8_t>(~Cell::kHasFormula);
  Place(row, column) = cell;
  if (formula) SetFormula(row, column, {});
}

void Sheet::SetNumber(int row, int column, double value, std::uint32_t style, bool storedAsInteger) {
  Cell cell;
  cell.type = CellType::kNumber;
  cell.number = value;
  cell.style = style;
  if (storedAsInteger) cell.flags = Cell::kStoredAsInteger;
  Put(row, column, cell);
}

void Sheet::SetText(int row, int column, std::u16string_view text, std::uint32_t style) {
  Cell cell;
  cell.type = CellType::kText;
  cell.text = m_book->AddText(text);
  cell.style = style;
  Put(row, column, cell);
}

void Sheet::SetBoolean(int row, int column, bool value, std::uint32_t style) {
  Cell cell;
  cell.type = CellType::kBoolean;
  cell.number = value ? 1 : 0;
  cell.style = style;
  Put(row, column, cell);
}

void Sheet::SetError(int row, int column, std::u16string_view text, std::uint32_t style) {
  Cell cell;
  cell.type = CellType::kError;
  cell.text = m_book->AddText(text);
  cell.style = style;
  Put(row, column, cell);
}

void Sheet::SetFormula(int row, int column, std::u16string_view formula) {
  Cell* found = FindCell(row, column);
  if (!found) return;
  found->flags |= Cell::kHasFormula;
  m_formulas[{row, column}] = std::u16string(formula);
}

std::u16string_view Sheet::Formula(int row, int column) const {
  auto found = m_formulas.find({row, column});
  return found == m_formulas.end() ? std::u16string_view() : std::u16string_view(found->second);
}

// ---- Book ------------------------------------------------------------------

Book::Book(BookFormat format) : m_format(format), m_limits(LimitsOf(format)) { m_styles.emplace_back(); }

Sheet* Book::SheetAt(int index) const {
  return index >= 0 && index < SheetCount() ? m_sheets[static_cast<size_t>(index)].get() : nullptr;
}

Sheet* Book::SheetNamed(std::u16string_view name) const {
  for (const auto& sheet : m_sheets)
    if (sheet->Name() == name) return sheet.get();
  return nullptr;
}

Sheet& Book::AddSheet(std::u16string name) {
  m_sheets.push_back(std::make_unique<Sheet>(*this, std::move(name)));
  return *m_sheets.back();
}

Sheet& Book::InsertSheet(int index, std::u16string name) {
  index = std::clamp(index, 0, SheetCount());
  auto it = m_sheets.insert(m_sheets.begin() + index, std::make_unique<Sheet>(*this, std::move(name)));
  return **it;
}

int Book::IndexOf(const Sheet* sheet) const {
  for (size_t i = 0; i < m_sheets.size(); ++i)
    if (m_sheets[i].get() == sheet) return static_cast<int>(i);
  return -1;
}

std::uint32_t Book::AddText(std::u16string_view text) {
  if ((m_texts.size() + 1) * 2 > m_textIndex.size()) GrowTextIndex();
  const auto hash = static_cast<std::uint32_t>(std::hash<std::u16string_view>{}(text));
  const size_t mask = m_textIndex.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    TextSlot& slot = m_textIndex[at];
    if (slot.text == 0) {
      m_texts.push_back(StoreText(text));
      slot = {hash, static_cast<std::uint32_t>(m_texts.size())};
      return slot.text - 1;
    }
    if (slot.hash == hash && m_texts[slot.text - 1] == text) return slot.text - 1;
  }
}

std::u16string_view Book::StoreText(std::u16string_view text) {
  constexpr size_t kBlock = 16384;  // characters
  if (text.empty()) return {};
  char16_t* at;
  if (text.size() > kBlock / 4) {  // a long text has a block of its own; the open block stays open
    m_textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(text.size()));
    at = m_textBlocks.back().get();
  } else {
    if (text.size() > m_blockLeft) {
      m_textBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlock));
      m_blockAt = m_textBlocks.back().get();
      m_blockLeft = kBlock;
    }
    at = m_blockAt;
    m_blockAt += text.size();
    m_blockLeft -= text.size();
  }
  std::copy(text.begin(), text.end(), at);
  return {at, text.size()};
}

void Book::GrowTextIndex() {
  std::vector<TextSlot> index(std::max<size_t>(64, m_textIndex.size() * 2));
  const size_t mask = index.size() - 1;
  for (const TextSlot& slot : m_textIndex) {
    if (slot.text == 0) continue;
    size_t at = slot.hash & mask;
    while (index[at].text != 0) at = (at + 1) & mask;
    index[at] = slot;
  }
  m_textIndex = std::move(index);
}

std::u16string_view Book::TextOf(const Cell& cell) const {
  return cell.type == CellType::kText || cell.type == CellType::kError ? Text(cell.text) : std::u16string_view();
}

std::uint32_t Book::AddStyle(const CellStyle& style) {
  for (size_t i = 0; i < m_styles.size(); ++i)
    if (m_styles[i] == style) return static_cast<std::uint32_t>(i);
  m_styles.push_back(style);
  return static_cast<std::uint32_t>(m_styles.size() - 1);
}

std::uint32_t Book::AddStyleSlot(const CellStyle& style) {
  m_styles.push_back(style);
  return static_cast<std::uint32_t>(m_styles.size() - 1);
}

void Book::SetStyle(std::uint32_t index, const CellStyle& style) {
  if (index > 0 && index < m_styles.size()) m_styles[index] = style;
}

const CellStyle& Book::Style(std::uint32_t index) const {
  return index < m_styles.size() ? m_styles[index] : m_styles.front();
}

}  // namespace folio::office
