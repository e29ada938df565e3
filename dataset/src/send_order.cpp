// The order in which a data set sends its rows. The send text, the binary
// buffer and the search for the row a server reports as failed all walk
// the rows here, so that the n-th row sent is the same row in each.
#include "core/wtext.h"
#include "dataset/record_store.h"

namespace folio::dataset {

void CPaxelRecord::ForEachSentRow(bool changedOnly, bool useUpdate, const std::function<bool(const SentRow&)>& visit) {
  auto number = [](bool hidden, size_t i) { return hidden ? -static_cast<int>(i + 1) : static_cast<int>(i + 1); };
  // Live rows go by the status they report (user status applied), filtered
  // rows by their system status.
  auto status = [this](RowId r, bool hidden) { return hidden ? static_cast<int>(Status(r)) : StatusWithUser(r, false); };
  auto original = [this](RowId r) {
    RowId o = OriginalOf(r);
    return o == kNoRow ? r : o;
  };

  if (!changedOnly) {
    for (bool hidden : {false, true}) {
      const List& list = ListOf(hidden);
      for (size_t i = 0; i < list.size(); ++i) {
        int s = status(list[i], hidden);
        if (s == kRowDeleted || s == kRowSubtotal) continue;
        if (!visit({list[i], list[i], 'I', true, number(hidden, i)})) return;
      }
    }
    return;
  }

  std::vector<int> urls;
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
    if (m_columns[c].type == kTypeUrl && m_columns[c].property != kPropRef && m_columns[c].property != kPropConst)
      urls.push_back(c);
  if (!urls.empty()) useUpdate = true;
  auto urlChanged = [&](RowId r) {
    RowId o = OriginalOf(r);
    if (o == kNoRow) return false;
    for (int c : urls) {
      // Each view is good until the next read.
      const std::u16string now(CellText(r, c));
      if (!core::WcsIEqualAscii(now, CellText(o, c))) return true;
    }
    return false;
  };

  // One pass over live, then filtered rows of a status; `take` picks rows
  // and says how they go.
  auto pass = [&](int wanted, auto take) {
    for (bool hidden : {false, true}) {
      const List& list = ListOf(hidden);
      for (size_t i = 0; i < list.size(); ++i) {
        RowId r = list[i];
        if (status(r, hidden) != wanted) continue;
        SentRow row{r, r, 0, false, number(hidden, i)};
        if (!take(row)) continue;
        if (!visit(row)) return false;
      }
    }
    return true;
  };

  for (RowId block : m_detached) {
    if (block == kNoRow || Status(block) != kRowDeleted || OriginalOf(block) != kNoRow) continue;
    if (!visit({block, block, 'D', false, 0})) return;
  }
  auto asOld = [&](SentRow& row) {
    row.values = original(row.row);
    row.letter = 'D';
    return true;
  };
  if (!pass(kRowDeleted, asOld)) return;
  if (useUpdate) {
    if (!pass(kRowUpdated, [&](SentRow& row) { return urlChanged(row.row) && asOld(row); })) return;
    if (!pass(kRowUpdated, [&](SentRow& row) {
          row.letter = 'U';
          return !urlChanged(row.row);
        }))
      return;
    if (!pass(kRowUpdated, [&](SentRow& row) {
          row.letter = 'I';
          row.attached = true;
          return urlChanged(row.row);
        }))
      return;
  } else {
    if (!pass(kRowUpdated, asOld)) return;
    if (!pass(kRowUpdated, [](SentRow& row) {
          row.letter = 'I';
          return true;
        }))
      return;
  }
  pass(kRowInserted, [&](SentRow& row) {
    row.letter = 'I';
    row.attached = useUpdate;
    return true;
  });
}

int CPaxelRecord::FindErrorRow(int n, bool useUpdate) {
  if (n <= 0) return 0;
  int count = 0, found = 0;
  ForEachSentRow(true, useUpdate, [&](const SentRow& row) {
    if (++count < n) return true;
    found = row.number;
    return false;
  });
  return found;
}

}  // namespace folio::dataset
