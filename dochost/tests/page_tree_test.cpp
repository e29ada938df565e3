#include "dochost/store/page_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/wtext.h"

using namespace folio::dochost;

namespace {

// A tree with a root folder "ROOT" of the given bucket count.
struct Tree {
  explicit Tree(DWORD buckets = 10) { EXPECT_EQ(tree.CreateFolder(nullptr, &root, u"ROOT", buckets), PT_OK); }
  CPTree tree;
  PageFolder* root = nullptr;
};

// Checks the binary search tree of every used bucket: parent links agree,
// every hash lies in the range its ancestors allow, no node is empty, and
// the counts add up. Returns the number of entries seen.
int CheckFolder(const PageFolder* folder) {
  int total = 0;
  for (const PageBucket* b = folder->firstUsed; b; b = b->nextUsed) {
    EXPECT_NE(b->tree, nullptr);
    int inTree = 0;
    struct Walk {
      static void Node(const PageHashNode* n, const PageHashNode* parent, ULONGLONG low, ULONGLONG high, int& count) {
        EXPECT_EQ(n->parent, parent);
        EXPECT_GE(n->hash, low);
        EXPECT_LE(n->hash, high);
        EXPECT_NE(n->first, nullptr);
        for (const PageEntry* e = n->first; e; e = e->next) {
          EXPECT_EQ(CPTree::HashName(e->name), n->hash);
          ++count;
        }
        if (n->less) Node(n->less, n, low, n->hash - 1, count);
        if (n->greater) Node(n->greater, n, n->hash + 1, high, count);
      }
    };
    if (b->tree->Root()) Walk::Node(b->tree->Root(), nullptr, 0, ~0ULL, inTree);
    EXPECT_EQ(inTree, b->tree->Count());
    total += inTree;
  }
  return total;
}

std::vector<std::u16string>* g_visited;
int RecordVisit(LPCWSTR name, void*, int, DWORD, DWORD, DWORD, void*) {
  g_visited->push_back(name);
  return 0;
}

struct Released {
  std::u16string name;
  int size;
  DWORD kind;
};
std::vector<Released>* g_released;
bool g_keepFolders = false;
int RecordRelease(LPCWSTR name, void** data, int size, DWORD kind) {
  g_released->push_back({name, size, kind});
  (void)data;
  return g_keepFolders && kind == 77 ? PT_KEEP : PT_OK;
}

}  // namespace

