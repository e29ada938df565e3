#include "mgrid/view/row_tree.h"

namespace folio::mgrid {

namespace {

// Row numbers kept in the index: up to this many beyond the node count (a
// stray large row number must not allocate the index up to it).
constexpr long kIndexSlack = 1024;
constexpr size_t kBlockNodes = 4096;

}  // namespace

RowTree::RowTree() { Reset(); }

RowTree::~RowTree() = default;

RowNode* RowTree::NewNode() {
  RowNode* node;
  if (!m_free.empty()) {
    node = m_free.back();
    m_free.pop_back();
  } else {
    if (m_block < m_blocks.size() && m_used == kBlockNodes) {
      ++m_block;
      m_used = 0;
    }
    if (m_block == m_blocks.size()) m_blocks.push_back(std::make_unique<RowNode[]>(kBlockNodes));
    node = &m_blocks[m_block][m_used++];
  }
  *node = RowNode{};
  return node;
}

void RowTree::Reset() {
  // Every node goes at once: the blocks are used again from the start.
  m_block = 0;
  m_used = 0;
  m_free.clear();
  m_root = NewNode();
  m_root->state = RowNode::kExpanded;
  m_nodeCount = 0;
  m_last = m_root;
  m_lastDirty = false;
  m_byRow.clear();
  m_indexComplete = true;
  m_display.clear();
  m_displayDirty = false;
}

RowNode* RowTree::Last() const {
  if (m_lastDirty) {
    RowNode* node = m_root;
    while (node->lastChild) node = node->lastChild;
    m_last = node;
    m_lastDirty = false;
  }
  return m_last;
}

long RowTree::VisibleCount() const {
  RefreshDisplay();
  return static_cast<long>(m_display.size());
}

void RowTree::Link(RowNode* node, RowNode* parent, RowNode* before) {
  node->parent = parent;
  node->nextSibling = before;
  node->prevSibling = before ? before->prevSibling : parent->lastChild;
  if (node->prevSibling) node->prevSibling->nextSibling = node;
  else parent->firstChild = node;
  if (before) before->prevSibling = node;
  else parent->lastChild = node;
  ++parent->childCount;
}

void RowTree::Unlink(RowNode* node) {
  RowNode* parent = node->parent;
  if (node->prevSibling) node->prevSibling->nextSibling = node->nextSibling;
  else parent->firstChild = node->nextSibling;
  if (node->nextSibling) node->nextSibling->prevSibling = node->prevSibling;
  else parent->lastChild = node->prevSibling;
  --parent->childCount;
  node->parent = node->prevSibling = node->nextSibling = nullptr;
}

RowNode* RowTree::Insert(int mode, RowNode* ref, long row, long subsumColumn) {
  if (!ref) return nullptr;
  const bool sibling = mode == kAfter || mode == kBefore;
  if (sibling ? !ref->parent : mode != kFirstChild && mode != kLastChild) return nullptr;
  RowNode* node = NewNode();
  node->row = row;
  node->subsumColumn = subsumColumn;
  if (sibling) {
    node->depth = ref->depth;
    Link(node, ref->parent, mode == kAfter ? ref->nextSibling : ref);
  } else {
    node->depth = ref->depth + 1;
    if (ref->state == RowNode::kLeaf && ref != m_root)
      ref->state = m_settings.expand ? RowNode::kExpanded : RowNode::kCollapsed;
    Link(node, ref, mode == kFirstChild ? ref->firstChild : nullptr);
  }
  ++m_nodeCount;
  Index(node);
  // The last node changes only when the node lands at the end of the tree.
  if (!m_lastDirty && mode != kBefore) {
    if (ref == m_last && node->nextSibling == nullptr) m_last = node;
    else if (!(mode == kFirstChild && node->nextSibling)) m_lastDirty = true;
  }
  Changed();
  return node;
}

void RowTree::Remove(RowNode* node) {
  if (!node || node == m_root || !node->parent) return;
  RowNode* parent = node->parent;
  Unlink(node);
  if (!parent->firstChild && parent != m_root) parent->state = RowNode::kLeaf;
  DeleteSubtree(node);
  m_lastDirty = true;
  Changed();
}

// Frees node and everything below it (a node taken out of the tree).
void RowTree::DeleteSubtree(RowNode* node) {
  const RowNode* end = AfterSubtree(node);
  for (RowNode* n = node; n && n != end;) {
    RowNode* next = NextInTree(n);
    Unindex(n);
    --m_nodeCount;
    m_free.push_back(n);
    n = next;
  }
}

void RowTree::Index(RowNode* node) {
  const long row = node->row;
  if (row < 1 || row > m_nodeCount + kIndexSlack) {
    m_indexComplete = false;
    return;
  }
  if (static_cast<size_t>(row) >= m_byRow.size()) m_byRow.resize(static_cast<size_t>(row) + 1 + m_byRow.size() / 2);
  RowNode*& slot = m_byRow[static_cast<size_t>(row)];
  if (slot && slot != node) m_indexComplete = false;
  else slot = node;
}

void RowTree::Unindex(const RowNode* node) {
  const long row = node->row;
  if (row >= 1 && static_cast<size_t>(row) < m_byRow.size() && m_byRow[static_cast<size_t>(row)] == node)
    m_byRow[static_cast<size_t>(row)] = nullptr;
}

void RowTree::SetRow(RowNode* node, long row) {
  if (!node || node == m_root) return;
  Unindex(node);
  node->row = row;
  Index(node);
}

void RowTree::RenumberRows(RowNode* node, long fromRow, long delta) {
  if (!node || delta == 0) return;
  const RowNode* end = AfterSubtree(node);
  for (RowNode* n = NextInTree(node); n && n != end; n = NextInTree(n))
    if (n->row >= fromRow) n->row += delta;
  // Rebuild the index from the whole tree.
  m_byRow.clear();
  m_indexComplete = true;
  for (RowNode* n = NextInTree(m_root); n; n = NextInTree(n)) Index(n);
}

RowNode* RowTree::FindByRow(long row, RowNode* start) const {
  if (!start) start = m_root;
  if (m_indexComplete) {
    if (row < 1 || static_cast<size_t>(row) >= m_byRow.size()) return nullptr;
    RowNode* node = m_byRow[static_cast<size_t>(row)];
    return node && (start == m_root || IsDescendant(node, start)) ? node : nullptr;
  }
  const RowNode* end = AfterSubtree(start);
  for (RowNode* n = NextInTree(start); n && n != end; n = NextInTree(n))
    if (n->row == row) return n;
  return nullptr;
}

RowNode* RowTree::NextVisible(RowNode* node, bool descend) const {
  if (!node) return nullptr;
  if (descend && (node == m_root || node->state == RowNode::kExpanded) && node->firstChild) return node->firstChild;
  for (RowNode* n = node; n && n != m_root; n = n->parent)
    if (n->nextSibling) return n->nextSibling;
  return nullptr;
}

RowNode* RowTree::PrevVisible(RowNode* node) const {
  if (!node || node == m_root) return nullptr;
  if (RowNode* n = node->prevSibling) {
    while (n->state == RowNode::kExpanded && n->lastChild) n = n->lastChild;
    return n;
  }
  return node->parent == m_root ? nullptr : node->parent;
}

RowNode* RowTree::NextInTree(RowNode* node, bool descend) const {
  if (!node) return nullptr;
  if (descend && node->firstChild) return node->firstChild;
  for (RowNode* n = node; n && n != m_root; n = n->parent)
    if (n->nextSibling) return n->nextSibling;
  return nullptr;
}

bool RowTree::IsShown(const RowNode* node) const {
  if (!node || node == m_root) return false;
  for (const RowNode* n = node->parent; n && n != m_root; n = n->parent)
    if (n->state != RowNode::kExpanded) return false;
  return node->parent != nullptr;
}

void RowTree::RefreshDisplay() const {
  if (!m_displayDirty) return;
  m_display.clear();
  m_display.reserve(static_cast<size_t>(m_nodeCount));
  for (RowNode* n = NextVisible(m_root, true); n; n = NextVisible(n, true)) {
    n->displayIndex = m_display.size();
    m_display.push_back(n);
  }
  m_displayDirty = false;
}

long RowTree::DisplayIndexOf(const RowNode* node) const {
  if (!node) return -1;
  RefreshDisplay();
  const size_t i = node->displayIndex;
  return i < m_display.size() && m_display[i] == node ? static_cast<long>(i) : -1;
}

RowNode* RowTree::DisplayNodeAt(long index) const {
  RefreshDisplay();
  return index >= 0 && static_cast<size_t>(index) < m_display.size() ? m_display[static_cast<size_t>(index)] : nullptr;
}

bool RowTree::Expand(RowNode* node) {
  if (!node || node->state != RowNode::kCollapsed) return false;
  node->state = RowNode::kExpanded;
  Changed();
  return true;
}

bool RowTree::Collapse(RowNode* node, RowNode** keep) {
  if (!node || node == m_root || node->state != RowNode::kExpanded) return false;
  if (keep && *keep && IsDescendant(*keep, node)) *keep = node;
  node->state = RowNode::kCollapsed;
  Changed();
  return true;
}

void RowTree::ExpandAll(RowNode* start) {
  if (!start) start = m_root;
  const RowNode* end = AfterSubtree(start);
  for (RowNode* n = NextInTree(start); n && n != end; n = NextInTree(n))
    if (n->state == RowNode::kCollapsed) n->state = RowNode::kExpanded;
  Changed();
}

void RowTree::CollapseAll(RowNode* start) {
  if (!start) start = m_root;
  const RowNode* end = AfterSubtree(start);
  for (RowNode* n = NextInTree(start); n && n != end; n = NextInTree(n))
    if (n->state == RowNode::kExpanded) n->state = RowNode::kCollapsed;
  Changed();
}

void RowTree::ExpandAncestors(RowNode* node) {
  if (!node) return;
  for (RowNode* n = node->parent; n && n != m_root; n = n->parent)
    if (n->state == RowNode::kCollapsed) {
      n->state = RowNode::kExpanded;
      Changed();
    }
}

bool RowTree::IsDescendant(const RowNode* node, const RowNode* ancestor) const {
  if (!node || !ancestor || ancestor == m_root) return false;
  for (const RowNode* n = node->parent; n && n != m_root; n = n->parent)
    if (n == ancestor) return true;
  return false;
}

std::vector<RowNode*> RowTree::Descendants(RowNode* node) const {
  std::vector<RowNode*> nodes;
  if (!node) return nodes;
  const RowNode* end = AfterSubtree(node);
  for (RowNode* n = NextInTree(node); n && n != end; n = NextInTree(n)) nodes.push_back(n);
  return nodes;
}

}  // namespace folio::mgrid
