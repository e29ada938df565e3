// CKeyMap: which keys are down, in the order they went down (the pressed-key
// tracker), and CUserKeyMap: key combinations with what they trigger.
#pragma once

#include <string>

#include "core/bstr.h"
#include "core/types.h"
#include "dochost/store/type_list.h"
#include "dochost/store/win_util.h"

namespace folio::dochost {

class CKeyMap {
 public:
  CKeyMap();
  // `down` 1: the key went down; anything else: up. The generic Shift,
  // Control and Alt are taken for their left or right key by the key state;
  // the input-method keys are passed over (0). Up answers 1 when the key
  // was in the list.
  int KeyEvent(UINT vk, int down);
  // The codes of the keys still down, in the order they went down, then a
  // zero byte; a key found released meanwhile leaves the list.
  const BYTE* CurrentKeys();
  int Count() const { return m_count; }

 private:
  struct Key {
    BYTE vk = 0;
    bool pressed = false;
    Key* prev = nullptr;
    Key* next = nullptr;
  };
  bool Release(Key& key);

  Key m_keys[256];
  Key* m_first = nullptr;
  Key* m_last = nullptr;
  int m_count = 0;
  BYTE m_current[257] = {};
};

struct _user_keymap_info {
  BYTE codes[kMaxKeys + 1] = {};  // zero-padded
  int count = 0;
  // The caller's payload: two values (AddKeyMap), or a value, the flag 1
  // and a text (AddKeyMap2).
  LONG_PTR value1 = 0;
  LONG_PTR value2 = 0;
  int hasText = 0;
  std::u16string text;
};

class CUserKeyMap {
 public:
  using Node = CTypeListRef<_user_keymap_info>::Node;
  // Called for each map as it leaves the list (removed, cleared, or with
  // the list), so that what its payload holds can be let go.
  using ReleaseCallback = void (*)(_user_keymap_info& map);

  CUserKeyMap() = default;
  ~CUserKeyMap() { ClearKeyMaps(); }
  CUserKeyMap(const CUserKeyMap&) = delete;
  CUserKeyMap& operator=(const CUserKeyMap&) = delete;
  void SetReleaseCallback(ReleaseCallback release) { m_release = release; }

  int AddKeyMap(std::u16string_view keys, LONG_PTR value1, LONG_PTR value2);
  int AddKeyMap2(std::u16string_view keys, std::u16string_view text, LONG_PTR value);
  int RemoveKeyMap(std::u16string_view keys);
  void ClearKeyMaps();
  // The map of that combination (same count, same first codes), or null.
  _user_keymap_info* FindKeyMap(const BYTE* codes, int count);
  Node* FirstKeyMap() const { return m_maps.First(nullptr); }
  int Count() const { return m_maps.Count(); }

 private:
  Node* Find(const BYTE* codes, int count);
  int Add(std::u16string_view keys, _user_keymap_info record);

  CTypeListRef<_user_keymap_info> m_maps;
  ReleaseCallback m_release = nullptr;
};

}  // namespace folio::dochost
