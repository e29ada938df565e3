// Subtotals: reading the expression and building the rows in either
// placement.
#include <algorithm>

#include "common/text_splitter.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "dataset/record_store.h"
#include "dataset/subtotals.h"
#include "subtotal_rows.h"

namespace folio::dataset {

using subtotal::IsNumberType;
using subtotal::IsSubtotalRow;
using subtotal::SameText;
using subtotal::TextOf;

namespace {

constexpr int kFirstLevel = 100;

std::vector<std::u16string> Cut(std::u16string_view text, const char16_t* separators) {
  // The blank as escape character outside quotes, quotes without meaning:
  // every blank is dropped.
  return common::SplitText<char16_t>(text, separators, u' ', common::SplitRule{});
}

bool IsLabelType(int type) { return type == kTypeString || type == kTypeChar; }

}  // namespace

// ---- Definitions ------------------------------------------------------------------

void Subtotals::Parse(std::u16string_view expression, RowStore& store) {
  m_entries.clear();
  int level = kFirstLevel;
  for (const std::u16string& item : Cut(expression, u",")) {
    if (core::WcsIEqualAscii(item, u"total")) {
      SubtotalEntry total;
      total.id = u"total";
      total.level = kGrandTotalLevel;
      if (HasGrandTotal())
        m_entries.push_back(std::move(total));
      else
        m_entries.insert(m_entries.begin(), std::move(total));
      continue;
    }
    bool first = true;
    for (const std::u16string& part : Cut(item, u":")) {
      if (part.empty()) continue;
      if (first && part[0] >= u'0' && part[0] <= u'9') {
        level = std::min(level, core::WToI(part.c_str()));
      } else {
        SubtotalEntry e;
        e.id = part;
        e.level = level;
        e.column = store.GetColumnIndex(part.c_str());
        if (const ColumnRecord* c = store.Column(e.column)) {
          e.type = c->type;
          e.property = c->property;
          e.offset = std::max(c->offset, 0);
        } else {
          e.column = -1;
        }
        m_entries.push_back(std::move(e));
      }
      first = false;
    }
    --level;
  }
}

bool Subtotals::HasLevel(int level) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const SubtotalEntry& e) { return e.IsGroup() && e.level == level; });
}

bool Subtotals::IsGroupColumn(int column) const {
  return column >= 0 && std::any_of(m_entries.begin(), m_entries.end(),
                                    [&](const SubtotalEntry& e) { return e.IsGroup() && e.column == column; });
}

bool Subtotals::IsEntryColumn(int column) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [&](const SubtotalEntry& e) { return e.column == column; });
}

void Subtotals::SetLabels(std::u16string subtotal, std::u16string grandTotal) {
  m_subtotalLabel = std::move(subtotal);
  m_grandTotalLabel = std::move(grandTotal);
}

// ---- Cells of a subtotal row ---------------------------------------------------------

void Subtotals::WriteSums(RowStore& store, int row, int first, int end) const {
  const int columns = store.GetColumnCount();
  for (int column = 0; column < columns; ++column) {
    const ColumnRecord* c = store.Column(column);
    if (c->property == kPropConst || !IsNumberType(c->type) || IsEntryColumn(column)) continue;
    core::Variant sum;
    store.GetSum(column, &sum, first, end);
    // A refused write leaves the cell empty; the build goes on.
    store.SetCellValue(row, column, sum, false);
  }
}

void Subtotals::WriteLabel(RowStore& store, int row, std::size_t from, const std::u16string& label) const {
  for (std::size_t i = from; i < m_entries.size(); ++i) {
    const SubtotalEntry& e = m_entries[i];
    if (e.property != kPropConst && e.column >= 0 && IsLabelType(e.type))
      store.SetCellString(row, e.column, label.c_str(), false);
  }
}

void Subtotals::AddGrandTotal(CPaxelRecord& store, int at) const {
  at = store.InsertBlankRow(at, kRowSubtotal, kGrandTotalLevel);
  if (at < 0) return;
  WriteLabel(store, at, 0, m_grandTotalLabel);
  WriteSums(store, at, 0, store.GetRowCount());
}

// ---- Building ----------------------------------------------------------------------

