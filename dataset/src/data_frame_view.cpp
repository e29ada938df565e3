// The view of the file-backed frame: the filter pass, the sort over cached
// columns and the subtotal rows.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/wtext.h"
#include "dataset/data_frame.h"
#include "dataset/record_codes.h"
#include "dataset/record_store.h"
#include "decimal_sum.h"

namespace folio::dataset {

// ---- Filter ------------------------------------------------------------------------------

// The row under evaluation, as the expression reads it.
class CDataFrame::RowSource final : public FilterSource {
 public:
  RowSource(CDataFrame& frame, const std::uint8_t* record) : m_frame(frame), m_record(record) {}
  int FindColumn(std::u16string_view name) override { return m_frame.FindColumnByPrefix(name); }
  bool IsTextColumn(int column) override {
    const ColumnRecord* c = m_frame.m_owner.Column(column);
    return c && IsTextType(c->type);
  }
  bool ReadText(int column, std::u16string& text) override { return m_frame.TextOf(m_record, column, text); }
  bool ReadNumber(int column, double& number) override { return m_frame.NumberOf(m_record, column, number); }

 private:
  CDataFrame& m_frame;
  const std::uint8_t* m_record;
};

void CDataFrame::ClearFilter() {
  m_expression.clear();
  m_pass.clear();
  m_fail.clear();
}

int CDataFrame::ApplyFilter(const std::function<bool(int)>& ask) {
  if (!Readable()) return -1;
  // Subtotal rows are not filtered: the view builds them again after the pass.
  {
    std::vector<int> renumber(m_entries.size(), -1);
    std::vector<Entry> kept;
    for (int i = 0; i < EntryCount(); ++i) {
      Entry& e = m_entries[i];
      if (e.status == kRowSubtotal && e.level > 0) {
        FreeSlot(e.memory);
        continue;
      }
      renumber[i] = static_cast<int>(kept.size());
      kept.push_back(e);
    }
    if (kept.size() != m_entries.size()) {
      m_entries = std::move(kept);
      RenumberIndexes(renumber);
    }
  }
  if (!m_expression.empty()) m_parser.Parse(m_expression);
  for (Entry& e : m_entries) e.pass = 0;
  m_pass.clear();
  m_fail.clear();
  const int first = std::min(m_windowStart, EntryCount());
  const int count = WindowCount();
  for (int i = 0; i < count; ++i) {
    Entry& e = m_entries[first + i];
    if (m_expression.empty()) {
      e.pass = !ask || ask(i + 1) ? 1 : 0;
      continue;
    }
    RowSource row(*this, Record(e));
    double value = 0;
    if (SUCCEEDED(m_parser.Evaluate(row, value))) {
      e.pass = value != 0 ? 1 : 0;
      continue;
    }
    // A row that cannot be evaluated does not pass, whatever the row before it did.
    e.pass = 0;
    if (showFilterErrors) {
      if (showError) showError(m_parser.Error());
      break;
    }
  }
  for (int i = 0; i < EntryCount(); ++i)
    (m_entries[i].pass ? m_pass : m_fail).push_back(IndexEntry{i, m_entries[i].record, 0});
  return static_cast<int>(m_pass.size());
}

// ---- Sort --------------------------------------------------------------------------------

namespace {

// CQuickSort: the sort keys over the cached columns; rows equal on every key
// keep the order they came in.
class CQuickSort {
 public:
  enum Kind { kInt32, kInt64, kDouble, kText };
  struct Key {
    Kind kind;
    int direction;
    const CachedColumn* values;
  };
  void Add(Kind kind, int direction, const CachedColumn* values) { m_keys.push_back({kind, direction, values}); }
  int KeyCount() const { return static_cast<int>(m_keys.size()); }

  // Orders the records.
  void Sort(std::vector<int>& records) const {
    std::stable_sort(records.begin(), records.end(), [this](int a, int b) { return Compare(a, b) < 0; });
  }

