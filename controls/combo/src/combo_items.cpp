// The item store: building items from CBData or a data set, the order they
// are shown in, and the item methods.
#include <algorithm>

#include "combo/combo_items.h"
#include "core/hresult.h"
#include "core/wtext.h"

namespace folio::combo {

namespace {

bool SameName(std::u16string_view a, std::u16string_view b) { return core::WcsIEqualAscii(a, b); }

// The leading whole number of a text (blanks before it skipped); 0 for
// none. Held within int.
int NumberOf(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - u'0'), 0x7FFFFFFFLL);
  return static_cast<int>(negative ? -value : value);
}

const std::u16string* FieldAt(const std::vector<std::u16string>& fields, int index) {
  return index >= 0 && static_cast<size_t>(index) < fields.size() ? &fields[static_cast<size_t>(index)] : nullptr;
}

// The fields at the columns, in the columns' order; unmatched columns and
// those past the fields are left out.
std::vector<std::u16string> ValuesAt(const std::vector<std::u16string>& fields, const std::vector<int>& columns) {
  std::vector<std::u16string> values;
  for (int column : columns)
    if (const std::u16string* field = FieldAt(fields, column)) values.push_back(*field);
  return values;
}

int PositionOf(const std::vector<std::u16string>& names, std::u16string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

ComboItems::ComboItems() = default;
ComboItems::~ComboItems() = default;

void ComboItems::Clear() {
  m_order.clear();
  m_store.clear();
  m_columns.clear();
  m_listExpr.Clear();
  m_editExpr.Clear();
  m_columnNames.clear();
  m_headerNames.clear();
  m_searchList.clear();
  m_searchIndex = -1;
  m_sortIndex = -1;
  m_fromDataSet = false;
}

ComboItem& ComboItems::NewItem() {
  m_store.push_back(std::make_unique<ComboItem>());
  return *m_store.back();
}

void ComboItems::DropLast() { m_store.pop_back(); }

const ComboItem* ComboItems::Shown(int position) const {
  return position >= 0 && position < Count() ? m_order[static_cast<size_t>(position)] : nullptr;
}

const ComboItem* ComboItems::Stored(int storeIndex) const {
  return storeIndex >= 0 && storeIndex < StoredCount() ? m_store[static_cast<size_t>(storeIndex)].get() : nullptr;
}

int ComboItems::DisplayIndexOf(int storeIndex) const {
  if (storeIndex < 0 || static_cast<size_t>(storeIndex) >= m_store.size()) return -1;
  const auto it = std::find(m_order.begin(), m_order.end(), m_store[static_cast<size_t>(storeIndex)].get());
  return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

int ComboItems::StoreIndexOf(int position) const {
  const ComboItem* item = Shown(position);
  if (!item) return -1;
  for (size_t i = 0; i < m_store.size(); ++i)
    if (m_store[i].get() == item) return static_cast<int>(i);
  return -1;
}

int ComboItems::FieldOf(std::u16string_view name) const {
  if (m_fromDataSet) {
    for (size_t i = 0; i < m_columns.size(); ++i)
      if (SameName(m_columns[i].name, name)) return static_cast<int>(i);
    return PositionOf(m_listExpr.names, name);
  }
  return PositionOf(m_columnNames, name);
}

std::u16string ComboItems::ValueByColumn(std::u16string_view name, int position) const {
  const ComboItem* item = Shown(position);
  if (!item) return {};
  const std::u16string* field = FieldAt(item->fields, FieldOf(name));
  return field ? *field : std::u16string();
}

// ---- Search and sort columns ----------------------------------------------------------------

void ComboItems::MatchSearchAndSort(const ComboSettings& settings, const std::u16string& name, int position) {
  const std::vector<std::u16string> search = SearchNames(settings.searchColumn);
  if (search.size() >= 2) {
    for (const std::u16string& wanted : search)
      if (SameName(wanted, name)) m_searchList.push_back(position);
  } else if (search.size() == 1 && SameName(search.front(), name)) {
    m_searchIndex = position;
  }
  if (!settings.sortColumn.empty() && SameName(settings.sortColumn, name)) m_sortIndex = position;
}

std::u16string ComboItems::SearchTextOf(const std::vector<std::u16string>& fields) const {
  if (m_searchList.empty()) {
    const std::u16string* field = FieldAt(fields, m_searchIndex);
    return field ? *field : std::u16string();
  }
  std::u16string joined;
  for (size_t i = 0; i < m_searchList.size(); ++i) {
    if (i) joined += u',';
    if (const std::u16string* field = FieldAt(fields, m_searchList[i])) joined += *field;
  }
  return joined;
}

void ComboItems::SortShown(bool numeric) {
  if (numeric) {
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const ComboItem* a, const ComboItem* b) { return a->sortNumber < b->sortNumber; });
    return;
  }
  // The keys side by side with their items: the comparisons stay in one
  // array instead of visiting every item.
  // Equal keys keep their order by their place before.
  struct Keyed {
    std::u16string_view key;
    size_t place;
    ComboItem* item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(m_order.size());
  for (ComboItem* item : m_order) keyed.push_back({item->sortKey, keyed.size(), item});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    const int order = core::WcsICmpAscii(a.key, b.key);
    return order != 0 ? order < 0 : a.place < b.place;
  });
  for (size_t i = 0; i < keyed.size(); ++i) m_order[i] = keyed[i].item;
}

