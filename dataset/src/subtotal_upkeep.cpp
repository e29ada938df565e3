// Subtotals: keeping the rows up to date while rows are edited, inserted
// and deleted, and the cells the grouping keeps from being written.
#include <algorithm>

#include "dataset/row_store.h"
#include "dataset/subtotals.h"
#include "subtotal_rows.h"

namespace folio::dataset {

using subtotal::IsNumberType;
using subtotal::IsSubtotalRow;
using subtotal::TextOf;

std::vector<int> Subtotals::UpkeepLevels() const {
  std::vector<int> levels;
  int taken = 0;
  for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e) {
    if (e->level < 1 || e->level >= kGrandTotalLevel || e->level == taken) continue;
    taken = e->level;
    if (std::find(levels.begin(), levels.end(), taken) == levels.end()) levels.push_back(taken);
  }
  if (HasGrandTotal()) levels.push_back(kGrandTotalLevel);
  return levels;
}

namespace {

// The subtotal rows of the groups around a place, innermost first. From the
// start row, each level's subtotal row is that row itself or the nearest
// one of that level further on (upward when subtotal rows stand above
// their groups, downward otherwise); its group runs from it, away from it,
// up to the next row of its level or higher.
struct GroupWalk {
  RowStore& store;
  bool above;

  int Step() const { return above ? -1 : 1; }
  bool Inside(int row) const { return row >= 0 && row < store.GetRowCount(); }

  // The nearest row at or past `row`, in the walk's direction, whose level
  // satisfies `fits`; -1 when none.
  template <class Fits>
  int Find(int row, Fits fits) const {
    for (; Inside(row); row += Step())
      if (fits(store.GetRowLevel(row))) return row;
    return -1;
  }

  // The group of subtotal row `s` of level `level`: live rows [first, end).
  void Group(int s, int level, int& first, int& end) const {
    int row = s - Step();
    while (Inside(row) && store.GetRowLevel(row) < level) row -= Step();
    first = above ? s + 1 : row + 1;
    end = above ? row : s;
  }

  // Calls visit(s, first, end) for each level's subtotal row; visit answers
  // true when it removed the row.
  template <class Visit>
  void Run(int start, const std::vector<int>& levels, Visit visit) const {
    int s = start;
    for (int level : levels) {
      int found = Find(s, [&](int l) { return l == level; });
      if (found < 0) continue;
      s = found;
      int first = 0, end = 0;
      Group(s, level, first, end);
      // The rows after a removed one move up: the walk goes on from the
      // same place downward, from the row before it upward.
      if (visit(s, first, end) && above) s = std::max(s - 1, 0);
    }
  }
};

}  // namespace

void Subtotals::UpdateSums(RowStore& store, int row, int column) const {
  const ColumnRecord* c = store.Column(column);
  if (m_entries.empty() || !c || c->property == kPropConst || !IsNumberType(c->type) || IsEntryColumn(column)) return;
  GroupWalk walk{store, m_above};
  const int start = walk.Find(row, [](int level) { return level >= 1; });
  if (start < 0) return;
  walk.Run(start, UpkeepLevels(), [&](int s, int first, int end) {
    core::Variant sum;
    store.GetSum(column, &sum, first, end);
    store.SetCellValue(s, column, sum, false);
    return false;
  });
}

int Subtotals::AfterRowDeleted(RowStore& store, int position, int* removedBefore) const {
  int removed = 0, before = 0;
  if (removedBefore) *removedBefore = 0;
  if (m_entries.empty() || position < 0) return 0;
  GroupWalk walk{store, m_above};
  const int start = walk.Find(m_above ? position - 1 : position, [](int level) { return level >= 1; });
  if (start < 0) return 0;
  walk.Run(start, UpkeepLevels(), [&](int s, int first, int end) {
    if (first < end) {
      WriteSums(store, s, first, end);
      return false;
    }
    store.DeleteRow(s, true);
    ++removed;
    if (s < position) ++before;
    return true;
  });
  if (removedBefore) *removedBefore = before;
  return removed;
}

int Subtotals::InsertPosition(RowStore& store, int position) const {
  if (m_entries.empty()) return position;
  const int count = store.GetRowCount();
  if (m_above) {
    while (position < count && IsSubtotalRow(store, position)) ++position;
  } else if (position < count && IsSubtotalRow(store, position)) {
    while (position > 0 && IsSubtotalRow(store, position - 1)) --position;
  }
  return position;
}

void Subtotals::FillNewRow(RowStore& store, int row) const {
  if (m_entries.empty()) return;
  GroupWalk walk{store, m_above};
  const int source =
      walk.Find(row + walk.Step(), [](int level) { return level >= 1 && level < kGrandTotalLevel; });
  if (source < 0) return;
  for (const SubtotalEntry& e : m_entries)
    if (e.IsGroup() && e.property != kPropConst)
      store.SetCellString(row, e.column, TextOf(store, source, e.column).c_str(), false);
}

bool Subtotals::LocksCell(RowStore& store, int row, int column) const {
  if (!IsGroupColumn(column) || row < 0 || row >= store.GetRowCount()) return false;
  if (!m_above) {
    for (int r = row + 1; r < store.GetRowCount(); ++r)
      if (store.GetRowLevel(r) != 0) return true;
    return false;
  }
  for (int r = row - 1; r >= 0; --r)
    if (store.GetRowLevel(r) != 0) return TextOf(store, r, column) == TextOf(store, row, column);
  return false;
}

}  // namespace folio::dataset