 private:
  template <class T>
  static int Order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  template <class T>
  static T Get(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  int Compare(int a, int b) const {
    for (const Key& k : m_keys) {
      const std::uint8_t* x = k.values->Value(a);
      const std::uint8_t* y = k.values->Value(b);
      int order = 0;
      switch (k.kind) {
        case kInt32: order = Order(Get<std::int32_t>(x), Get<std::int32_t>(y)); break;
        case kInt64: order = Order(Get<std::int64_t>(x), Get<std::int64_t>(y)); break;
        case kDouble: order = Order(Get<double>(x), Get<double>(y)); break;
        case kText:
          // Code unit by code unit; the zeros after a text order it before longer ones.
          for (int u = 0; u + 1 < k.values->size && order == 0; u += 2)
            order = Order(x[u] | x[u + 1] << 8, y[u] | y[u + 1] << 8);
          break;
      }
      if (order) return order * k.direction;
    }
    return 0;
  }
  std::vector<Key> m_keys;
};

}  // namespace

int CDataFrame::SortRows() {
  if (!Readable()) return 0;
  RemoveSubsumRows();
  CQuickSort sort;
  for (int i = 0; i < m_owner.GetIndexCount(); ++i) {
    BSTR id = nullptr;
    int direction = 1;
    m_owner.GetIndex(i, &id, &direction);
    const int column = FindColumnByPrefix(core::BstrView(id));
    SysFreeString(id);
    const CachedColumn* cached = column >= 0 ? m_file.Cached(column) : nullptr;
    if (!cached) continue;
    const int type = m_owner.Column(column)->type;
    sort.Add(type == kTypeInt      ? CQuickSort::kInt32
             : type == kTypeBigint ? CQuickSort::kInt64
             : type == kTypeDecimal ? CQuickSort::kDouble
                                    : CQuickSort::kText,
             direction < 0 ? -1 : 1, cached);
  }
  if (sort.KeyCount() == 0) return 0;
  std::vector<int> records;
  if (!m_pass.empty()) {
    for (const IndexEntry& i : m_pass) records.push_back(m_entries[i.entry].record);
    std::vector<int> entryOf(static_cast<size_t>(m_file.RecordCount()), -1);
    for (const IndexEntry& i : m_pass) entryOf[m_entries[i.entry].record] = i.entry;
    sort.Sort(records);
    for (size_t i = 0; i < records.size(); ++i) m_pass[i] = IndexEntry{entryOf[records[i]], records[i], 0};
  } else {
    records.resize(m_entries.size());
    std::iota(records.begin(), records.end(), 0);
    sort.Sort(records);
    for (size_t i = 0; i < records.size(); ++i) {
      m_entries[i].record = records[i];
      m_entries[i].mark = 0;
    }
    for (IndexEntry& i : m_fail) i.record = m_entries[i.entry].record;
  }
  return 1;
}

// ---- Subtotals ----------------------------------------------------------------------------

int CDataFrame::BuildSubtotals(const std::vector<FrameSubsumEntry>& defs, std::u16string_view grandLabel) {
  if (defs.empty() || !Readable() || RowCount() == 0) return 0;
  const int savedStart = m_windowStart, savedLength = m_windowLength;
  m_windowStart = 0;
  m_windowLength = -1;

  // The data rows in view order, as entry numbers.
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row) {
    const int entry = EntryOf(row);
    if (m_entries[entry].status == kRowSubtotal && m_entries[entry].level > 0) continue;
    rows.push_back(entry);
  }
  auto isGroup = [&](const FrameSubsumEntry& d) {
    return d.level >= 1 && d.level <= 9998 && d.column >= 0 && ValueColumn(d.column) >= 0;
  };
  auto isEntryColumn = [&](int column) {
    return std::any_of(defs.begin(), defs.end(), [&](const FrameSubsumEntry& d) { return d.column == column; });
  };
  // The numeric columns that get sums.
  std::vector<int> summed;
  for (int c = 0; c < m_owner.GetColumnCount(); ++c) {
    const ColumnRecord* column = m_owner.Column(c);
    if (ValueColumn(c) >= 0 && !isEntryColumn(c) &&
        (column->type == kTypeInt || column->type == kTypeBigint || column->type == kTypeDecimal))
      summed.push_back(c);
  }
  // Sums of the summed columns over rows[first..last] into a record.
  auto putSums = [&](std::uint8_t* record, size_t first, size_t last) {
    for (int c : summed) {
      const int type = m_owner.Column(c)->type;
      __int128 whole = 0;
      DecimalSum real(m_owner.Column(c)->decimals);
      for (size_t i = first; i <= last; ++i) {
        const Entry& e = m_entries[rows[i]];
        if (e.level > 0 || e.status == kRowDeleted) continue;
        const std::uint8_t* at = ValueBytes(e, c);
        if (!at) continue;
        if (type == kTypeInt) {
          std::int32_t v;
          std::memcpy(&v, at, 4);
          whole += v;
        } else if (type == kTypeBigint) {
          std::int64_t v;
          std::memcpy(&v, at, 8);
          whole += v;
        } else {
          double v;
          std::memcpy(&v, at, 8);
          real.Add(v);
        }
      }
      std::uint8_t* to = record + m_layout[c].position;
      if (type == kTypeInt) {
        auto v = static_cast<std::int32_t>(std::clamp<__int128>(whole, INT32_MIN, INT32_MAX));
        std::memcpy(to, &v, 4);
      } else if (type == kTypeBigint) {
        auto v = static_cast<std::int64_t>(std::clamp<__int128>(whole, INT64_MIN, INT64_MAX));
        std::memcpy(to, &v, 8);
      } else {
        const double total = real.Total();
        std::memcpy(to, &total, 8);
      }
    }
  };
  auto differs = [&](int column, const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a + m_layout[column].position, b + m_layout[column].position,
                       static_cast<size_t>(m_layout[column].storage)) != 0;
  };