TEST(PageTree, NamesHashByTheTwoAccumulatorsWithEveryCharacterFolded) {
  // Worked out by hand: for "a" both accumulators are 0x61; for "ab" the
  // first is (0x61 << 5) ^ 0x62 = 0xC42 and the second (0x61 << 6) ^ 0x62 = 0x1822.
  const struct {
    const char16_t* name;
    ULONGLONG hash;
  } cases[] = {
      {u"", 0},
      {u"a", 0x0000006100000061ULL},
      {u"A", 0x0000006100000061ULL},
      {u"ab", 0x0000182200000C42ULL},
      {u"ROOT", 0x01CEEB8C0038B19EULL},
      {u"root", 0x01CEEB8C0038B19EULL},
      {u"FOLIOS", 0xEEB50A24CAC78157ULL},
      {u"a[", 0x0000183B00000C5BULL},  // '[' | 0x20 is '{'
      {u"a{", 0x0000183B00000C5BULL},
      {u"@", 0x0000006000000060ULL},  // '@' | 0x20 is '`'
      {u"`", 0x0000006000000060ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(CPTree::HashName(c.name), c.hash) << std::string(c.name, c.name + 6);
  EXPECT_EQ(CPTree::HashName(nullptr), 0u);
}

TEST(PageTree, ResultsOfFindInsertCreateAndRemove) {
  CPTree empty;
  PageEntry* entry = nullptr;
  EXPECT_EQ(empty.Find(nullptr, u"x", &entry), PT_NOFOLDER);
  EXPECT_EQ(empty.Insert(nullptr, u"x", nullptr, 0, 0), PT_NOFOLDER);
  EXPECT_EQ(empty.DeleteFolder(nullptr), PT_NOFOLDER);

  Tree t;
  EXPECT_EQ(t.tree.Find(nullptr, u"x", &entry), PT_NOTFOUND);  // its bucket is empty
  int value = 42;
  EXPECT_EQ(t.tree.Insert(nullptr, u"Name", &value, sizeof value, 3), PT_OK);
  EXPECT_EQ(t.tree.Insert(nullptr, u"NAME", &value, sizeof value, 3), PT_EXISTS);
  ASSERT_EQ(t.tree.Find(nullptr, u"name", &entry), PT_FOUND);
  EXPECT_EQ(std::u16string(entry->name), u"Name");
  EXPECT_EQ(*static_cast<int*>(entry->data), 42);
  EXPECT_NE(entry->data, &value);  // a private copy

  PageFolder* folder = nullptr;
  EXPECT_EQ(t.tree.CreateFolder(nullptr, &folder, u"OTHER", 10), PT_ROOT_EXISTS);
  EXPECT_EQ(t.tree.CreateFolder(nullptr, &folder, u"name", 10), PT_FOLDER_EXISTS);
  EXPECT_EQ(t.tree.CreateFolder(t.root, &folder, u"NAME", 10), PT_FOLDER_EXISTS);
  EXPECT_EQ(t.tree.CreateFolder(t.root, &folder, u"sub", 20), PT_OK);
  EXPECT_EQ(folder->parent, t.root);
  EXPECT_EQ(t.tree.Insert(folder, u"x", nullptr, 0, 0), PT_OK);
  EXPECT_EQ(t.tree.CountEntries(t.root), 2);

  EXPECT_EQ(t.tree.Remove(nullptr, u"absent"), PT_OK);
  EXPECT_EQ(t.tree.Remove(nullptr, nullptr), PT_FAILED);
  EXPECT_EQ(t.tree.RemoveAt(u"/nowhere", u"x"), PT_NOFOLDER);
  EXPECT_EQ(t.tree.FindAt(u"/sub", u"X", &entry), PT_FOUND);
  EXPECT_EQ(t.tree.InsertAt(u"sub", u"y", nullptr, 0, 0), PT_OK);
  EXPECT_EQ(t.tree.DeleteFolder(folder), PT_OK);
  EXPECT_EQ(t.tree.Find(nullptr, u"sub", &entry), PT_NOTFOUND);
  EXPECT_EQ(t.tree.DeleteFolder(nullptr), PT_OK);
  EXPECT_EQ(t.tree.GetRoot(), nullptr);
}

TEST(PageTree, NamesWhoseFoldedCharactersAgreeShareANodeAndStaySeparate) {
  Tree t(1);
  int one = 1, two = 2;
  ASSERT_EQ(t.tree.Insert(nullptr, u"a[", &one, sizeof one, 0), PT_OK);
  ASSERT_EQ(t.tree.Insert(nullptr, u"a{", &two, sizeof two, 0), PT_OK);
  const PageHashNode* node = t.root->buckets[0].tree->Root();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->first->next, node->last);  // one node, two entries in insertion order
  EXPECT_EQ(std::u16string(node->first->name), u"a[");

  PageEntry* entry = nullptr;
  ASSERT_EQ(t.tree.Find(nullptr, u"a{", &entry), PT_FOUND);
  EXPECT_EQ(*static_cast<int*>(entry->data), 2);
  EXPECT_EQ(t.tree.Remove(nullptr, u"a["), PT_OK);
  ASSERT_EQ(t.tree.Find(nullptr, u"a{", &entry), PT_FOUND);
  EXPECT_EQ(*static_cast<int*>(entry->data), 2);
  EXPECT_EQ(t.tree.Find(nullptr, u"a[", &entry), PT_NOTFOUND);
}

TEST(PageTree, RemovingANodeWithBothChildrenRehangsThemGreaterFirst) {
  // One-letter names hash in letter order: b c d m x y. Build m at the root,
  // c and x below it, then b, d under c and y under x; remove c (both
  // children), then m (the root).
  Tree t(1);
  for (const char16_t* n : {u"m", u"c", u"x", u"b", u"d", u"y"}) ASSERT_EQ(t.tree.Insert(nullptr, n, nullptr, 0, 0), PT_OK);
  PageHashTree* tree = t.root->buckets[0].tree;
  ASSERT_EQ(tree->Root()->less->hash, CPTree::HashName(u"c"));

  EXPECT_EQ(t.tree.Remove(nullptr, u"c"), PT_OK);
  // d (greater) hangs where c was, then b below d.
  ASSERT_NE(tree->Root()->less, nullptr);
  EXPECT_EQ(tree->Root()->less->hash, CPTree::HashName(u"d"));
  ASSERT_NE(tree->Root()->less->less, nullptr);
  EXPECT_EQ(tree->Root()->less->less->hash, CPTree::HashName(u"b"));

  EXPECT_EQ(t.tree.Remove(nullptr, u"m"), PT_OK);
  // The greater child x becomes the root; the less subtree (d, b) hangs below it.
  EXPECT_EQ(tree->Root()->hash, CPTree::HashName(u"x"));
  EXPECT_EQ(tree->Root()->parent, nullptr);
  EXPECT_EQ(CheckFolder(t.root), 4);
  for (const char16_t* n : {u"b", u"d", u"x", u"y"}) EXPECT_EQ(t.tree.Find(nullptr, n, nullptr), PT_FOUND);
}

TEST(PageTree, RandomInsertsAndRemovesAgreeWithAPlainMapAfterEveryStep) {
  // A small alphabet with characters that fold together ('[' and '{', '@'
  // and '`') gives many shared hashes; one bucket gives deep trees.
  const char16_t alphabet[] = u"ab[{@`";
  for (DWORD buckets : {1u, 3u}) {
    Tree t(buckets);
    std::map<std::u16string, int> model;  // keyed by the name folded as the tree compares
    std::mt19937 random(buckets);
    for (int step = 0; step < 3000; ++step) {
      std::u16string name;
      const int length = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < length; ++i) name += alphabet[random() % 6];
      const std::u16string key = folio::core::ToLowerAscii(name);
      if (random() % 3) {
        int value = step;
        const int result = t.tree.Insert(nullptr, name.c_str(), &value, sizeof value, 1);
        if (model.count(key)) {
          ASSERT_EQ(result, PT_EXISTS);
        } else {
          ASSERT_EQ(result, PT_OK);
          model[key] = step;
        }
      } else {
        ASSERT_EQ(t.tree.Remove(nullptr, name.c_str()), PT_OK);
        model.erase(key);
      }
      ASSERT_EQ(t.tree.CountEntries(t.root), static_cast<int>(model.size()));
      if (step % 16 == 0 || step > 2900) {
        ASSERT_EQ(CheckFolder(t.root), static_cast<int>(model.size()));
        for (const auto& [k, v] : model) {
          PageEntry* entry = nullptr;
          ASSERT_EQ(t.tree.Find(nullptr, k.c_str(), &entry), PT_FOUND) << step;
          ASSERT_EQ(*static_cast<int*>(entry->data), v);
        }
      }
    }
  }
}

