#include "mgrid/view/grid_rows.h"

#include <algorithm>
#include <unordered_set>

#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "mgrid/mgrid_errors.h"

namespace folio::mgrid {

namespace {

// Left and middle.
constexpr int kTreeColumnAlign = 17;

// Calls f on each piece of text between separators.
template <class F>
void ForEachPiece(std::u16string_view text, std::u16string_view separator, F&& f) {
  for (;;) {
    const size_t at = text.find(separator);
    f(text.substr(0, at));
    if (at == std::u16string_view::npos) return;
    text.remove_prefix(at + separator.size());
  }
}

std::u16string ReadString(IDataSet* dataSet, long row, long column) {
  BSTR text = nullptr;
  dataSet->get_ColumnString(row, column, &text);
  std::u16string value(core::BstrView(text));
  SysFreeString(text);
  return value;
}

std::u16string ReadNameString(IDataSet* dataSet, long row, const std::u16string& id) {
  BSTR text = nullptr;
  dataSet->get_NameString(row, core::Bstr(id).get(), &text);
  std::u16string value(core::BstrView(text));
  SysFreeString(text);
  return value;
}

// The "name::value" pairs of an insertion's values text, separated by
// commas; an item that is not exactly one pair is skipped.
std::vector<std::pair<std::u16string, std::u16string>> ValuePairs(std::u16string_view values) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  ForEachPiece(values, u",", [&](std::u16string_view item) {
    std::vector<std::u16string_view> parts;
    ForEachPiece(core::Trim(item, core::kLineBlanks), u"::", [&](std::u16string_view part) { parts.push_back(part); });
    if (parts.size() == 2) pairs.emplace_back(parts[0], parts[1]);
  });
  return pairs;
}

}  // namespace

long CGridRows::CountRow() const {
  LONG count = 0;
  if (!m_dataSet || FAILED(m_dataSet->get_CountRow(&count)) || count < 0) return 0;
  return count;
}

long CGridRows::DataSetRowPosition() const {
  LONG row = -1;
  if (!m_dataSet || FAILED(m_dataSet->get_RowPosition(&row))) return -1;
  return row;
}

// ---- Builds ------------------------------------------------------------------------

void CGridRows::BuildPlainRows(long first, long last) {
  if (!m_dataSet || m_tree.Settings().type != CTreeSettings::kPlain) return;
  for (long row = std::max(first, 1L); row <= last; ++row) m_tree.Insert(RowTree::kLastChild, m_tree.Root(), row);
}

void CGridRows::SetupPlainRows() {
  visibleRows.clear();
  m_tree.Reset();
  const long count = CountRow();
  BuildPlainRows(1, count);
  nodeCount = count;
}

long CGridRows::TreeColumnIndex() {
  const std::vector<CMColumn>& columns = m_host.RowColumns();
  long found = -1, count = 0;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].tree && count++ == 0) found = static_cast<long>(i);
  if (count > 1) m_host.FireError(kErrTooManyTreeColumns);
  else if (count == 0) m_host.FireError(kErrNoTreeColumn);
  return count == 1 ? found : -1;
}

void CGridRows::MoveTreeColumnFirst(long index, bool groupCells) {
  std::vector<CMColumn>& columns = m_host.RowColumns();
  if (index < 0 || static_cast<size_t>(index) >= columns.size()) return;
  CMColumn& column = columns[static_cast<size_t>(index)];
  column.view.align = kTreeColumnAlign;
  if (groupCells)
    for (CGroupCell& group : column.groups) group.align = kTreeColumnAlign;
  if (index > 0) std::rotate(columns.begin(), columns.begin() + index, columns.begin() + index + 1);
}

bool CGridRows::SetupLevelRows() {
  visibleRows.clear();
  m_tree.Reset();
  // Without a data set there is nothing to build and nothing to report.
  if (!m_dataSet) return false;
  const long treeColumn = TreeColumnIndex();
  if (treeColumn < 0) return false;
  LONG levelColumn = 0;
  m_dataSet->get_ColumnIndex(core::Bstr(m_tree.Settings().levelcolumn.c_str()).get(), &levelColumn);
  if (levelColumn <= 0) {
    m_host.FireError(kErrNoLevelColumn);
    return false;
  }
  const bool built = BuildLevelTree(CountRow());
  MoveTreeColumnFirst(treeColumn, false);
  return built;
}

