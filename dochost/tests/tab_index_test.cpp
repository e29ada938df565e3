// The containers behind tab order and key maps: the typed list and the ring
// list, the tab index's groups and rings, the pressed-key tracker and the
// key-map list, with the key state set as the window layer sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dochost/store/key_map.h"
#include "dochost/store/ring_list.h"
#include "dochost/store/tab_index.h"
#include "dochost/store/type_list.h"
#include "win/input.h"

namespace folio::dochost {
namespace {

HWND W(std::intptr_t n) { return reinterpret_cast<HWND>(n); }

template <class List>
std::vector<int> Values(List& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetAt(i)->data);
  return out;
}

// Keys down as the thread's messages have seen them.
void SetDown(std::initializer_list<BYTE> keys) {
  BYTE state[256] = {};
  for (BYTE k : keys) state[k] = 0x80;
  SetKeyboardState(state);
}

TEST(TypeList, InsertsBeforeAndAfterAndRemovesTheTailWhenNoNodeIsGiven) {
  CTypeListRef<int> list(0);
  auto* one = list.Insert(1);
  list.Insert(0, one, 1);         // before the head: the new head
  auto* three = list.Insert(3);   // appended
  list.Insert(2, one, 0);         // after 1
  list.Insert(4, three, 0);       // after the tail: the new tail
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.Head()->data, 0);
  EXPECT_EQ(list.Tail()->data, 4);
  EXPECT_EQ(list.GetAt(5), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(*list.GetDataAt(2), 2);

  EXPECT_EQ(list.Remove(nullptr), 1);  // the tail
  EXPECT_EQ(list.RemoveAt(0), 1);
  EXPECT_EQ(list.RemoveAt(7), 0);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  bool end = false;
  auto* node = list.First(&end);
  EXPECT_FALSE(end);
  node = list.Next(node, &end);
  EXPECT_FALSE(end);
  node = list.Next(node, &end);
  EXPECT_FALSE(end);
  EXPECT_EQ(node->data, 3);
  EXPECT_EQ(list.Next(node, &end), nullptr);
  EXPECT_TRUE(end);
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Remove(nullptr), 1);  // an empty list: nothing to do
}

TEST(RingList, KeepsItsHeadAndRingThroughInsertsAndRemovals) {
  CDLinkedRingList<int> ring;
  EXPECT_EQ(ring.Remove(nullptr), 0);
  auto* a = ring.Insert(1);
  EXPECT_EQ(a->next, a);
  EXPECT_EQ(a->prev, a);
  ring.Insert(3);                    // after the last: in front of the head
  ring.Insert(0, a, 1);              // in front of the head: the new head
  ring.InsertAt(2, 2, 1);            // in front of index 2 (3)
  ring.InsertAt(ring.Count(), 4, 1); // an index of Count appends
  EXPECT_EQ(Values(ring), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ring.Head()->prev->data, 4);
  EXPECT_EQ(ring.GetAt(-1), nullptr);
  EXPECT_EQ(ring.GetAt(5), nullptr);
  bool end = false;
  EXPECT_EQ(ring.Next(ring.GetAt(4), &end)->data, 0);
  EXPECT_TRUE(end);

  EXPECT_EQ(ring.Remove(nullptr), 1);     // the last
  EXPECT_EQ(ring.Remove(ring.Head()), 1); // the head: the next one leads
  EXPECT_EQ(Values(ring), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ring.Head()->data, 1);
  ring.RemoveAll();
  EXPECT_EQ(ring.Head(), nullptr);
}