void ComboItems::BuildListColumns(const ComboSettings& settings, const char16_t* separators) {
  const std::vector<std::u16string> entries = SplitList(settings.listExprFormat, separators, true);
  for (const std::u16string& entry : entries) {
    const std::vector<std::u16string> parts = SplitList(entry, u"^", false);
    ListColumn column;
    if (!parts.empty()) column.name = parts[0];
    if (parts.size() > 1) column.align = NumberOf(parts[1]);
    column.width = parts.size() > 2 ? NumberOf(parts[2]) : settings.listWidth / static_cast<int>(entries.size());
    m_columns.push_back(std::move(column));
  }
}

// ---- CBData ---------------------------------------------------------------------------------

void ComboItems::ParseCBData(const ComboSettings& settings) {
  Clear();
  if (settings.cbData.empty()) return;
  const bool multi = MultiColumnStyle(settings.style);
  if (multi) {
    BuildListColumns(settings, u",");
    const std::vector<std::u16string> headers = SplitList(settings.headerColumnName, u",;", true);
    if (headers.size() >= 2) m_headerNames = headers;
    if (m_columns.empty()) return;
  } else {
    const std::vector<std::u16string> parts = SplitList(settings.listExprFormat, u",;", true);
    if (!parts.empty()) {
      m_listExpr.set = true;
      m_listExpr.format = parts[0];
      m_listExpr.names.assign(parts.begin() + 1, parts.end());
      m_listExpr.columns.assign(m_listExpr.names.size(), -1);
    }
  }
  m_columnNames = SplitList(settings.cbDataColumns, u",;", true);
  for (size_t i = 0; i < m_columnNames.size(); ++i) {
    const std::u16string& name = m_columnNames[i];
    const int position = static_cast<int>(i);
    if (multi) {
      for (ListColumn& column : m_columns)
        if (SameName(column.name, name)) {
          column.source = position;
          break;
        }
    } else {
      for (size_t e = 0; e < m_listExpr.names.size(); ++e)
        if (m_listExpr.columns[e] == -1 && SameName(m_listExpr.names[e], name)) m_listExpr.columns[e] = position;
    }
    MatchSearchAndSort(settings, name, position);
  }
  if (!m_searchList.empty()) m_searchIndex = m_searchList.front();
  if (multi) {
    const bool matched = std::any_of(m_columns.begin(), m_columns.end(), [](const ListColumn& c) { return c.source >= 0; });
    if (!matched) return;
    if (m_searchIndex == -1) m_searchIndex = m_columns.front().source;
  } else if (m_searchIndex == -1 && !m_listExpr.columns.empty()) {
    m_searchIndex = m_listExpr.columns.front();
  }
  if (m_sortIndex == -1) m_sortIndex = m_searchIndex;

  for (const std::u16string& row : SplitList(settings.cbData, u",;", false)) {
    std::vector<std::u16string> fields = SplitList(row, u"^", false);
    if (fields.size() != m_columnNames.size()) continue;
    ComboItem& item = NewItem();
    if (!multi) item.displayText = FormatExpr(m_listExpr.format, ValuesAt(fields, m_listExpr.columns));
    item.searchText = SearchTextOf(fields);
    if (const std::u16string* key = FieldAt(fields, m_sortIndex)) item.sortKey = *key;
    item.fields = std::move(fields);
    Show(&item);
  }
  ApplyEditTexts(settings);
  if (settings.sort) SortShown(false);
}

