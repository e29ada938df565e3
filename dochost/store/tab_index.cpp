#include "dochost/store/tab_index.h"

#include <optional>

#include "core/wtext.h"
#include "dochost/store/page_tree.h"
#include "win/input.h"

namespace folio::dochost {

CTypeListRef<CTabIndex::Group>::Node* CTabIndex::Find(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  const std::u16string text(name);
  const ULONGLONG hash = CPTree::HashName(text.c_str());
  bool end = false;
  for (auto* node = m_groups.First(&end); node; node = m_groups.Next(node, &end))
    if (node->data.hash == hash && folio::core::WcsIEqualAscii(node->data.name, name)) return node;
  return nullptr;
}

CTabIndex::OrderNode* CTabIndex::FindKey(Group& group, HWND key) {
  bool end = false;
  OrderNode* node = group.orders->Head();
  for (int i = 0; node && i < group.orders->Count(); ++i, node = group.orders->Next(node, &end))
    if (node->data.key == key) return node;
  return nullptr;
}

int CTabIndex::AddGroup(std::u16string_view name, HWND owner) {
  if (name.empty() || Find(name)) return 0;
  Group group;
  group.name = std::u16string(name);
  group.owner = owner;
  group.hash = CPTree::HashName(group.name.c_str());
  group.orders = std::make_shared<CDLinkedRingList<_tab_index_order_info>>();
  if (!m_groups.Insert(group)) return 0;
  if (owner) ++m_ownedGroups;
  return 1;
}

int CTabIndex::RemoveGroup(std::u16string_view name) {
  auto* node = Find(name);
  if (!node) return 0;
  if (node->data.owner && m_ownedGroups > 0) --m_ownedGroups;
  if (node == m_current) m_current = nullptr;
  m_groups.Remove(node);
  return 1;
}

int CTabIndex::SelectGroup(std::u16string_view name) {
  auto* node = Find(name);
  if (!node) return 0;
  m_current = node;
  return 1;
}

int CTabIndex::SelectGroupByOwner(HWND owner) {
  if (!owner) return 0;
  bool end = false;
  for (auto* node = m_groups.First(&end); node; node = m_groups.Next(node, &end))
    if (node->data.owner == owner) {
      m_current = node;
      return 1;
    }
  return 0;
}

const std::u16string* CTabIndex::CurrentGroupName() const { return m_current ? &m_current->data.name : nullptr; }

int CTabIndex::AddOrder(std::u16string_view groupName, LONG order, HWND key) {
  auto* node = Find(groupName);
  if (!node) return 0;
  Group& group = node->data;
  // Added again, a window moves.
  if (OrderNode* existing = FindKey(group, key)) {
    if (group.current == existing) group.current = nullptr;
    group.orders->Remove(existing);
  }
  // In front of the first entry whose order is not smaller.
  OrderNode* before = nullptr;
  OrderNode* entryAt = group.orders->Head();
  for (int i = 0; entryAt && i < group.orders->Count(); ++i, entryAt = entryAt->next)
    if (entryAt->data.order >= order) {
      before = entryAt;
      break;
    }
  const _tab_index_order_info entry{key, order};
  return (before ? group.orders->Insert(entry, before, 1) : group.orders->Insert(entry)) ? 1 : 0;
}

int CTabIndex::RemoveOrder(std::u16string_view groupName, HWND key) {
  auto* node = Find(groupName);
  if (!node) return 0;
  OrderNode* entry = FindKey(node->data, key);
  if (!entry) return 0;
  if (node->data.current == entry) node->data.current = nullptr;
  node->data.orders->Remove(entry);
  return 1;
}

int CTabIndex::SetCurrentOrder(HWND key) {
  if (!m_current) return 0;
  OrderNode* entry = FindKey(m_current->data, key);
  if (!entry) return 0;
  m_current->data.current = entry;
  return 1;
}

HWND CTabIndex::NextOrder(int direction) {
  if (!m_current) return nullptr;
  Group& group = m_current->data;
  if (!group.current) group.current = group.orders->Head();
  if (!group.current) return nullptr;
  group.current = direction == 1 ? group.current->next : group.current->prev;
  return group.current->data.key;
}

void CTabIndex::Clear() {
  m_groups.RemoveAll();
  m_current = nullptr;
  m_ownedGroups = 0;
}

int CTabIndex::SetTabKeys(std::u16string_view text, int which) {
  const std::optional<KeyCombination> keys = XWinUtil().ParseKeyNames(text);
  if (!keys) return 0;
  (which == 1 ? m_forward : m_backward) = *keys;
  return 1;
}

int CTabIndex::KeysDown(const Keys& keys) {
  if (keys.count <= 0) return 0;
  for (int i = 0; i < keys.count; ++i)
    if (GetKeyState(keys.codes[i]) >= 0) return 0;
  return 1;
}

std::vector<HWND> CTabIndex::Orders(std::u16string_view groupName) {
  std::vector<HWND> keys;
  auto* node = Find(groupName);
  if (!node) return keys;
  OrderNode* entry = node->data.orders->Head();
  for (int i = 0; entry && i < node->data.orders->Count(); ++i, entry = entry->next) keys.push_back(entry->data.key);
  return keys;
}

}  // namespace folio::dochost
