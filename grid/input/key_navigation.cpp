// The keys' moves over rows, columns and editable cells.
#include "grid/input/key_navigation.h"

#include <algorithm>

#include "win/input.h"

namespace folio::grid {

bool IsTypingKey(WPARAM key) {
  return key == VK_BACK || key == VK_SPACE || (key >= 0x30 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) ||
         (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDE) || key == VK_PROCESSKEY;
}

RowKeyMove RowKeyTarget(WPARAM key, int row, int rowCount, int page, bool rejectHomeEnd) {
  const int last = rowCount - 1;
  if (row <= 0 && (key == VK_PRIOR || key == VK_HOME)) return {};
  if (row <= 0 && key == VK_UP) return {RowKeyMove::kFirstUp, row};
  if (row >= last && (key == VK_NEXT || key == VK_END)) return {};
  if (row >= last && key == VK_DOWN) return {RowKeyMove::kLastDown, row};
  page = std::max(page, 1);
  int target = row;
  switch (key) {
    case VK_UP: target = row - 1; break;
    case VK_DOWN: target = row + 1; break;
    case VK_PRIOR: target = row - page; break;
    case VK_NEXT: target = row + page; break;
    case VK_HOME: target = rejectHomeEnd ? row : 0; break;
    case VK_END: target = rejectHomeEnd ? row : last; break;
    default: break;
  }
  return {RowKeyMove::kMove, std::clamp(target, 0, std::max(last, 0))};
}

int NextShownColumn(int from, bool left, int first, int count, const std::function<bool(int)>& shown) {
  if (left) {
    for (int c = from - 1; c >= first; --c)
      if (shown(c)) return c;
  } else {
    for (int c = from + 1; c < count; ++c)
      if (shown(c)) return c;
  }
  return -1;
}

bool FindEditableCell(const std::vector<int>& candidates, int columnCount, int rowCount, CellPos current,
                      bool backward, bool fromCurrent, const std::function<bool(int row, int column)>& editable,
                      CellPos* found) {
  if (columnCount == 0 || rowCount == 0 || candidates.empty()) return false;
  int row = std::max(current.row, 0);
  if (!backward) {
    int from = current.column + (fromCurrent ? 0 : 1);
    for (; row < rowCount; ++row, from = 0)
      for (int c : candidates)
        if (c >= from && editable(row, c)) {
          *found = {row, c};
          return true;
        }
  } else {
    int before = current.column;
    for (; row >= 0; --row, before = columnCount)
      for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (*it < before && editable(row, *it)) {
          *found = {row, *it};
          return true;
        }
  }
  return false;
}

}  // namespace folio::grid
