// Accelerator tables.
#include "win/accel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/hresult.h"
#include "resources_internal.h"
#include "win/input.h"
#include "win/send.h"
#include "win/window.h"

namespace {

struct Tables {
  std::mutex lock;
  std::map<HACCEL, std::vector<ACCEL>> tables;
  std::map<std::pair<HINSTANCE, std::uintptr_t>, HACCEL> loaded;  // one handle per resource
  std::uintptr_t next = 0x60000;
};

Tables& T() {
  static auto* tables = new Tables;
  return *tables;
}

HACCEL Add(std::vector<ACCEL> entries) {
  std::lock_guard guard(T().lock);
  HACCEL h = reinterpret_cast<HACCEL>(T().next);
  T().next += 4;
  T().tables.emplace(h, std::move(entries));
  return h;
}

}  // namespace

HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
  const bool byId = reinterpret_cast<std::uintptr_t>(lpTableName) >> 16 == 0;
  auto key = std::make_pair(hInstance, reinterpret_cast<std::uintptr_t>(lpTableName));
  if (byId) {
    std::lock_guard guard(T().lock);
    if (auto it = T().loaded.find(key); it != T().loaded.end()) return it->second;
  }
  auto bytes = folio::win::detail::ResourceBytes(hInstance, lpTableName, MAKEINTRESOURCEW(9));
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Eight bytes an entry (flags, key, command, padding); the last flagged 0x80.
  std::vector<ACCEL> entries;
  for (size_t at = 0; at + 8 <= bytes->size(); at += 8) {
    WORD flags, k, cmd;
    std::memcpy(&flags, bytes->data() + at, 2);
    std::memcpy(&k, bytes->data() + at + 2, 2);
    std::memcpy(&cmd, bytes->data() + at + 4, 2);
    entries.push_back({static_cast<BYTE>(flags & 0x7F), k, cmd});
    if (flags & 0x80) break;
  }
  HACCEL h = Add(std::move(entries));
  if (byId) {
    std::lock_guard guard(T().lock);
    T().loaded[key] = h;
  }
  return h;
}

HACCEL CreateAcceleratorTableW(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Add(std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  std::lock_guard guard(T().lock);
  for (auto& [key, h] : T().loaded)
    if (h == hAccel) return TRUE;  // a table loaded from resources stays
  return T().tables.erase(hAccel) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  std::lock_guard guard(T().lock);
  auto it = T().tables.find(hAccelSrc);
  if (it == T().tables.end()) return 0;
  int count = static_cast<int>(it->second.size());
  if (!lpAccelDst) return count;
  int n = std::min(count, cAccelEntries);
  std::copy(it->second.begin(), it->second.begin() + n, lpAccelDst);
  return n;
}

int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  if (!lpMsg || !hWnd) return 0;
  const UINT m = lpMsg->message;
  const bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard guard(T().lock);
    auto it = T().tables.find(hAccTable);
    if (it == T().tables.end()) return 0;
    entries = it->second;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool alt = (lpMsg->lParam & (1L << 29)) != 0;
  for (const ACCEL& a : entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!key || a.key != (lpMsg->wParam & 0xFFFF)) continue;
      if (static_cast<bool>(a.fVirt & FSHIFT) != shift || static_cast<bool>(a.fVirt & FCONTROL) != ctrl ||
          static_cast<bool>(a.fVirt & FALT) != alt)
        continue;
    } else {
      if (!chr || a.key != (lpMsg->wParam & 0xFFFF)) continue;
      if ((a.fVirt & FALT) && !alt) continue;
    }
    SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
