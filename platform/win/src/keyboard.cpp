// Key state as each thread has taken its input, virtual keys and scan codes,
// translation of keys to characters, and the message filters the standard
// loops offer each message before translating it.
#include <algorithm>
#include <atomic>

#include "keyboard_layout.h"
#include "user.h"
#include "win/input.h"
#include "win/send.h"

using namespace folio::win::detail;

SHORT GetKeyState(int nVirtKey) {
  auto lock = LockUser();
  ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread());
  if (!t || nVirtKey < 0 || nVirtKey > 255) return 0;
  BYTE k = t->keys[static_cast<size_t>(nVirtKey)];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vKey) {
  auto lock = LockUser();
  if (vKey < 0 || vKey > 255) return 0;
  return static_cast<SHORT>((U().asyncKeys[static_cast<size_t>(vKey)] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  auto lock = LockUser();
  const auto& keys = ThreadState(folio::win::detail::ThisThread()).keys;
  std::copy(keys.begin(), keys.end(), lpKeyState);
  return TRUE;
}

BOOL SetKeyboardState(LPBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  auto lock = LockUser();
  auto& keys = ThreadState(folio::win::detail::ThisThread()).keys;
  std::copy(lpKeyState, lpKeyState + 256, keys.begin());
  return TRUE;
}

UINT MapVirtualKeyW(UINT uCode, UINT uMapType) {
  switch (uMapType) {
    case MAPVK_VK_TO_VSC: return uCode < 256 ? ScanCodeOf(static_cast<BYTE>(uCode)) : 0;
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      BYTE vk = VirtualKeyOfScan(static_cast<WORD>(uCode & 0xFF));
      if (uMapType == MAPVK_VSC_TO_VK_EX) {
        if (vk == VK_SHIFT) vk = VK_LSHIFT;
        else if (vk == VK_CONTROL) vk = VK_LCONTROL;
        else if (vk == VK_MENU) vk = VK_LMENU;
      }
      return vk;
    }
    case MAPVK_VK_TO_CHAR: return uCode < 256 ? PlainCharacterOf(static_cast<BYTE>(uCode)) : 0;
    default: return 0;
  }
}

int ToUnicode(UINT wVirtKey, UINT, const BYTE* lpKeyState, LPWSTR pwszBuff, int cchBuff, UINT) {
  if (wVirtKey > 255) return 0;
  std::u16string chars = CharactersOf(static_cast<BYTE>(wVirtKey), lpKeyState);
  int n = std::min<int>(static_cast<int>(chars.size()), std::max(cchBuff, 0));
  for (int i = 0; i < n; ++i) pwszBuff[i] = chars[static_cast<size_t>(i)];
  return n;
}

SHORT VkKeyScanW(WCHAR ch) {
  BYTE keys[256] = {};
  // The main keys before the numeric keypad's: '-' is the minus key's,
  // and the keypad's only for a character no other key makes.
  for (bool keypad : {false, true})
    for (int shift = 0; shift < 2; ++shift) {
      keys[VK_SHIFT] = shift ? 0x80 : 0;
      for (int vk = 1; vk < 256; ++vk) {
        if (vk == VK_PACKET || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) != keypad) continue;
        const std::u16string chars = CharactersOf(static_cast<BYTE>(vk), keys);
        if (chars.size() == 1 && chars[0] == ch) return static_cast<SHORT>((shift << 8) | vk);
      }
    }
  return -1;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  const UINT m = lpMsg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  std::u16string chars;
  if (LOWORD(lpMsg->wParam) == VK_PACKET) {
    chars.assign(1, static_cast<char16_t>(HIWORD(lpMsg->wParam)));
  } else {
    BYTE keys[256];
    GetKeyboardState(keys);
    chars = CharactersOf(static_cast<BYTE>(lpMsg->wParam), keys);
  }
  UINT charMessage = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  for (char16_t ch : chars) PostMessageW(lpMsg->hwnd, charMessage, ch, lpMsg->lParam);
  return TRUE;
}

namespace folio::win {

int AddMessageFilter(MessageFilter filter) {
  static std::atomic<int> next{1};
  int token = next++;
  auto lock = LockUser();
  ThreadState(folio::win::detail::ThisThread()).filters.emplace_back(token, std::move(filter));
  return token;
}

void RemoveMessageFilter(int token) {
  auto lock = LockUser();
  if (ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread()))
    std::erase_if(t->filters, [&](const auto& f) { return f.first == token; });
}

bool PreTranslateMessage(MSG& msg) {
  std::vector<MessageFilter> filters;
  {
    auto lock = LockUser();
    if (ThreadInput* t = ThreadStateIfAny(folio::win::detail::ThisThread()))
      for (auto& f : t->filters) filters.push_back(f.second);
  }
  for (auto& filter : filters)
    if (filter(msg)) return true;
  TranslateMessage(&msg);
  return false;
}

}  // namespace folio::win