TEST(PageTree, EnumerationFollowsBucketsThenPostOrderThenInsertion) {
  // Worked out by hand with 2 buckets: m, c, a[, a{ and q land in bucket 1
  // (used first), x, b and d in bucket 0. Bucket 1's tree: m at the top, c
  // below it, a[ above it holding a[ and a{, q below a[. Bucket 0's: x, b
  // below it, d above b.
  Tree t(2);
  for (const char16_t* n : {u"m", u"c", u"x", u"a[", u"b", u"a{", u"q", u"d"})
    ASSERT_EQ(t.tree.Insert(nullptr, n, nullptr, 0, 0), PT_OK);
  std::vector<std::u16string> visited;
  g_visited = &visited;
  t.tree.EnumerateFolder(t.root, RecordVisit, nullptr);
  EXPECT_EQ(visited, (std::vector<std::u16string>{u"c", u"q", u"a[", u"a{", u"m", u"d", u"b", u"x"}));

  // Neither enumeration nor counting defaults to the root.
  visited.clear();
  t.tree.EnumerateFolder(nullptr, RecordVisit, nullptr);
  EXPECT_TRUE(visited.empty());
  EXPECT_EQ(t.tree.CountEntries(nullptr), 0);
  EXPECT_EQ(t.tree.CountEntries(t.root), 8);
}