bool CGridRows::BuildLevelTree(long count) {
  if (!m_dataSet) return false;
  LONG levelColumn = 0;
  m_dataSet->get_ColumnIndex(core::Bstr(m_tree.Settings().levelcolumn.c_str()).get(), &levelColumn);
  if (levelColumn <= 0) return false;
  RowNode* last = m_tree.Last();
  for (long row = last == m_tree.Root() ? 1 : last->row + 1; row <= count; ++row) {
    core::Variant value;
    m_dataSet->get_ColumnValue(row, levelColumn, &value);
    long level = 0;
    if (SUCCEEDED(value.ChangeType(VT_I4))) level = value.lVal;
    const long depth = last->depth;
    if (level <= 0 || level > depth + 1) {
      m_host.FireError(kErrLevelValue);
      return false;
    }
    if (level == depth + 1) {
      last = m_tree.Insert(RowTree::kFirstChild, last, row);
    } else {
      RowNode* sibling = last;
      while (sibling->depth > level) sibling = sibling->parent;
      last = m_tree.Insert(RowTree::kAfter, sibling, row);
    }
  }
  return true;
}

bool CGridRows::BuildSubtotalTree() {
  if (!m_dataSet) {
    visibleRows.clear();
    m_tree.Reset();
    return false;
  }
  const long treeColumn = TreeColumnIndex();
  // A failed build leaves no rows of an earlier build behind: their nodes
  // would name rows of another state of the data set.
  auto fail = [this](int error) {
    if (error) m_host.FireError(error);
    visibleRows.clear();
    m_tree.Reset();
    return false;
  };
  if (treeColumn < 0) return fail(0);
  BSTR exprText = nullptr;
  m_dataSet->get_SubsumExpr(&exprText);
  std::u16string expr(core::BstrView(exprText));
  SysFreeString(exprText);
  if (expr.empty() || core::ToLowerAscii(expr).find(u"total") != std::u16string::npos) return fail(kErrSubsumExpr);
  expr.erase(std::remove_if(expr.begin(), expr.end(), [](char16_t c) { return c == u' ' || c == u'\t'; }), expr.end());
  subsumLevels.clear();
  bool proper = true;
  ForEachPiece(expr, u",", [&](std::u16string_view item) {
    if (!proper) return;
    const size_t colon = item.find(u':');
    if (colon == std::u16string_view::npos) {
      proper = false;
      return;
    }
    CSubsumLevel level;
    level.levelNumber = core::WToL(std::u16string(item.substr(0, colon)).c_str());
    level.depthIndex = static_cast<long>(subsumLevels.size()) + 1;
    level.columnId = std::u16string(item.substr(colon + 1));
    LONG index = 0;
    m_dataSet->get_ColumnIndex(core::Bstr(level.columnId).get(), &index);
    level.columnIndex = index;
    subsumLevels.push_back(std::move(level));
  });
  if (!proper) return fail(kErrSubsumExpr);

  visibleRows.clear();
  m_tree.Reset();
  const long detailDepth = static_cast<long>(subsumLevels.size()) + 1;
  RowNode* previous = m_tree.Root();
  for (long row = CountRow(); row >= 1; --row) {
    LONG rowLevel = 0;
    m_dataSet->get_RowLevel(row, &rowLevel);
    long depth = detailDepth, subsumColumn = -1;
    if (rowLevel != 0)
      for (const CSubsumLevel& level : subsumLevels)
        if (level.levelNumber == rowLevel) {
          depth = level.depthIndex;
          subsumColumn = level.columnIndex;
          break;
        }
    if (depth == previous->depth + 1) {
      previous = m_tree.Insert(RowTree::kFirstChild, previous, row, subsumColumn);
    } else if (depth <= previous->depth) {
      RowNode* next = previous;
      while (next->depth > depth) next = next->parent;
      previous = m_tree.Insert(RowTree::kBefore, next, row, subsumColumn);
    }
    // Deeper by more than one level: the row has no group in the tree.
  }
  MoveTreeColumnFirst(treeColumn, true);
  if (!m_tree.Settings().expand && FirstRow()) {
    suppressRowPosEcho = true;
    m_dataSet->put_RowPosition(FirstRow()->row);
    suppressRowPosEcho = false;
  }
  return true;
}