TEST(TabIndex, GroupsRunInOrderNewestFirstAmongEqualsAndMoveRoundTheRing) {
  CTabIndex tabs;
  ASSERT_EQ(tabs.AddGroup(u"Main", W(0x10)), 1);
  EXPECT_EQ(tabs.AddGroup(u"main", nullptr), 0);  // the same name, case aside
  EXPECT_EQ(tabs.AddGroup(u"", nullptr), 0);
  EXPECT_EQ(tabs.OwnedGroups(), 1);
  EXPECT_EQ(tabs.AddOrder(u"Main", 5, W(1)), 1);  // A
  EXPECT_EQ(tabs.AddOrder(u"Main", 3, W(2)), 1);  // B
  EXPECT_EQ(tabs.AddOrder(u"MAIN", 5, W(3)), 1);  // C
  EXPECT_EQ(tabs.AddOrder(u"Other", 1, W(4)), 0);
  EXPECT_EQ(tabs.Orders(u"Main"), (std::vector<HWND>{W(2), W(3), W(1)}));

  // No current group yet.
  EXPECT_EQ(tabs.NextOrder(1), nullptr);
  ASSERT_EQ(tabs.SelectGroupByOwner(W(0x10)), 1);
  EXPECT_EQ(*tabs.CurrentGroupName(), u"Main");
  EXPECT_EQ(tabs.SelectGroupByOwner(nullptr), 0);
  // Without a current entry the first becomes current, then one step.
  EXPECT_EQ(tabs.NextOrder(1), W(3));
  EXPECT_EQ(tabs.NextOrder(0), W(2));
  EXPECT_EQ(tabs.NextOrder(0), W(1));
  // The current entry removed: the next move starts from the first again.
  EXPECT_EQ(tabs.RemoveOrder(u"Main", W(1)), 1);
  EXPECT_EQ(tabs.RemoveOrder(u"Main", W(1)), 0);
  EXPECT_EQ(tabs.NextOrder(1), W(3));
  EXPECT_EQ(tabs.SetCurrentOrder(W(2)), 1);
  EXPECT_EQ(tabs.SetCurrentOrder(W(9)), 0);
  EXPECT_EQ(tabs.NextOrder(1), W(3));
  // Added again, a window moves to its new place.
  EXPECT_EQ(tabs.AddOrder(u"Main", 1, W(3)), 1);
  EXPECT_EQ(tabs.Orders(u"Main"), (std::vector<HWND>{W(3), W(2)}));

  EXPECT_EQ(tabs.RemoveGroup(u"main"), 1);
  EXPECT_EQ(tabs.CurrentGroupName(), nullptr);
  EXPECT_EQ(tabs.OwnedGroups(), 0);
  EXPECT_EQ(tabs.RemoveGroup(u"Main"), 0);
  tabs.AddGroup(u"One", nullptr);
  tabs.AddGroup(u"Two", W(5));
  tabs.Clear();
  EXPECT_EQ(tabs.GroupCount(), 0);
  EXPECT_EQ(tabs.OwnedGroups(), 0);
}

TEST(TabIndex, TabKeysAreDownOnlyWhenEveryKeyOfTheirCombinationIs) {
  CTabIndex tabs;
  EXPECT_EQ(tabs.ForwardKeysDown(), 0);  // no combination yet
  EXPECT_EQ(tabs.SetTabKeys(u"TAB", 1), 1);
  EXPECT_EQ(tabs.SetTabKeys(u"LSHIFT + TAB", 0), 1);
  EXPECT_EQ(tabs.SetTabKeys(u"NOSUCHKEY", 1), 0);  // refused, the old one stays
  SetDown({VK_TAB});
  EXPECT_EQ(tabs.ForwardKeysDown(), 1);
  EXPECT_EQ(tabs.BackwardKeysDown(), 0);
  SetDown({VK_TAB, VK_LSHIFT});
  EXPECT_EQ(tabs.BackwardKeysDown(), 1);
  SetDown({});
  EXPECT_EQ(tabs.ForwardKeysDown(), 0);
}

