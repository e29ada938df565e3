#include "dataset/cross_tab.h"

#include <algorithm>
#include <set>

#include "core/wtext.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"

namespace folio::dataset {

namespace {
constexpr int kMissingKeySize = 8;
}  // namespace

CrossTab::Entry CrossTab::Describe(const std::u16string& id) {
  Entry e;
  e.id = id;
  e.source = m_source.ColumnIndex(id);
  if (e.source > 0) {
    e.type = m_source.ColumnType(e.source);
    e.size = m_source.ColumnSize(e.source);
    e.decimals = e.type == kTypeDecimal ? m_source.ColumnDec(e.source) : 0;
  }
  return e;
}

bool CrossTab::BuildColumns() {
  const int columns = m_source.CountColumn();
  for (int i = 1; i <= columns; ++i)
    if (m_source.ColumnProp(i) == kPropConst)
      m_store.AddConstColumn(m_source.ColumnID(i).c_str(), m_source.ConstString(i).c_str());

  m_pivot = m_source.ColumnIndex(m_group.pivot);
  if (m_pivot <= 0) return false;
  m_values.clear();
  for (const std::u16string& id : m_group.values)
    if (Entry e = Describe(id); e.source > 0) m_values.push_back(std::move(e));

  std::set<std::u16string> texts;
  const int rows = m_source.CountRow();
  for (int r = 1; r <= rows; ++r)
    if (std::u16string text = m_source.ColumnString(r, m_pivot); !text.empty()) texts.insert(std::move(text));
  if (texts.empty()) return false;
  m_pivotTexts.assign(texts.begin(), texts.end());

  for (size_t j = 0; j < m_pivotTexts.size(); ++j)
    m_store.AddConstColumn((u"xkeyname_" + core::FormatInt(j + 1)).c_str(), m_pivotTexts[j].c_str());

  m_keys.clear();
  for (const std::u16string& id : m_group.keys) {
    Entry e = Describe(id);
    if (e.source <= 0)
      e.own = m_store.AddColumn(id.c_str(), kTypeString, kPropNormal, kMissingKeySize, 0);
    else if (m_source.ColumnProp(e.source) != kPropConst)
      e.own = m_store.AddColumn(id.c_str(), e.type, kPropNormal, e.size, e.decimals);
    m_keys.push_back(std::move(e));
  }

  m_firstValueColumn = m_store.GetColumnCount();
  for (size_t j = 0; j < m_pivotTexts.size(); ++j)
    for (const Entry& v : m_values)
      m_store.AddColumn((v.id + u"_" + core::FormatInt(j + 1)).c_str(), v.type, kPropNormal, v.size, v.decimals);
  return true;
}

void CrossTab::BuildRows() {
  std::vector<std::u16string> current(m_keys.size());
  int own = -1;
  const int rows = m_source.CountRow();
  const int n = static_cast<int>(m_values.size());
  for (int r = 1; r <= rows; ++r) {
    bool changed = false;
    for (size_t k = 0; k < m_keys.size(); ++k) {
      if (m_keys[k].source <= 0) continue;
      std::u16string text = m_source.ColumnString(r, m_keys[k].source);
      if (text != current[k]) current[k] = std::move(text), changed = true;
    }
    if (changed) {
      own = m_store.InsertRowTextW(m_store.GetRowCount(), nullptr, kRowSubtotal, 0);
      if (own >= 0)
        for (size_t k = 0; k < m_keys.size(); ++k)
          if (m_keys[k].own >= 0) m_store.SetCellString(own, m_keys[k].own, current[k].c_str(), false);
    }
    if (own < 0) continue;
    const std::u16string pivot = m_source.ColumnString(r, m_pivot);
    auto at = std::lower_bound(m_pivotTexts.begin(), m_pivotTexts.end(), pivot);
    if (at == m_pivotTexts.end() || *at != pivot) continue;
    const int j = static_cast<int>(at - m_pivotTexts.begin());
    for (int c = 0; c < n; ++c)
      m_store.SetCellString(own, m_firstValueColumn + j * n + c,
                            m_source.ColumnString(r, m_values[c].source).c_str(), false);
  }
}

}  // namespace folio::dataset