void CGridRows::SetupRows() {
  switch (m_tree.Settings().type) {
    case CTreeSettings::kSubtotal: BuildSubtotalTree(); break;
    case CTreeSettings::kLevel: SetupLevelRows(); break;
    default: SetupPlainRows(); break;
  }
}

// ---- Queries -----------------------------------------------------------------------

RowNode* CGridRows::LastRow() const {
  RowNode* node = m_tree.Root();
  while (node->lastChild && (node == m_tree.Root() || node->state == RowNode::kExpanded)) node = node->lastChild;
  return node == m_tree.Root() ? nullptr : node;
}

bool CGridRows::IsWithinNext(RowNode* from, const RowNode* other, long n) const {
  for (long step = 0; from && step <= n; ++step, from = m_tree.NextVisible(from))
    if (from == other) return true;
  return false;
}

bool CGridRows::IsAfter(const RowNode* a, const RowNode* b) const {
  if (!a || !b) return false;
  if (m_tree.IsDescendant(a, b)) return true;
  const long ia = m_tree.DisplayIndexOf(a), ib = m_tree.DisplayIndexOf(b);
  if (ia >= 0 && ib >= 0) return ia > ib;
  // One of them is hidden: depth-first order decides.
  for (RowNode* n = m_tree.NextInTree(const_cast<RowNode*>(b)); n; n = m_tree.NextInTree(n))
    if (n == a) return true;
  return false;
}

long CGridRows::VisibleIndexOf(const RowNode* node) const {
  if (!node) return -1;
  const auto found = std::find(visibleRows.begin(), visibleRows.end(), node);
  return found == visibleRows.end() ? -1 : static_cast<long>(found - visibleRows.begin());
}

RowNode* CGridRows::VisibleRowAt(long index) const {
  return index >= 0 && static_cast<size_t>(index) < visibleRows.size() ? visibleRows[static_cast<size_t>(index)]
                                                                       : nullptr;
}

long CGridRows::DisplayPositionOf(const RowNode* node) const { return m_tree.DisplayIndexOf(node) + 1; }

// ---- The page ----------------------------------------------------------------------

void CGridRows::FillAround(RowNode* node, long perPage) {
  visibleRows.clear();
  if (!node) return;
  for (RowNode* n = node; n && static_cast<long>(visibleRows.size()) < perPage; n = m_tree.PrevVisible(n))
    visibleRows.push_front(n);
  if (visibleRows.empty()) visibleRows.push_front(node);
  for (RowNode* n = m_tree.NextVisible(node); n && static_cast<long>(visibleRows.size()) <= perPage;
       n = m_tree.NextVisible(n))
    visibleRows.push_back(n);
}

void CGridRows::FillFrom(RowNode* node, long perPage) {
  visibleRows.clear();
  if (!node) return;
  RowNode* n = node;
  for (; n && static_cast<long>(visibleRows.size()) < perPage + 1; n = m_tree.NextVisible(n)) visibleRows.push_back(n);
  if (n) return;
  for (RowNode* p = m_tree.PrevVisible(node); p && static_cast<long>(visibleRows.size()) < perPage;
       p = m_tree.PrevVisible(p))
    visibleRows.push_front(p);
}

