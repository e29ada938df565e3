// Sorting the live rows by the sort index list.
//
// Each row gets a sort entry holding order-preserving 64-bit keys for its
// first two sort columns: numbers are encoded exactly; a text column of few
// distinct values by the rank of its value among them (ranked once per
// sort), else by its first four code units. Most comparisons are then
// decided by two integer compares on contiguous memory; ties of a text
// prefix, and keys past the second, go to the cells. The row's position
// breaks the last tie, so equal rows keep their order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "dataset/record_store.h"

namespace folio::dataset {
namespace {

struct SortEntry {
  std::uint64_t key[2];
  std::uint32_t position;
  RowId row;
};

std::uint64_t EncodeDouble(double d) {
  if (std::isnan(d)) return ~0ull;  // after every number, as the comparison of cells has it
  if (d == 0) d = 0;                // -0 equals 0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  return bits >> 63 ? ~bits : bits | (1ull << 63);
}

}  // namespace

int CPaxelRecord::SortRows() {
  if (m_index.empty() || m_live.empty()) return 0;
  // Subtotal rows do not survive a sort; the view builds them again.
  RemoveSubsumRows();

  std::vector<const KeyItem*> items;
  for (const auto& item : m_index)
    if (item.column >= 0 && item.offset >= 0 && HasValue(item.column)) items.push_back(&item);
  if (items.empty()) return 1;

  const size_t prefixed = std::min<size_t>(items.size(), 2);
  bool exact[2] = {true, true};
  for (size_t k = 0; k < prefixed; ++k) exact[k] = !IsTextType(items[k]->type);

  // Ranks of a text column's values among its distinct ones, when these
  // are few enough for the ranking to pay (a column of codes, regions,
  // statuses); nothing otherwise.
  auto ranks = [&](const KeyItem& item) -> std::optional<std::vector<std::uint64_t>> {
    const size_t most = std::max<size_t>(1024, m_live.size() / 16);
    // A text has one stored form, so equal texts have equal bytes.
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<TextHeap::Handle> distinct;
    std::vector<std::uint64_t> idOf(m_live.size());
    for (size_t i = 0; i < m_live.size(); ++i) {
      const TextHeap::Handle h = TextCell(m_live[i], item.offset);
      auto [it, added] = ids.try_emplace(m_texts.Peek(h).bytes(), static_cast<std::uint32_t>(ids.size()));
      if (added) {
        if (ids.size() > most) return std::nullopt;
        distinct.push_back(h);
      }
      idOf[i] = it->second;
    }
    std::vector<std::uint32_t> byText(ids.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_texts.Compare(distinct[a], distinct[b]) < 0; });
    std::vector<std::uint64_t> rank(ids.size());
    for (size_t k = 0; k < byText.size(); ++k) rank[byText[k]] = k;
    for (std::uint64_t& id : idOf) id = item.value < 0 ? ~rank[id] : rank[id];
    return idOf;
  };
  std::optional<std::vector<std::uint64_t>> ranked[2];
  for (size_t k = 0; k < prefixed; ++k)
    if (!exact[k] && (ranked[k] = ranks(*items[k]))) exact[k] = true;

  auto prefix = [&](const KeyItem& item, RowId r) -> std::uint64_t {
    std::uint64_t p = 0;
    switch (item.type) {
      case kTypeInt: p = static_cast<std::uint32_t>(m_pages.At<std::int32_t>(r, item.offset)) ^ 0x80000000u; break;
      case kTypeBigint: p = static_cast<std::uint64_t>(m_pages.At<std::int64_t>(r, item.offset)) ^ (1ull << 63); break;
      case kTypeDecimal: p = EncodeDouble(m_pages.At<double>(r, item.offset)); break;
      default: {
        const TextHeap::View t = m_texts.Peek(TextCell(r, item.offset));
        for (size_t i = 0; i < 4; ++i) p = (p << 16) | (i < t.size() ? t[i] : 0);
      }
    }
    return item.value < 0 ? ~p : p;
  };

  std::vector<SortEntry> entries(m_live.size());
  for (size_t i = 0; i < m_live.size(); ++i) {
    SortEntry& e = entries[i];
    e.row = m_live[i];
    e.position = static_cast<std::uint32_t>(i);
    e.key[0] = ranked[0] ? (*ranked[0])[i] : prefix(*items[0], e.row);
    e.key[1] = prefixed < 2 ? 0 : ranked[1] ? (*ranked[1])[i] : prefix(*items[1], e.row);
  }
  auto full = [&](size_t k, RowId a, RowId b) {
    return CompareCells(a, b, items[k]->type, items[k]->offset) * (items[k]->value < 0 ? -1 : 1);
  };
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    for (size_t k = 0; k < prefixed; ++k) {
      if (a.key[k] != b.key[k]) return a.key[k] < b.key[k];
      if (!exact[k])
        if (int order = full(k, a.row, b.row)) return order < 0;
    }
    for (size_t k = prefixed; k < items.size(); ++k)
      if (int order = full(k, a.row, b.row)) return order < 0;
    return a.position < b.position;
  });
  for (size_t i = 0; i < entries.size(); ++i) m_live[i] = entries[i].row;
  return 1;
}

}  // namespace folio::dataset
