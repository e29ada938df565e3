// The column order: blocks of columns moved or swapped, and the header
// groups' column ranges made to follow.
#include <algorithm>
#include <vector>

#include "grid/grid_model.h"

namespace folio::grid {

namespace {

// The columns as their new order lists them (indexes into the old order).
void Reorder(ColumnArray& columns, const std::vector<int>& order) {
  std::vector<CGridColumn*> held;
  held.reserve(order.size());
  for (int index : order) held.push_back(columns.GetAt(index));
  for (size_t i = 0; i < held.size(); ++i) columns.SetAt(static_cast<int>(i), held[i]);
}

}  // namespace

bool CGridModel::MoveColumnBlock(int first, int count, int before) {
  const int total = columns.GetCount();
  if (first < 0 || count <= 0 || count > total - first || before < 0 || before > total) return false;
  if (before >= first && before <= first + count) return before == first || before == first + count;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(total));
  for (int c = 0; c <= total; ++c) {
    if (c == before)
      for (int b = first; b < first + count; ++b) order.push_back(b);
    if (c < total && (c < first || c >= first + count)) order.push_back(c);
  }
  Reorder(columns, order);
  return true;
}

bool CGridModel::SwapColumnBlocks(int first1, int count1, int first2, int count2) {
  const int total = columns.GetCount();
  if (first1 > first2) {
    std::swap(first1, first2);
    std::swap(count1, count2);
  }
  if (first1 < 0 || count1 <= 0 || count2 <= 0 || first1 + count1 > first2 || count2 > total - first2) return false;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(total));
  auto append = [&](int from, int to) {
    for (int c = from; c < to; ++c) order.push_back(c);
  };
  append(0, first1);
  append(first2, first2 + count2);
  append(first1 + count1, first2);
  append(first1, first1 + count1);
  append(first2 + count2, total);
  Reorder(columns, order);
  return true;
}

void CGridModel::RenumberGroups() {
  auto renumber = [&](GroupArray& groups, bool top) {
    for (int g = 0; g < groups.GetCount(); ++g) {
      CGridHeaderGroup* group = groups.GetAt(g);
      int low = -1, high = -1;
      for (int c = 0; c < columns.GetCount(); ++c) {
        const CGridColumn* column = columns.GetAt(c);
        if ((top ? column->topgroupindex : column->groupindex) != g) continue;
        if (low < 0) low = c;
        high = c;
      }
      if (group && low >= 0) {
        group->firstcolumn = low;
        group->lastcolumn = high;
      }
    }
  };
  renumber(topGroups, true);
  renumber(groups, false);
}

}  // namespace folio::grid