bool CGridRows::ShowRow(RowNode* node, long perPage) {
  if (!node) return false;
  const long index = VisibleIndexOf(node);
  if (index >= 0 && index + 1 != static_cast<long>(visibleRows.size())) return false;
  const long capacity = perPage + 1;
  RowNode* first = visibleRows.empty() ? nullptr : visibleRows.front();
  bool before = !first;
  if (first)
    before = m_tree.Settings().type == CTreeSettings::kSubtotal ? m_tree.DisplayIndexOf(node) < m_tree.DisplayIndexOf(first)
                                                                : node->row < first->row;
  visibleRows.clear();
  if (before) {
    for (RowNode* n = node; n && static_cast<long>(visibleRows.size()) < capacity; n = m_tree.NextVisible(n))
      visibleRows.push_back(n);
    return true;
  }
  // The node is to be the last whole row: a row after it takes the cut-off
  // place; without one the page holds whole rows only.
  visibleRows.push_back(node);
  RowNode* next = m_tree.NextVisible(node);
  if (next) visibleRows.push_back(next);
  const long rows = next ? capacity : perPage;
  for (RowNode* p = m_tree.PrevVisible(node); p && static_cast<long>(visibleRows.size()) < rows;
       p = m_tree.PrevVisible(p))
    visibleRows.push_front(p);
  return true;
}

void CGridRows::BringIntoPage(RowNode* node, long perPage) {
  if (!node || VisibleIndexOf(node) >= 0) return;
  const long capacity = perPage + 1;
  RowNode* first = visibleRows.empty() ? nullptr : visibleRows.front();
  if (first && IsWithinNext(first, node, perPage - 1)) {
    visibleRows.clear();
    for (RowNode* n = first; n && static_cast<long>(visibleRows.size()) < capacity; n = m_tree.NextVisible(n))
      visibleRows.push_back(n);
    return;
  }
  // A far row is shown in the middle of the page.
  visibleRows.clear();
  visibleRows.push_back(node);
  RowNode* next = m_tree.NextVisible(node);
  for (long below = 0; next && below < capacity / 2; ++below, next = m_tree.NextVisible(next))
    visibleRows.push_back(next);
  for (RowNode* p = m_tree.PrevVisible(node); p && static_cast<long>(visibleRows.size()) < capacity;
       p = m_tree.PrevVisible(p))
    visibleRows.push_front(p);
  for (; next && static_cast<long>(visibleRows.size()) < capacity; next = m_tree.NextVisible(next))
    visibleRows.push_back(next);
}

// ---- Insertion ---------------------------------------------------------------------

void CGridRows::ApplyValues(long row, std::u16string_view values, const std::vector<std::u16string>& skip) {
  for (const auto& [name, value] : ValuePairs(values))
    if (std::find(skip.begin(), skip.end(), name) == skip.end())
      m_dataSet->put_NameString(row, core::Bstr(name).get(), core::Bstr(value).get());
}

long CGridRows::InsertDataRow(long row) {
  const long before = CountRow();
  const HRESULT answer = m_dataSet->InsertRow(row);
  const long after = CountRow();
  // A refused insertion leaves the rows as they were.
  if (after <= before) return 0;
  // The number of the new row, where the data set answers it; a data set
  // that answers a status makes the new row its current one.
  if (answer > 1 && answer <= after) return answer;
  const long current = DataSetRowPosition();
  return current >= 1 && current <= after ? current : row;
}

void CGridRows::EchoOwnPosition() {
  suppressRowPosEcho = false;
  m_host.OwnRowPositionChanged(DataSetRowPosition());
}

void CGridRows::InsertPlainRow(long index, long option, std::u16string_view values) {
  if (!m_dataSet) return;
  long row;
  switch (option) {
    case 0: row = index + 1; break;
    case 1: row = index; break;
    case 2: row = 1; break;
    case 3: row = CountRow() + 1; break;
    default: return;
  }
  const long made = InsertDataRow(row);
  if (made > 0) ApplyValues(made, values);
}

