#include "dochost/store/key_map.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "win/input.h"

namespace folio::dochost {

namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

// The left or right key of a generic modifier, by the key state.
BYTE Sided(BYTE vk) {
  switch (vk) {
    case VK_SHIFT: return Down(VK_LSHIFT) ? VK_LSHIFT : VK_RSHIFT;
    case VK_CONTROL: return Down(VK_LCONTROL) ? VK_LCONTROL : VK_RCONTROL;
    case VK_MENU: return Down(VK_LMENU) ? VK_LMENU : VK_RMENU;
    default: return vk;
  }
}

// The input method's own keys (kana/hangul, junja, final, hanja/kanji).
bool InputMethodKey(BYTE vk) { return vk == 0x15 || vk == 0x17 || vk == 0x18 || vk == 0x19; }

}  // namespace

CKeyMap::CKeyMap() {
  for (int i = 0; i < 256; ++i) m_keys[i].vk = static_cast<BYTE>(i);
}

bool CKeyMap::Release(Key& key) {
  const bool listed = key.pressed;
  if (!listed) return false;
  key.pressed = false;
  if (key.prev) key.prev->next = key.next;
  else m_first = key.next;
  if (key.next) key.next->prev = key.prev;
  else m_last = key.prev;
  key.prev = key.next = nullptr;
  if (m_count > 0) --m_count;
  return true;
}

int CKeyMap::KeyEvent(UINT vk, int down) {
  const BYTE code = Sided(static_cast<BYTE>(vk & 0xFF));
  if (InputMethodKey(code)) return 0;
  Key& key = m_keys[code];
  if (down == 1) {
    if (key.pressed) return 1;
    key.pressed = true;
    key.prev = m_last;
    key.next = nullptr;
    if (m_last) m_last->next = &key;
    else m_first = &key;
    m_last = &key;
    ++m_count;
    return 1;
  }
  return Release(key) ? 1 : 0;
}

const BYTE* CKeyMap::CurrentKeys() {
  size_t n = 0;
  for (Key* key = m_first; key;) {
    Key* next = key->next;
    if (!Down(key->vk)) Release(*key);
    else m_current[n++] = key->vk;
    key = next;
  }
  m_current[n] = 0;
  return m_current;
}

CUserKeyMap::Node* CUserKeyMap::Find(const BYTE* codes, int count) {
  BYTE padded[kMaxKeys + 1] = {};
  std::memcpy(padded, codes, static_cast<size_t>(std::clamp(count, 0, kMaxKeys)));
  bool end = false;
  for (Node* node = m_maps.First(&end); node; node = m_maps.Next(node, &end))
    if (node->data.count == count && std::memcmp(node->data.codes, padded, sizeof padded) == 0) return node;
  return nullptr;
}

_user_keymap_info* CUserKeyMap::FindKeyMap(const BYTE* codes, int count) {
  if (!codes) return nullptr;
  Node* node = Find(codes, count);
  return node ? &node->data : nullptr;
}

int CUserKeyMap::Add(std::u16string_view keys, _user_keymap_info record) {
  const std::optional<KeyCombination> parsed = XWinUtil().ParseKeyNames(keys);
  if (!parsed) return 0;
  std::memcpy(record.codes, parsed->codes, sizeof parsed->codes);
  record.count = parsed->count;
  if (Find(record.codes, record.count)) return 0;
  return m_maps.Insert(record) ? 1 : 0;
}

int CUserKeyMap::AddKeyMap(std::u16string_view keys, LONG_PTR value1, LONG_PTR value2) {
  _user_keymap_info record;
  record.value1 = value1;
  record.value2 = value2;
  return Add(keys, std::move(record));
}

int CUserKeyMap::AddKeyMap2(std::u16string_view keys, std::u16string_view text, LONG_PTR value) {
  _user_keymap_info record;
  record.value1 = value;
  record.hasText = 1;
  record.text = std::u16string(text);
  return Add(keys, std::move(record));
}

int CUserKeyMap::RemoveKeyMap(std::u16string_view keys) {
  const std::optional<KeyCombination> parsed = XWinUtil().ParseKeyNames(keys);
  if (!parsed) return 0;
  Node* node = Find(parsed->codes, parsed->count);
  if (!node) return 0;
  if (m_release) m_release(node->data);
  m_maps.Remove(node);
  return 1;
}

void CUserKeyMap::ClearKeyMaps() {
  if (m_release) {
    bool end = false;
    for (Node* node = m_maps.First(&end); node; node = m_maps.Next(node, &end)) m_release(node->data);
  }
  m_maps.RemoveAll();
}

}  // namespace folio::dochost