TEST(KeyMap, ModifiersAreResolvedToTheirSideAndReleasedOnesDropped) {
  CKeyMap keys;
  struct Case {
    UINT vk;
    std::initializer_list<BYTE> down;
    BYTE recorded;
  };
  for (const Case& c : {Case{VK_CONTROL, {VK_LCONTROL}, VK_LCONTROL}, Case{VK_CONTROL, {}, VK_RCONTROL},
                        Case{VK_SHIFT, {VK_LSHIFT}, VK_LSHIFT}, Case{VK_SHIFT, {}, VK_RSHIFT},
                        Case{VK_MENU, {VK_LMENU}, VK_LMENU}, Case{VK_MENU, {}, VK_RMENU},
                        Case{0x100 | VK_F5, {}, VK_F5}}) {
    CKeyMap one;
    SetDown(c.down);
    EXPECT_EQ(one.KeyEvent(c.vk, 1), 1) << c.vk;
    SetDown({c.recorded});
    EXPECT_EQ(std::vector<BYTE>(one.CurrentKeys(), one.CurrentKeys() + 1), std::vector<BYTE>{c.recorded}) << c.vk;
  }
  // The input method's keys are passed over.
  for (UINT ime : {0x15u, 0x17u, 0x18u, 0x19u}) EXPECT_EQ(keys.KeyEvent(ime, 1), 0) << ime;

  // In the order they went down; a key down again keeps its place.
  SetDown({VK_LCONTROL});
  keys.KeyEvent(VK_CONTROL, 1);
  keys.KeyEvent('A', 1);
  keys.KeyEvent(VK_F5, 1);
  keys.KeyEvent('A', 1);
  EXPECT_EQ(keys.Count(), 3);
  EXPECT_EQ(keys.KeyEvent('B', 0), 0);  // never down
  EXPECT_EQ(keys.KeyEvent(VK_F5, 0), 1);
  // The control key went up without its event reaching the tracker.
  SetDown({'A'});
  EXPECT_STREQ(reinterpret_cast<const char*>(keys.CurrentKeys()), "A");
  EXPECT_EQ(keys.Count(), 1);
}

TEST(UserKeyMap, CombinationsAreKeptOnceAndFoundByTheirCodes) {
  CUserKeyMap maps;
  EXPECT_EQ(maps.AddKeyMap(u"LCONTROL+F5", 11, 12), 1);
  EXPECT_EQ(maps.AddKeyMap(u"lcontrol + f5", 1, 2), 0);  // the same combination
  EXPECT_EQ(maps.AddKeyMap(u"F5+LCONTROL", 3, 4), 1);    // another order is another combination
  EXPECT_EQ(maps.AddKeyMap(u"", 1, 2), 0);
  EXPECT_EQ(maps.AddKeyMap(u"NOSUCHKEY", 1, 2), 0);
  EXPECT_EQ(maps.AddKeyMap2(u"A+B+C+D+E", u"Save()", 7), 1);
  EXPECT_EQ(maps.AddKeyMap2(u"A+B+C+D+E+F", u"x", 7), 0);  // more than five keys

  const BYTE controlF5[] = {VK_LCONTROL, VK_F5};
  _user_keymap_info* found = maps.FindKeyMap(controlF5, 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->value1, 11);
  EXPECT_EQ(found->value2, 12);
  EXPECT_EQ(found->hasText, 0);
  EXPECT_EQ(maps.FindKeyMap(controlF5, 1), nullptr);  // the count counts too
  const BYTE five[] = {'A', 'B', 'C', 'D', 'E'};
  found = maps.FindKeyMap(five, 5);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->hasText, 1);
  EXPECT_EQ(found->text, u"Save()");
  EXPECT_EQ(found->value1, 7);

  EXPECT_EQ(maps.RemoveKeyMap(u"LCONTROL+F5"), 1);
  EXPECT_EQ(maps.RemoveKeyMap(u"LCONTROL+F5"), 0);
  EXPECT_EQ(maps.Count(), 2);
  maps.ClearKeyMaps();
  EXPECT_EQ(maps.FirstKeyMap(), nullptr);
}

}  // namespace
}  // namespace folio::dochost