void CGridRows::InsertLevelRow(long index, long option, std::u16string_view values) {
  if (!m_dataSet || option < 0 || option > 4) return;
  RowNode* node = nullptr;
  if (option == 0 || option == 1 || option == 4) {
    node = m_tree.FindByRow(index);
    if (!node) return;
  }
  long row = 0;
  switch (option) {
    case 0: {
      RowNode* last = node;
      while (last->lastChild) last = last->lastChild;
      row = last->row + 1;
      break;
    }
    case 1: row = index; break;
    case 2: row = 1; break;
    case 3: row = CountRow() + 1; break;
    case 4: row = node->row + 1; break;
  }
  suppressRowPosEcho = true;
  const long made = InsertDataRow(row);
  if (made <= 0) {
    suppressRowPosEcho = false;
    return;
  }
  if (option != 3) m_tree.RenumberRows(m_tree.Root(), made, 1);
  RowNode* added = nullptr;
  switch (option) {
    case 0: added = m_tree.Insert(RowTree::kAfter, node, made); break;
    case 1: added = m_tree.Insert(RowTree::kBefore, node, made); break;
    case 2: added = m_tree.Insert(RowTree::kFirstChild, m_tree.Root(), made); break;
    case 3: added = m_tree.Insert(RowTree::kLastChild, m_tree.Root(), made); break;
    case 4: added = m_tree.Insert(RowTree::kFirstChild, node, made); break;
  }
  m_dataSet->put_NameString(made, core::Bstr(m_tree.Settings().levelcolumn.c_str()).get(),
                            core::Bstr(core::FormatInt(added->depth)).get());
  ApplyValues(made, values);
  EchoOwnPosition();
}

void CGridRows::InsertSubtotalGroup(long index, long option, std::u16string_view values) {
  if (!m_dataSet || (option != 0 && option != 1)) return;
  RowNode* node = m_tree.FindByRow(index);
  if (!node) return;
  // The level the new block starts at: a group like the node's (with its
  // inner levels and a detail row), or a detail row alone.
  const CSubsumLevel* group = nullptr;
  size_t groupAt = subsumLevels.size();
  for (size_t i = 0; i < subsumLevels.size(); ++i)
    if (subsumLevels[i].depthIndex == node->depth) {
      group = &subsumLevels[i];
      groupAt = i;
      break;
    }
  const long levels = static_cast<long>(subsumLevels.size() - (group ? groupAt : subsumLevels.size())) + 1;
  long first = node->row + 1;
  if (option == 1) {
    RowNode* leaf = node;
    while (leaf->firstChild) leaf = leaf->firstChild;
    first = leaf->row;
  }
  // The keys of the neighbouring groups.
  std::vector<std::u16string> neighbours;
  if (group) {
    neighbours.push_back(ReadString(m_dataSet.get(), node->row, group->columnIndex));
    if (RowNode* other = option == 0 ? node->nextSibling : node->prevSibling)
      neighbours.push_back(ReadString(m_dataSet.get(), other->row, group->columnIndex));
  }

  suppressRowPosEcho = true;
  const long made = InsertDataRow(first);
  if (made <= 0) {
    suppressRowPosEcho = false;
    return;
  }
  m_tree.RenumberRows(m_tree.Root(), first, levels);
  RowNode* chain =
      m_tree.Insert(option == 0 ? RowTree::kAfter : RowTree::kBefore, node, first + levels - 1, group ? group->columnIndex : -1);
  for (size_t i = groupAt + 1; chain && i <= subsumLevels.size(); ++i)
    chain = m_tree.Insert(RowTree::kFirstChild, chain, chain->row - 1,
                          i < subsumLevels.size() ? subsumLevels[i].columnIndex : -1);

  // The outer groups' keys come from the node's row.
  std::vector<std::u16string> copied;
  for (size_t i = 0; i < groupAt; ++i) {
    const std::u16string& id = subsumLevels[i].columnId;
    m_dataSet->put_NameString(made, core::Bstr(id).get(), core::Bstr(ReadNameString(m_dataSet.get(), node->row, id)).get());
    copied.push_back(id);
  }
  ApplyValues(made, values, copied);
  if (group) {
    // The key is the one the values give; the data set may have filled the
    // new row from a neighbouring group, which is not a key of its own.
    std::u16string key;
    for (const auto& [name, value] : ValuePairs(values))
      if (name == group->columnId) key = value;
    if (key.empty()) key = u"New Group";
    if (std::find(neighbours.begin(), neighbours.end(), key) != neighbours.end()) {
      size_t longest = 0;
      for (const std::u16string& n : neighbours) longest = std::max(longest, n.size());
      const size_t difference = longest > key.size() ? longest - key.size() : key.size() - longest;
      key.append(difference + 1, u'!');
    }
    m_dataSet->put_ColumnString(made, group->columnIndex, core::Bstr(key).get());
  }
  m_dataSet->ResetSubsum();
  EchoOwnPosition();
}