int Subtotals::Build(CPaxelRecord& store) const {
  if (m_entries.empty() || store.GetRowCount() == 0) return 0;
  return m_above ? BuildAbove(store) : BuildAfter(store);
}

int Subtotals::BuildAfter(CPaxelRecord& store) const {
  const std::size_t n = m_entries.size();
  int made = 0;
  // The walk inserts rows: the count is read at every step.
  for (int r = 0; r < store.GetRowCount(); ++r) {
    if (IsSubtotalRow(store, r)) continue;
    const bool last = r == store.GetRowCount() - 1;
    std::size_t j = 0;
    while (j < n && !(m_entries[j].IsGroup() && (last || !SameText(store, r, r + 1, m_entries[j].column)))) ++j;
    if (j == n) continue;

    int handled = 0;
    for (std::size_t k = j; k < n; ++k) {
      const int level = m_entries[k].level;
      if (level < 1 || level >= kGrandTotalLevel || level == handled) continue;
      handled = level;
      std::size_t e = j + 1;
      while (e < n && m_entries[e].level >= level) ++e;
      if (store.InsertBlankRow(r + 1, kRowSubtotal, level) < 0) continue;
      ++made;
      for (std::size_t i = 0; i < e; ++i) {
        const SubtotalEntry& entry = m_entries[i];
        if (entry.property == kPropConst || entry.column < 0) continue;
        store.SetCellString(r + 1, entry.column, TextOf(store, r, entry.column).c_str(), false);
      }
      WriteLabel(store, r + 1, e, m_subtotalLabel);
      int first = r;
      while (first >= 0 && store.GetRowLevel(first) < level) --first;
      WriteSums(store, r + 1, first + 1, r + 1);
    }
  }
  if (HasGrandTotal()) {
    AddGrandTotal(store, store.GetRowCount());
    ++made;
  }
  return made;
}

int Subtotals::BuildAbove(CPaxelRecord& store) const {
  const std::size_t n = m_entries.size();
  std::vector<int> firstRow(n, -1);
  std::vector<bool> started(n, false);
  int made = 0;
  auto same = [&](std::size_t i, int r) { return SameText(store, r, r + 1, m_entries[i].column); };

  for (int r = 0; r < store.GetRowCount(); ++r) {
    if (IsSubtotalRow(store, r)) continue;
    for (std::size_t q = 0; q < n; ++q) {
      if (!m_entries[q].IsGroup()) continue;
      const int level = m_entries[q].level;
      // The run of entries sharing the level; the walk goes on after it.
      std::size_t runStart = q, runEnd = q;
      while (runStart > 0 && m_entries[runStart - 1].level == level) --runStart;
      while (runEnd + 1 < n && m_entries[runEnd + 1].level == level) ++runEnd;
      bool goesOn;
      if (r == store.GetRowCount() - 1) {
        goesOn = false;
      } else {
        goesOn = runStart == 0 || same(runStart - 1, r);
        for (std::size_t i = runStart; goesOn && i <= runEnd; ++i) goesOn = same(i, r);
      }
      q = runEnd;
      if (goesOn) {
        if (!started[q]) firstRow[q] = r, started[q] = true;
        continue;
      }
      if (firstRow[q] < 0) firstRow[q] = r;
      const int at = firstRow[q];
      std::size_t e = q + 1;
      while (e < n && m_entries[e].level >= level) ++e;
      if (store.InsertBlankRow(at, kRowSubtotal, level) < 0) continue;
      ++made;
      for (std::size_t i = q + 1; i < n; ++i)
        if (firstRow[i] >= 0) ++firstRow[i];
      // The group moved down by one: its last row is r + 1 now.
      for (const SubtotalEntry& entry : m_entries)
        if (entry.property != kPropConst && entry.column >= 0)
          store.SetCellString(at, entry.column, TextOf(store, r + 1, entry.column).c_str(), false);
      WriteLabel(store, at, e, m_subtotalLabel);
      WriteSums(store, at, at + 1, r + 2);
      firstRow[q] = -1;
      started[q] = false;
      ++r;
    }
  }
  if (HasGrandTotal()) {
    AddGrandTotal(store, 0);
    ++made;
  }
  return made;
}

}  // namespace folio::dataset
