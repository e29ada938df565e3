// The column order: blocks of columns moved or swapped, and the header
// groups' column ranges made to follow.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/wtext.h"
#include "grid/grid_model.h"
#include "grid/text_split.h"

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

bool CGridModel::Rearrange(std::u16string_view text) {
  if (text.empty() || !rearrangeAllowed) return false;
  const std::u16string whole(text);
  common::CTextArray parts;
  common::TxtSplitSkipW(whole.c_str(), parts, u":", u' ', true, true, true);
  if (parts.GetCount() < 1 || parts.GetCount() > 2) return false;
  auto ids = [](LPCWSTR list) { return SplitText(list ? list : u"", u",", 0, false, false, false); };
  const std::vector<std::u16string> fixedIds = parts.GetCount() == 2 ? ids(parts.GetAt(0)) : std::vector<std::u16string>{};
  const std::vector<std::u16string> scrollIds = ids(parts.GetAt(parts.GetCount() - 1));
  if (fixedIds.empty() && scrollIds.empty()) return false;
  std::vector<std::u16string> order = fixedIds;
  order.insert(order.end(), scrollIds.begin(), scrollIds.end());
  const int count = columns.GetCount();
  auto matches = [&](int column, const std::u16string& id) {
    return core::WcsIEqualAscii(columns.GetAt(column)->topid, id);
  };
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k].empty()) continue;
    for (size_t j = 0; j < k; ++j)
      if (core::WcsIEqualAscii(order[j], order[k])) return false;
    bool known = false;
    for (int c = 0; c < count && !known; ++c) known = matches(c, order[k]);
    if (!known) return false;
  }

  int placed = 0, fixedCount = -1;
  for (size_t k = 0; k < order.size(); ++k) {
    if (!fixedIds.empty() && k == fixedIds.size()) fixedCount = placed;
    int first = placed;
    while (first < count && !matches(first, order[k])) ++first;
    int last = first;
    while (last < count && matches(last, order[k])) ++last;
    if (first >= count) continue;
    MoveColumnBlock(first, last - first, placed);
    placed += last - first;
  }
  for (int c = 0; c < count; ++c) {
    CGridColumn* column = columns.GetAt(c);
    const bool fixed = fixedCount >= 0 && c < fixedCount;
    column->fixed = fixed ? 1 : 0;
    column->show = fixed || c < placed ? 1 : 0;
  }
  RenumberGroups();
  for (GroupArray* level : {&topGroups, &groups})
    for (int g = 0; g < level->GetCount(); ++g) {
      CGridHeaderGroup* group = level->GetAt(g);
      const CGridColumn* first = group ? columns.GetAt(group->firstcolumn) : nullptr;
      if (!first) continue;
      group->fixed = first->fixed;
      group->show = first->show;
    }
  fixedColumnCount = std::max(fixedCount, 0);
  firstScrollColumn = fixedColumnCount;
  return true;
}

}  // namespace folio::grid
