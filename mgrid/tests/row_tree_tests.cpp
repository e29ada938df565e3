// The row tree container: insert modes, display order, expanding and
// collapsing, lookups, and its kept counts checked against a plain walk
// after every step of a long mixed sequence; a hundred-thousand-level chain
// goes through every walk without recursion.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mgrid/view/row_tree.h"

namespace folio::mgrid::testing {
namespace {

// The shown rows in display order.
std::string Order(const RowTree& tree) {
  std::string text;
  for (RowNode* n = tree.NextVisible(tree.Root()); n; n = tree.NextVisible(n))
    text += (text.empty() ? "" : " ") + std::to_string(n->row);
  return text;
}

TEST(RowTreeTest, InsertModesAndDisplayOrder) {
  RowTree tree;
  EXPECT_EQ(tree.VisibleCount(), 0);
  EXPECT_EQ(tree.Last(), tree.Root());
  for (long row : {3, 2, 1}) tree.Insert(RowTree::kFirstChild, tree.Root(), row);
  EXPECT_EQ(Order(tree), "1 2 3");
  RowNode* two = tree.FindByRow(2);
  ASSERT_NE(two, nullptr);
  tree.Insert(RowTree::kAfter, two, 25);
  tree.Insert(RowTree::kBefore, two, 15);
  RowNode* child = tree.Insert(RowTree::kLastChild, two, 21);
  tree.Insert(RowTree::kFirstChild, two, 20);
  EXPECT_EQ(Order(tree), "1 15 2 20 21 25 3");
  EXPECT_EQ(child->depth, 2);
  EXPECT_EQ(two->state, RowNode::kExpanded);
  EXPECT_EQ(tree.CountVisible(), 7);
  EXPECT_EQ(tree.Last()->row, 3);
  EXPECT_EQ(tree.PrevVisible(tree.FindByRow(25))->row, 21);
  EXPECT_EQ(tree.PrevVisible(tree.FindByRow(20))->row, 2);
  EXPECT_EQ(tree.PrevVisible(tree.FindByRow(1)), nullptr);
  EXPECT_EQ(tree.DisplayIndexOf(child), 4);
  EXPECT_EQ(tree.DisplayNodeAt(4), child);
  // The start node itself is not searched; rows outside it are not found.
  EXPECT_EQ(tree.FindByRow(21, two), child);
  EXPECT_EQ(tree.FindByRow(2, two), nullptr);
  EXPECT_EQ(tree.FindByRow(3, two), nullptr);
  // Siblings of the root and null references insert nothing.
  EXPECT_EQ(tree.Insert(RowTree::kAfter, tree.Root(), 9), nullptr);
  EXPECT_EQ(tree.Insert(RowTree::kLastChild, nullptr, 9), nullptr);
  EXPECT_FALSE(tree.IsDescendant(tree.FindByRow(1), tree.Root()));
  EXPECT_TRUE(tree.IsDescendant(child, two));
}

TEST(RowTreeTest, ExpandCollapseAndRemove) {
  RowTree tree;
  tree.Settings().expand = 0;
  RowNode* parent = tree.Insert(RowTree::kLastChild, tree.Root(), 1);
  RowNode* child = tree.Insert(RowTree::kLastChild, parent, 2);
  tree.Insert(RowTree::kLastChild, tree.Root(), 3);
  // With expand off a new parent starts collapsed: its child is hidden.
  EXPECT_EQ(parent->state, RowNode::kCollapsed);
  EXPECT_EQ(Order(tree), "1 3");
  EXPECT_FALSE(tree.IsShown(child));
  EXPECT_EQ(tree.DisplayIndexOf(child), -1);
  EXPECT_FALSE(tree.Collapse(parent));
  EXPECT_TRUE(tree.Expand(parent));
  EXPECT_FALSE(tree.Expand(parent));
  EXPECT_EQ(Order(tree), "1 2 3");
  // Collapsing over the current row moves it to the collapsed node.
  RowNode* current = child;
  EXPECT_TRUE(tree.Collapse(parent, &current));
  EXPECT_EQ(current, parent);
  RowNode* other = tree.FindByRow(3);
  EXPECT_TRUE(tree.Expand(parent));
  EXPECT_TRUE(tree.Collapse(parent, &other));
  EXPECT_EQ(other->row, 3);
  tree.ExpandAncestors(child);
  EXPECT_EQ(tree.VisibleCount(), 3);
  tree.CollapseAll();
  EXPECT_EQ(Order(tree), "1 3");
  tree.ExpandAll();
  EXPECT_EQ(Order(tree), "1 2 3");
  // Removing the only child turns its parent back into a leaf.
  tree.Remove(child);
  EXPECT_EQ(parent->state, RowNode::kLeaf);
  EXPECT_EQ(tree.FindByRow(2), nullptr);
  EXPECT_EQ(Order(tree), "1 3");
  tree.Remove(tree.Root());
  EXPECT_EQ(tree.NodeCount(), 2);
}

TEST(RowTreeTest, RenumberingKeepsLookupsCurrent) {
  RowTree tree;
  RowNode* a = tree.Insert(RowTree::kLastChild, tree.Root(), 1);
  tree.Insert(RowTree::kLastChild, a, 2);
  tree.Insert(RowTree::kLastChild, tree.Root(), 3);
  tree.RenumberRows(tree.Root(), 2, 1);
  EXPECT_EQ(Order(tree), "1 3 4");
  EXPECT_EQ(tree.FindByRow(2), nullptr);
  EXPECT_EQ(tree.FindByRow(4)->depth, 1);
  RowNode* added = tree.Insert(RowTree::kAfter, a->firstChild, 2);
  EXPECT_EQ(tree.FindByRow(2), added);
  // Two nodes of one row: the first in depth-first order answers.
  RowNode* twin = tree.Insert(RowTree::kLastChild, tree.Root(), 2);
  EXPECT_EQ(tree.FindByRow(2), added);
  tree.Remove(added);
  EXPECT_EQ(tree.FindByRow(2), twin);
  // A stray large row number is found without an index up to it.
  tree.SetRow(twin, 2000000000);
  EXPECT_EQ(tree.FindByRow(2000000000), twin);
}

// A plain recursive model of the same questions, for comparison.
void Walk(const RowNode* node, bool shown, std::vector<const RowNode*>& display, long& nodes) {
  for (const RowNode* c = node->firstChild; c; c = c->nextSibling) {
    ++nodes;
    if (shown) display.push_back(c);
    Walk(c, shown && c->state == RowNode::kExpanded, display, nodes);
  }
}

TEST(RowTreeTest, KeptCountsMatchAPlainWalkThroughMixedChanges) {
  RowTree tree;
  std::mt19937 random(7);
  std::vector<RowNode*> nodes;
  long nextRow = 1;
  for (int step = 0; step < 3000; ++step) {
    const int what = static_cast<int>(random() % 10);
    RowNode* pick = nodes.empty() ? nullptr : nodes[random() % nodes.size()];
    if (what < 6 || !pick) {
      RowNode* ref = pick && what != 0 ? pick : tree.Root();
      int mode = static_cast<int>(random() % 4) + 1;
      if (ref == tree.Root() && mode < 3) mode = 4;
      if (RowNode* n = tree.Insert(mode, ref, nextRow++)) nodes.push_back(n);
    } else if (what == 6) {
      tree.Collapse(pick);
    } else if (what == 7) {
      tree.Expand(pick);
    } else {
      std::vector<RowNode*> gone = tree.Descendants(pick);
      gone.push_back(pick);
      tree.Remove(pick);
      for (RowNode* g : gone) nodes.erase(std::find(nodes.begin(), nodes.end(), g));
    }
    std::vector<const RowNode*> display;
    long count = 0;
    Walk(tree.Root(), true, display, count);
    ASSERT_EQ(tree.NodeCount(), count) << "step " << step;
    ASSERT_EQ(tree.VisibleCount(), static_cast<long>(display.size())) << "step " << step;
    const RowNode* last = tree.Root();
    while (last->lastChild) last = last->lastChild;
    ASSERT_EQ(tree.Last(), last) << "step " << step;
    if (!nodes.empty()) {
      RowNode* probe = nodes[random() % nodes.size()];
      ASSERT_EQ(tree.FindByRow(probe->row), probe) << "step " << step;
      const auto at = std::find(display.begin(), display.end(), probe);
      ASSERT_EQ(tree.DisplayIndexOf(probe), at == display.end() ? -1 : at - display.begin()) << "step " << step;
    }
  }
}

TEST(RowTreeTest, AHundredThousandLevelsDeep) {
  constexpr long kDepth = 100000;
  RowTree tree;
  RowNode* node = tree.Root();
  for (long row = 1; row <= kDepth; ++row) node = tree.Insert(RowTree::kFirstChild, node, row);
  EXPECT_EQ(tree.Last(), node);
  EXPECT_EQ(node->depth, kDepth);
  EXPECT_EQ(tree.VisibleCount(), kDepth);
  EXPECT_EQ(tree.DisplayIndexOf(node), kDepth - 1);
  EXPECT_EQ(tree.PrevVisible(node)->row, kDepth - 1);
  EXPECT_EQ(tree.NextVisible(node), nullptr);
  EXPECT_TRUE(tree.IsDescendant(node, tree.FindByRow(1)));
  tree.CollapseAll();
  EXPECT_EQ(tree.VisibleCount(), 1);
  tree.ExpandAncestors(node);
  EXPECT_EQ(tree.VisibleCount(), kDepth);
  tree.RenumberRows(tree.Root(), 50000, 1);
  EXPECT_EQ(tree.FindByRow(kDepth + 1), node);
  tree.Remove(tree.FindByRow(2));
  EXPECT_EQ(tree.NodeCount(), 1);
  EXPECT_EQ(tree.FindByRow(1)->state, RowNode::kLeaf);
  tree.Reset();
  node = tree.Root();
  for (long row = 1; row <= kDepth; ++row) node = tree.Insert(RowTree::kLastChild, node, row);
  // The destructor deletes the chain.
}

}  // namespace
}  // namespace folio::mgrid::testing