TEST(PageTree, TheReleaseCallbackSeesEveryReleaseAndMayKeepAFolder) {
  std::vector<Released> released;
  g_released = &released;
  g_keepFolders = false;
  {
    CPTree tree;
    tree.SetReleaseCallback(RecordRelease);
    PageFolder* root = nullptr;
    ASSERT_EQ(tree.CreateFolder(nullptr, &root, u"ROOT", 10), PT_OK);
    int mine = 5;
    ASSERT_EQ(tree.Insert(root, u"pointer", &mine, 0, 12), PT_OK);  // the tree must never free it
    ASSERT_EQ(tree.Insert(root, u"copy", &mine, sizeof mine, 13), PT_OK);
    ASSERT_EQ(tree.Insert(root, u"none", nullptr, 0, 14), PT_OK);  // no data: no callback

    PageFolder* folder = nullptr;
    ASSERT_EQ(tree.CreateFolder(root, &folder, u"kept", 10), PT_OK);
    ASSERT_EQ(tree.Insert(folder, u"inner", &mine, sizeof mine, 15), PT_OK);
    ASSERT_EQ(tree.SetFolderData(folder, "abcd", 4, 77), PT_OK);
    PageFolder* plain = nullptr;
    ASSERT_EQ(tree.CreateFolder(root, &plain, u"plain", 10), PT_OK);
    ASSERT_EQ(tree.SetFolderData(plain, &mine, 0, 16), PT_OK);  // a pointer: never released

    EXPECT_EQ(tree.Remove(root, u"pointer"), PT_OK);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].size, 0);
    EXPECT_EQ(released[0].kind, 12u);
    EXPECT_EQ(mine, 5);

    g_keepFolders = true;
    EXPECT_EQ(tree.Remove(root, u"kept"), PT_OK);
    EXPECT_EQ(tree.Find(root, u"kept", nullptr), PT_FOUND);  // the callback kept it
    int size = 0;
    DWORD kind = 0;
    EXPECT_EQ(tree.GetFolderData(folder, &size, &kind), folder->data);
    EXPECT_EQ(kind, 77u);
    g_keepFolders = false;
    EXPECT_EQ(tree.Remove(root, u"none"), PT_OK);
    released.clear();
  }
  // Destroying the tree released what was left, the kept folder's data
  // included, and never the pointer stored with size 0.
  std::vector<DWORD> kinds;
  for (const auto& r : released) kinds.push_back(r.kind);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<DWORD>{13, 77}));
}

TEST(PageTree, SetFolderDataReleasesTheOldBlockOnly) {
  std::vector<Released> released;
  g_released = &released;
  g_keepFolders = false;
  CPTree tree;
  tree.SetReleaseCallback(RecordRelease);
  PageFolder* root = nullptr;
  ASSERT_EQ(tree.CreateFolder(nullptr, &root, u"ROOT", 10), PT_OK);
  ASSERT_EQ(tree.SetFolderData(root, "1234", 4, 20), PT_OK);
  ASSERT_EQ(tree.SetFolderData(root, "12345678", 8, 21), PT_OK);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].kind, 20u);
  static char block[4];
  ASSERT_EQ(tree.SetFolderData(root, block, 0, 22), PT_OK);
  EXPECT_EQ(released.size(), 2u);
  EXPECT_EQ(tree.GetFolderData(root, nullptr, nullptr), block);
  tree.Clear();
  EXPECT_EQ(released.size(), 2u);  // size 0: never reaches the callback
  EXPECT_EQ(tree.SetFolderData(nullptr, "x", 1, 1), PT_NOFOLDER);
}

TEST(PageTree, ResolvePathWalksFoldersOnly) {
  Tree t;
  PageFolder *a = nullptr, *dotted = nullptr, *longFolder = nullptr;
  ASSERT_EQ(t.tree.CreateFolder(t.root, &a, u"a", 10), PT_OK);
  ASSERT_EQ(t.tree.CreateFolder(a, &dotted, u".x", 10), PT_OK);
  const std::u16string longName(300, u'n');
  ASSERT_EQ(t.tree.CreateFolder(a, &longFolder, longName.c_str(), 10), PT_OK);
  ASSERT_EQ(t.tree.Insert(a, u"value", "v", 2, 1), PT_OK);

  const struct {
    std::u16string path;
    PageFolder* start;
    PageFolder* expected;
  } cases[] = {
      {u"/", nullptr, t.root},
      {u"", nullptr, t.root},
      {u"..", nullptr, nullptr},
      {u"a", nullptr, a},
      {u"A/.X", nullptr, dotted},
      {u"//a//./.x/", nullptr, dotted},
      {u"..", dotted, a},
      {u"../..", dotted, t.root},
      {u"/a", dotted, a},
      {u"a/value", nullptr, nullptr},  // not a folder
      {u"a/...", nullptr, nullptr},    // a name like any other
      {u"a/" + longName, nullptr, longFolder},
      {u"a/" + longName + u"n", nullptr, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(t.tree.ResolvePath(c.path.c_str(), c.start), c.expected) << "path of " << c.path.size() << " characters";
  CPTree empty;
  EXPECT_EQ(empty.ResolvePath(u"/", nullptr), nullptr);
}

TEST(PageTree, AHolderDeletesItsTree) {
  PageTreeHolder holder;
  holder.tree = new CPTree;
  ASSERT_EQ(holder.tree->CreateFolder(nullptr, &holder.root, u"ROOT", 10), PT_OK);
  ASSERT_EQ(holder.tree->Insert(holder.root, u"x", "abc", 4, 9), PT_OK);
  holder.Reset();
  EXPECT_EQ(holder.tree, nullptr);
}
