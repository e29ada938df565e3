#include "office/cell_reference.h"

#include <algorithm>

namespace folio::office {

namespace {

constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

template <class Char>
bool Parse(std::basic_string_view<Char> text, CellPosition* position) {
  size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  int column = 0;
  size_t letters = 0;
  for (; i < text.size(); ++i, ++letters) {
    Char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + (c - 'A' + 1);
    if (column > kMaxColumns) return false;
  }
  if (letters == 0) return false;
  if (i < text.size() && text[i] == '$') ++i;
  long row = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    row = row * 10 + (text[i] - '0');
    if (row > kMaxRows) return false;
  }
  if (digits == 0 || row == 0 || i != text.size()) return false;
  position->row = static_cast<int>(row - 1);
  position->column = column - 1;
  return true;
}

}  // namespace

std::u16string ColumnName(int column) {
  std::u16string name;
  if (column < 0) return name;
  for (long n = static_cast<long>(column) + 1; n > 0; n = (n - 1) / 26)
    name.push_back(static_cast<char16_t>(u'A' + (n - 1) % 26));
  std::reverse(name.begin(), name.end());
  return name;
}

bool ParseCellReference(std::string_view text, CellPosition* position) { return Parse(text, position); }
bool ParseCellReference(std::u16string_view text, CellPosition* position) { return Parse(text, position); }

}  // namespace folio::office