  struct Pending {
    size_t after;  // index in rows
    int level;
    std::unique_ptr<std::vector<std::uint8_t>> record;
  };
  std::vector<Pending> pending;
  std::vector<std::uint8_t> current, next;
  if (const std::uint8_t* r = Record(m_entries[rows[0]])) current.assign(r, r + m_recordSize);
  for (size_t r = 0; r < rows.size(); ++r) {
    const bool last = r + 1 == rows.size();
    next.clear();
    if (!last)
      if (const std::uint8_t* n = Record(m_entries[rows[r + 1]])) next.assign(n, n + m_recordSize);
    const bool readable = current.size() == static_cast<size_t>(m_recordSize);
    const bool nextReadable = next.size() == static_cast<size_t>(m_recordSize);
    size_t j = defs.size();
    for (size_t d = 0; d < defs.size() && readable; ++d) {
      if (!isGroup(defs[d])) continue;
      if (last || !nextReadable || differs(defs[d].column, current.data(), next.data())) {
        j = d;
        break;
      }
    }
    int handled = -1;
    for (size_t k = j; k < defs.size(); ++k) {
      const int level = defs[k].level;
      if (level < 1 || level > 9998 || level == handled) continue;
      handled = level;
      size_t e = j + 1;
      while (e < defs.size() && defs[e].level >= level) ++e;
      auto record = std::make_unique<std::vector<std::uint8_t>>(static_cast<size_t>(m_recordSize), 0);
      for (size_t d = 0; d < e; ++d) {
        const int column = defs[d].column;
        if (column < 0 || ValueColumn(column) < 0) continue;
        std::memcpy(record->data() + m_layout[column].position, current.data() + m_layout[column].position,
                    static_cast<size_t>(m_layout[column].storage));
      }
      // The group starts after the last subtotal row of this level or above
      // that an earlier row ended.
      size_t first = 0;
      for (auto p = pending.rbegin(); p != pending.rend(); ++p)
        if (p->after < r && p->level >= level) {
          first = p->after + 1;
          break;
        }
      putSums(record->data(), first, r);
      pending.push_back(Pending{r, level, std::move(record)});
    }
    current.swap(next);
  }
  std::unique_ptr<std::vector<std::uint8_t>> grandTotal;
  if (defs.front().total) {
    auto record = std::make_unique<std::vector<std::uint8_t>>(static_cast<size_t>(m_recordSize), 0);
    for (const FrameSubsumEntry& d : defs) {
      if (d.column < 0 || ValueColumn(d.column) < 0) continue;
      const int type = m_owner.Column(d.column)->type;
      if (type != kTypeString && type != kTypeChar) continue;
      WriteValue(record->data(), d.column, nullptr, grandLabel, false);
    }
    putSums(record->data(), 0, rows.size() - 1);
    grandTotal = std::move(record);
  }

  // Merge the new rows after the rows they follow.
  const bool indexed = !m_pass.empty();
  std::vector<Entry> entries;
  std::vector<IndexEntry> pass;
  std::vector<int> renumber(m_entries.size(), -1);
  auto add = [&](int level, const std::vector<std::uint8_t>& record) {
    Entry e;
    e.status = kRowSubtotal;
    e.level = static_cast<std::int16_t>(level);
    e.memory = NewSlot(record.data());
    if (indexed) {
      m_entries.push_back(e);
      pass.push_back(IndexEntry{EntryCount() - 1, -1, 1});
    } else {
      entries.push_back(e);
    }
  };
  // The rows a data row ended, innermost first: each went in right after
  // the data row, before the ones made earlier.
  auto place = [&](size_t after, size_t& p) {
    size_t q = p;
    while (q < pending.size() && pending[q].after == after) ++q;
    for (size_t i = q; i > p; --i) add(pending[i - 1].level, *pending[i - 1].record);
    p = q;
  };
  size_t p = 0;
  if (indexed) {
    for (size_t r = 0; r < rows.size(); ++r) {
      pass.push_back(IndexEntry{rows[r], m_entries[rows[r]].record, 0});
      place(r, p);
    }
    if (grandTotal) add(9999, *grandTotal);
    m_pass = std::move(pass);
  } else {
    for (size_t r = 0; r < rows.size(); ++r) {
      renumber[rows[r]] = static_cast<int>(entries.size());
      entries.push_back(m_entries[rows[r]]);
      place(r, p);
    }
    if (grandTotal) add(9999, *grandTotal);
    for (size_t i = 0; i < renumber.size(); ++i)
      if (renumber[i] < 0) FreeSlot(m_entries[i].memory), FreeSlot(m_entries[i].original);
    m_entries = std::move(entries);
    RenumberIndexes(renumber);
  }
  m_windowStart = savedStart;
  m_windowLength = savedLength;
  return static_cast<int>(pending.size()) + (grandTotal ? 1 : 0);
}

}  // namespace folio::dataset
