// The grid's rows as a tree of row nodes: plain rows hang directly under an
// invisible root, level and subtotal rows below their parents. The tree
// answers display order (which nodes are shown, in which order), expands and
// collapses nodes and finds the node of a data-set row.
//
// Every walk is a loop, never a recursion: a level column may nest rows a
// hundred thousand levels deep. The node of a row comes from an index by row
// number, and the display position of a node and the count of shown nodes
// from a display list that is rebuilt, in one walk, the first time they are
// asked for after the tree changed; a row move on an unchanged tree costs no
// walk over the rows. Nodes live in blocks: a rebuild reuses them without
// freeing and allocating a node at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "mgrid/layout/layout_reader.h"

namespace folio::mgrid {

struct RowNode {
  enum State { kLeaf = 1, kExpanded = 2, kCollapsed = 3 };

  RowNode* parent = nullptr;
  RowNode* firstChild = nullptr;
  RowNode* lastChild = nullptr;
  RowNode* prevSibling = nullptr;
  RowNode* nextSibling = nullptr;
  long childCount = 0;
  // Data-set row (1-based); 0 for the root.
  long row = 0;
  long depth = 0;
  int state = kLeaf;
  // Subtotal trees: the data column of the node's group key; -1 none.
  long subsumColumn = -1;
  // The exports' mark.
  int exportState = 1;

 private:
  friend class RowTree;
  // Position in the display list while it is current; kNotShown otherwise.
  size_t displayIndex = 0;
};

class RowTree {
 public:
  // Where Insert places the new node relative to its reference node.
  enum InsertMode { kAfter = 1, kBefore = 2, kFirstChild = 3, kLastChild = 4 };

  RowTree();
  ~RowTree();
  RowTree(const RowTree&) = delete;
  RowTree& operator=(const RowTree&) = delete;

  // The TREE element's settings (the layout reader writes them).
  CTreeSettings& Settings() { return m_settings; }
  const CTreeSettings& Settings() const { return m_settings; }

  // Deletes every node and starts again with a bare, expanded root.
  void Reset();
  RowNode* Root() const { return m_root; }
  // From the root, the last child again and again.
  RowNode* Last() const;
  // The number of shown nodes (the vertical scroll range).
  long VisibleCount() const;
  // Recounts the shown nodes; the count is always kept, so this only
  // answers it.
  long CountVisible() const { return VisibleCount(); }

  // A new node with the source's row and subtotal column placed by mode
  // relative to ref; a leaf that gets its first child turns expanded or
  // collapsed as the expand setting says. Null (nothing inserted) for a null
  // ref, or a sibling mode on the root.
  RowNode* Insert(int mode, RowNode* ref, long row, long subsumColumn = -1);
  // Takes the node and its subtree out of the tree and deletes them; the
  // root stays. A parent left without children becomes a leaf.
  void Remove(RowNode* node);
  // Changes a node's row (keeps the row index current).
  void SetRow(RowNode* node, long row);
  // Adds delta to the row of every node below `node` (the node itself not
  // included) whose row is at least fromRow.
  void RenumberRows(RowNode* node, long fromRow, long delta);

  // The node of the row among the descendants of start (the root when
  // null); start itself is not tested. The first in depth-first order when
  // several nodes carry the row.
  RowNode* FindByRow(long row, RowNode* start = nullptr) const;

  // Display order.
  RowNode* NextVisible(RowNode* node, bool descend = true) const;
  RowNode* PrevVisible(RowNode* node) const;
  // Depth-first order regardless of state.
  RowNode* NextInTree(RowNode* node, bool descend = true) const;
  // The next node after the subtree of node in depth-first order (null at
  // the end): the walks over one subtree stop there.
  RowNode* AfterSubtree(RowNode* node) const { return NextInTree(node, false); }
  // Whether every ancestor below the root is expanded.
  bool IsShown(const RowNode* node) const;
  // 0-based position among the shown nodes; -1 for a node not shown.
  long DisplayIndexOf(const RowNode* node) const;
  // The shown node at a 0-based position; null outside.
  RowNode* DisplayNodeAt(long index) const;

  // Expanding and collapsing. Expand and Collapse answer false when the
  // node is not collapsed / expanded. Collapse moves *keep to the node when
  // it was hidden by the collapse.
  bool Expand(RowNode* node);
  bool Collapse(RowNode* node, RowNode** keep = nullptr);
  void ExpandAll(RowNode* start = nullptr);
  void CollapseAll(RowNode* start = nullptr);
  void ExpandAncestors(RowNode* node);

  // Whether ancestor lies above node, the root never counting.
  bool IsDescendant(const RowNode* node, const RowNode* ancestor) const;
  static RowNode* GetParent(const RowNode* node) { return node ? node->parent : nullptr; }
  // The depth-first descendants of node in order (node not included), as a
  // list for callers that change the tree while they go.
  std::vector<RowNode*> Descendants(RowNode* node) const;
  // The number of nodes below the root.
  long NodeCount() const { return m_nodeCount; }

 private:
  RowNode* NewNode();
  void Link(RowNode* node, RowNode* parent, RowNode* before);
  void Unlink(RowNode* node);
  void DeleteSubtree(RowNode* node);
  void Index(RowNode* node);
  void Unindex(const RowNode* node);
  void Changed() { m_displayDirty = true; }
  void RefreshDisplay() const;

  CTreeSettings m_settings;
  // Nodes come from blocks that a reset reuses whole; removed nodes wait in
  // a free list.
  std::vector<std::unique_ptr<RowNode[]>> m_blocks;
  size_t m_block = 0;
  size_t m_used = 0;
  std::vector<RowNode*> m_free;
  RowNode* m_root = nullptr;
  long m_nodeCount = 0;
  mutable RowNode* m_last = nullptr;
  mutable bool m_lastDirty = false;

  // Node of each row number (1 and up); rows outside it, or a second node
  // with a row already indexed, make lookups walk the tree instead.
  std::vector<RowNode*> m_byRow;
  bool m_indexComplete = true;

  mutable std::vector<RowNode*> m_display;
  mutable bool m_displayDirty = false;
};

}  // namespace folio::mgrid
