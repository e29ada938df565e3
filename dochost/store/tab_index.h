// CTabIndex: named groups of windows in tab order, and the key
// combinations that move forward and backward along the current group.
// A group's windows run in ascending order (among equal orders the newest
// first) round a ring; moving starts from the group's first window when
// none is current.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/windef.h"
#include "dochost/store/ring_list.h"
#include "dochost/store/type_list.h"
#include "dochost/store/win_util.h"

namespace folio::dochost {

struct _tab_index_order_info {
  HWND key = nullptr;
  LONG order = 0;
};

struct _tab_index_group_info {
  std::u16string name;
  HWND owner = nullptr;
  ULONGLONG hash = 0;
  CDLinkedRingList<_tab_index_order_info>::Node* current = nullptr;
  // Shared by the copies the group list makes; the group's own.
  std::shared_ptr<CDLinkedRingList<_tab_index_order_info>> orders;
};

class CTabIndex {
 public:
  using Group = _tab_index_group_info;
  using OrderNode = CDLinkedRingList<_tab_index_order_info>::Node;

  int AddGroup(std::u16string_view name, HWND owner);
  int RemoveGroup(std::u16string_view name);
  int SelectGroup(std::u16string_view name);
  int SelectGroupByOwner(HWND owner);
  // The current group's name (null when there is none).
  const std::u16string* CurrentGroupName() const;
  int AddOrder(std::u16string_view group, LONG order, HWND key);
  int RemoveOrder(std::u16string_view group, HWND key);
  int SetCurrentOrder(HWND key);
  // direction 1: forward; anything else: backward. Null when there is no
  // current group or it is empty.
  HWND NextOrder(int direction);
  void Clear();
  // which 1: the forward keys; otherwise the backward keys.
  int SetTabKeys(std::u16string_view text, int which);
  int ForwardKeysDown() const { return KeysDown(m_forward); }
  int BackwardKeysDown() const { return KeysDown(m_backward); }

  int GroupCount() const { return m_groups.Count(); }
  int OwnedGroups() const { return m_ownedGroups; }
  // The keys of the current group's ring, from its head.
  std::vector<HWND> Orders(std::u16string_view group);

 private:
  using Keys = KeyCombination;
  CTypeListRef<Group>::Node* Find(std::u16string_view name) const;
  static OrderNode* FindKey(Group& group, HWND key);
  static int KeysDown(const Keys& keys);

  CTypeListRef<Group> m_groups;
  CTypeListRef<Group>::Node* m_current = nullptr;
  int m_ownedGroups = 0;
  Keys m_forward;
  Keys m_backward;
};

}  // namespace folio::dochost