void ComboItems::ApplyEditTexts(const ComboSettings& settings) {
  const std::vector<std::u16string> parts = SplitList(settings.editExprFormat, u";", false);
  if (parts.empty()) return;
  m_editExpr.set = true;
  m_editExpr.format = parts[0];
  m_editExpr.names.assign(parts.begin() + 1, parts.end());
  for (const std::u16string& name : m_editExpr.names) m_editExpr.columns.push_back(PositionOf(m_columnNames, name));
  for (const auto& item : m_store) item->editText = FormatExpr(m_editExpr.format, ValuesAt(item->fields, m_editExpr.columns));
}

// ---- A data set -----------------------------------------------------------------------------

void ComboItems::LoadFromDataSet(const ComboSettings& settings, RowSource& rows) {
  Clear();
  m_fromDataSet = true;
  const LONG count = rows.CountRow();
  if (count <= 0) return;
  const bool multi = MultiColumnStyle(settings.style);
  std::vector<LONG> sources;  // the data-set column of each field
  if (multi) {
    BuildListColumns(settings, u",;");
    if (m_columns.empty()) return;
    const std::vector<std::u16string> headers = SplitList(settings.headerColumnName, u",;", true);
    for (size_t i = 0; i < m_columns.size(); ++i) {
      const LONG index = rows.ColumnIndex(m_columns[i].name);
      if (index < 1) return;
      m_columns[i].source = static_cast<int>(index);
      sources.push_back(index);
      if (i < headers.size()) m_headerNames.push_back(headers[i]);
    }
  } else {
    const std::vector<std::u16string> parts = SplitList(settings.listExprFormat, u";", false);
    if (!parts.empty()) {
      m_listExpr.set = true;
      m_listExpr.format = parts[0];
      m_listExpr.names.assign(parts.begin() + 1, parts.end());
    }
    for (const std::u16string& name : m_listExpr.names) {
      const LONG index = rows.ColumnIndex(name);
      if (index < 1) {
        m_listExpr.Clear();
        return;
      }
      m_listExpr.columns.push_back(static_cast<int>(index));
      sources.push_back(index);
    }
  }
  const int firstColumn = sources.empty() ? -1 : static_cast<int>(sources.front());
  const std::vector<std::u16string> search = SearchNames(settings.searchColumn);
  if (search.size() >= 2) {
    for (const std::u16string& name : search)
      if (const LONG index = rows.ColumnIndex(name); index > 0) m_searchList.push_back(static_cast<int>(index));
    m_searchIndex = m_searchList.empty() ? firstColumn : m_searchList.front();
  } else {
    const LONG index = search.empty() ? 0 : rows.ColumnIndex(search.front());
    m_searchIndex = index > 0 ? static_cast<int>(index) : firstColumn;
  }
  const LONG sortColumn = settings.sortColumn.empty() ? 0 : rows.ColumnIndex(settings.sortColumn);
  m_sortIndex = sortColumn >= 1 ? static_cast<int>(sortColumn) : m_searchIndex;
  const LONG sortType = m_sortIndex >= 1 ? rows.ColumnType(m_sortIndex) : 0;
  const bool numeric = sortType == 2 || sortType == 3;

  const std::vector<std::u16string> edit = SplitList(settings.editExprFormat, u";", false);
  if (!edit.empty()) {
    m_editExpr.set = true;
    m_editExpr.format = edit[0];
    m_editExpr.names.assign(edit.begin() + 1, edit.end());
    for (const std::u16string& name : m_editExpr.names) {
      const LONG index = rows.ColumnIndex(name);
      if (index < 1) {
        m_editExpr.Clear();
        break;
      }
      m_editExpr.columns.push_back(static_cast<int>(index));
    }
  }

  // Each cell a row needs is read once, however many texts use it.
  std::vector<std::pair<LONG, std::u16string>> cells;
  LONG cellRow = 0;
  auto text = [&](LONG row, LONG column) -> const std::u16string& {
    if (row != cellRow) {
      cells.clear();
      cellRow = row;
    }
    for (const auto& [at, value] : cells)
      if (at == column) return value;
    // A value that cannot be read is an empty field in its place.
    cells.emplace_back(column, rows.ColumnString(row, column).value_or(std::u16string()));
    return cells.back().second;
  };
  for (LONG r = 1; r <= count; ++r) {
    ComboItem& item = NewItem();
    item.fields.reserve(sources.size());
    for (LONG column : sources) item.fields.push_back(text(r, column));
    if (m_searchList.empty()) {
      item.searchText = text(r, m_searchIndex);
    } else {
      for (size_t i = 0; i < m_searchList.size(); ++i) {
        if (i) item.searchText += u',';
        item.searchText += text(r, m_searchList[i]);
      }
    }
    if (numeric) {
      const double value = rows.ColumnNumber(r, m_sortIndex).value_or(0.0);
      item.sortNumber = sortType == 2 ? static_cast<double>(static_cast<long long>(value)) : value;
    } else {
      item.sortKey = text(r, m_sortIndex);
    }
    if (!multi) item.displayText = FormatExpr(m_listExpr.format, item.fields);
    if (m_editExpr.set) {
      std::vector<std::u16string> values;
      for (int column : m_editExpr.columns) values.push_back(text(r, column));
      item.editText = FormatExpr(m_editExpr.format, values);
    }
    Show(&item);
  }
  if (settings.sort) SortShown(numeric);
}

