// Subtotal rows kept up to date while rows and cells change.
#include "dataset/subtotal_upkeep.h"

#include <algorithm>

namespace folio::dataset {
namespace {

bool IsNumber(int type) { return type == kTypeInt || type == kTypeDecimal || type == kTypeBigint; }

// The subtotal row of level `level` met first from `from` (the row itself
// included), upward with the top placement and downward otherwise; a row
// of an outer level ends the search, since the group sought lies inside it.
int FindSubtotalRow(CPaxelRecord& store, bool top, int from, int level) {
  const int count = store.GetRowCount();
  for (int i = from; i >= 0 && i < count; i += top ? -1 : 1) {
    const int at = store.GetRowLevel(i);
    if (at == level) return i;
    if (at > level) return -1;
  }
  return -1;
}

// The rows [first, end) of the group whose subtotal row is `row`: from the
// subtotal row away to the next row of that level or an outer one.
void GroupOf(CPaxelRecord& store, bool top, int row, int level, int& first, int& end) {
  const int count = store.GetRowCount();
  if (top) {
    first = row + 1;
    end = first;
    while (end < count && store.GetRowLevel(end) < level) ++end;
  } else {
    end = row;
    first = end;
    while (first > 0 && store.GetRowLevel(first - 1) < level) --first;
  }
}

void WriteSum(CPaxelRecord& store, int row, int column, int first, int end) {
  core::Variant sum;
  if (store.GetSum(column, &sum, first, end)) store.SetCellValue(row, column, sum, false);
}

}  // namespace

bool SubtotalLayout::IsGroupColumn(int column) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const SubtotalEntry& e) { return IsGroup(e) && e.column == column; });
}

std::vector<int> SubtotalLayout::UpkeepLevels() const {
  std::vector<int> levels;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (e->level < 1 || e->level >= kGrandTotalLevel) continue;
    if (!levels.empty() && levels.back() == e->level) continue;
    levels.push_back(e->level);
  }
  if (!entries.empty() && entries.front().level == kGrandTotalLevel) levels.push_back(kGrandTotalLevel);
  return levels;
}

void UpdateGroupSums(CPaxelRecord& store, const SubtotalLayout& layout, int row, int column) {
  const int count = store.GetRowCount();
  int from = row;
  while (from >= 0 && from < count && store.GetRowLevel(from) < 1) from += layout.top ? -1 : 1;
  if (from < 0 || from >= count) return;
  for (int level : layout.UpkeepLevels()) {
    const int subtotal = FindSubtotalRow(store, layout.top, from, level);
    if (subtotal < 0) continue;
    int first = 0, end = 0;
    GroupOf(store, layout.top, subtotal, level, first, end);
    WriteSum(store, subtotal, column, first, end);
    from = subtotal;
  }
}

int UpdateAfterDelete(CPaxelRecord& store, const SubtotalLayout& layout, int position, bool hide) {
  std::vector<int> columns;
  for (int c = 0; c < store.GetColumnCount(); ++c) {
    const ColumnRecord* column = store.Column(c);
    if (column->property != kPropConst && IsNumber(column->type) && !layout.IsGroupColumn(c)) columns.push_back(c);
  }
  int removed = 0;
  int from = layout.top ? position - 1 : position;
  for (int level : layout.UpkeepLevels()) {
    const int subtotal = FindSubtotalRow(store, layout.top, from, level);
    if (subtotal < 0) continue;
    int first = 0, end = 0;
    GroupOf(store, layout.top, subtotal, level, first, end);
    if (first == end) {
      // Nothing is left in the group: its subtotal row goes too, and the
      // next level is sought from where it stood.
      if (store.DeleteRow(subtotal, hide)) ++removed;
      from = layout.top ? subtotal - 1 : subtotal;
      continue;
    }
    for (int c : columns) WriteSum(store, subtotal, c, first, end);
    from = subtotal;
  }
  return removed;
}

}  // namespace folio::dataset