// ---- Removal and copies ------------------------------------------------------------

void CGridRows::DeleteSubtree(RowNode* node, bool subtotalMode, std::vector<RowNode*>& removed) {
  if (!node || !m_dataSet || node == m_tree.Root()) return;
  std::unordered_set<const RowNode*> gone;
  auto leave = [&](RowNode* n) {
    gone.insert(n);
    removed.push_back(n);
    m_tree.RenumberRows(m_tree.Root(), n->row + 1, -1);
  };
  // Children before their parent, in order, without recursion.
  RowNode* n = node;
  while (n->firstChild) n = n->firstChild;
  for (;;) {
    if (subtotalMode && n->firstChild) {
      bool allGone = true;
      for (RowNode* c = n->firstChild; c && allGone; c = c->nextSibling) allGone = gone.count(c) != 0;
      if (allGone) leave(n);
    } else {
      LONG status = 0;
      m_dataSet->get_SysStatus(n->row, &status);
      m_dataSet->DeleteRow(n->row);
      // An inserted row leaves the data set at once; others stay as deleted
      // rows.
      if (status == 1) leave(n);
    }
    if (n == node) break;
    if (n->nextSibling) {
      n = n->nextSibling;
      while (n->firstChild) n = n->firstChild;
    } else {
      n = n->parent;
    }
  }
}

void CGridRows::CollectSubtree(RowNode* node, long& count, long& leaves, long& smallestRow) {
  if (!node) return;
  const RowNode* end = m_tree.AfterSubtree(node);
  for (RowNode* n = node; n && n != end; n = m_tree.NextInTree(n)) {
    const auto shown = std::find(visibleRows.begin(), visibleRows.end(), n);
    if (shown != visibleRows.end()) visibleRows.erase(shown);
    ++count;
    if (!n->firstChild) {
      ++leaves;
      smallestRow = std::min(smallestRow, n->row);
    }
  }
}

void CGridRows::CopySubtree(RowNode* source, RowNode* relative, int mode, long& row, long levelColumn,
                            long columnCount) {
  if (!source || !relative || !m_dataSet) return;
  // The source's nodes are listed first: the copy may land inside them.
  std::vector<RowNode*> sources{source};
  for (RowNode* n : m_tree.Descendants(source)) sources.push_back(n);
  std::vector<std::pair<RowNode*, RowNode*>> copies;  // source node, its copy
  for (RowNode* from : sources) {
    RowNode* target = relative;
    int how = mode;
    if (from != source) {
      target = nullptr;
      for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        if (it->first == from->parent) target = it->second;
      how = RowTree::kLastChild;
    }
    if (!target) break;
    const long sourceRow = from->row >= row ? from->row + 1 : from->row;
    const long made = InsertDataRow(row);
    if (made <= 0) break;
    m_tree.RenumberRows(m_tree.Root(), made, 1);
    RowNode* copy = m_tree.Insert(how, target, made);
    if (!copy) break;
    copies.emplace_back(from, copy);
    for (long column = 1; column <= columnCount; ++column) {
      core::Variant value;
      if (column == levelColumn) {
        value = core::Variant(static_cast<int>(copy->depth));
      } else {
        m_dataSet->get_ColumnValue(sourceRow, column, &value);
      }
      m_dataSet->put_ColumnValue(made, column, value);
    }
    row = made + 1;
  }
}

void CGridRows::PruneNestedSelection() {
  std::unordered_set<const RowNode*> selected(selectedRows.begin(), selectedRows.end());
  selectedRows.erase(std::remove_if(selectedRows.begin(), selectedRows.end(),
                                    [&](const RowNode* node) {
                                      for (const RowNode* p = node->parent; p; p = p->parent)
                                        if (selected.count(p)) return true;
                                      return false;
                                    }),
                     selectedRows.end());
}

}  // namespace folio::mgrid