// ---- The item methods -----------------------------------------------------------------------

HRESULT ComboItems::AddData(const ComboSettings& settings, bool bound, std::u16string_view text, int* position) {
  if (position) *position = -1;
  if (bound || settings.cbData.empty() || text.empty()) return S_OK;
  std::vector<std::u16string> parts = SplitList(text, u"^", true);
  if (parts.size() != m_columnNames.size()) return E_FAIL;
  const LONG style = settings.style;
  if ((style == 4 || style == 5) && m_listExpr.columns.size() < 2) return E_FAIL;
  ComboItem& item = NewItem();
  item.searchText = SearchTextOf(parts);
  if (const std::u16string* key = FieldAt(parts, m_sortIndex)) item.sortKey = *key;
  // The expressions take their own columns, as the loaded items do.
  if (style == 4 || style == 5) item.displayText = FormatExpr(m_listExpr.format, ValuesAt(parts, m_listExpr.columns));
  if (m_editExpr.set) item.editText = FormatExpr(m_editExpr.format, ValuesAt(parts, m_editExpr.columns));
  item.fields = std::move(parts);
  Show(&item);
  if (settings.sort) SortShown(false);
  if (position) *position = DisplayIndexOf(static_cast<int>(m_store.size()) - 1);
  return S_OK;
}

HRESULT ComboItems::InsertData(const ComboSettings& settings, bool bound, int index, std::u16string_view text) {
  if (bound || settings.cbData.empty() || text.empty()) return S_OK;
  if (index < 0 || index > Count()) return E_INVALIDARG;
  const ComboSettings unsorted = [&] {
    ComboSettings copy = settings;
    copy.sort = false;
    return copy;
  }();
  const HRESULT hr = AddData(unsorted, false, text);
  if (hr != S_OK) return hr;
  // The new item is last: it moves to its place.
  ComboItem* item = m_order.back();
  m_order.pop_back();
  m_order.insert(m_order.begin() + index, item);
  return S_OK;
}

bool ComboItems::DeleteData(const ComboSettings& settings, int index) {
  if (settings.cbData.empty() || index < 0 || index >= Count()) return false;
  const int store = StoreIndexOf(index);
  m_order.erase(m_order.begin() + index);
  if (store >= 0) m_store.erase(m_store.begin() + store);
  return true;
}

int ComboItems::IndexOfColumn(std::u16string_view name, std::u16string_view value, RowSource* bound) const {
  const int field = FieldOf(name);
  if (bound && m_fromDataSet && field < 0) {
    const LONG count = bound->CountRow();
    for (LONG r = 1; r <= count; ++r)
      if (bound->NameString(r, name).value_or(std::u16string()) == value)
        return DisplayIndexOf(static_cast<int>(r - 1));
    return -1;
  }
  if (field < 0) return -1;
  for (int position = 0; position < Count(); ++position) {
    const std::u16string* text = FieldAt(m_order[static_cast<size_t>(position)]->fields, field);
    if (text && *text == value) return position;
  }
  return -1;
}

}  // namespace folio::combo
