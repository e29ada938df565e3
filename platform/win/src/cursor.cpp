// Cursor and icon objects.
#include "win/cursor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/hresult.h"
#include "cursor_internal.h"
#include "resources_internal.h"
#include "win/metrics.h"
#include "win/paint.h"

namespace folio::win::detail {

namespace {

struct CursorObject {
  CursorImage image;
  bool shared = false;
};

struct Cursors {
  std::mutex lock;
  std::unordered_map<HICON, std::shared_ptr<CursorObject>> objects;
  std::map<std::tuple<HMODULE, std::uintptr_t, bool>, HICON> sharedByResource;  // (module, id, icon)
  std::uintptr_t next = 0x30000;
  HCURSOR current = nullptr;
  int showCount = 0;
};

Cursors& C() {
  static auto* cursors = new Cursors;
  return *cursors;
}

HICON AddLocked(Cursors& c, std::shared_ptr<CursorObject> object) {
  HICON handle = reinterpret_cast<HICON>(c.next);
  c.next += 4;
  c.objects.emplace(handle, std::move(object));
  return handle;
}

bool IsSystemId(std::uintptr_t id, bool icon) {
  if (icon) return id >= 32512 && id <= 32518;
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651 && id != 32647);
}

WORD Word(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}
DWORD Dword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

// Width and height of the image a DIB (BITMAPINFOHEADER first) describes;
// the header's height counts the mask too.
bool DibSize(std::span<const BYTE> dib, SIZE* size) {
  if (dib.size() < 40 || Dword(dib.data()) < 40) return false;
  LONG width, height;
  std::memcpy(&width, dib.data() + 4, 4);
  std::memcpy(&height, dib.data() + 8, 4);
  if (width <= 0 || height == 0) return false;
  *size = {width, std::abs(height) / 2};
  return true;
}

}  // namespace

HICON MakeCursorObject(bool icon, POINT hotspot, std::span<const BYTE> dib, bool shared) {
  auto object = std::make_shared<CursorObject>();
  object->image.icon = icon;
  object->image.hotspot = hotspot;
  if (!DibSize(dib, &object->image.size)) {
    // A PNG image (newer icon files) keeps its bytes; its size is the PNG's.
    if (dib.size() >= 24 && dib[0] == 0x89 && dib[1] == 'P' && dib[2] == 'N' && dib[3] == 'G') {
      auto be = [&](size_t at) {
        return static_cast<LONG>((dib[at] << 24) | (dib[at + 1] << 16) | (dib[at + 2] << 8) | dib[at + 3]);
      };
      object->image.size = {be(16), be(20)};
    } else {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
  }
  if (icon) object->image.hotspot = {object->image.size.cx / 2, object->image.size.cy / 2};
  object->image.dib.assign(dib.begin(), dib.end());
  object->shared = shared;
  auto& c = C();
  std::lock_guard guard(c.lock);
  return AddLocked(c, std::move(object));
}

int BestImage(std::span<const BYTE> directory, bool icon, int cx, int cy) {
  // NEWHEADER, then 14-byte entries: width, height (cursors: words, height
  // doubled), planes, bit count, bytes, id.
  if (directory.size() < 6) return 0;
  WORD count = Word(directory.data() + 4);
  if (directory.size() < 6 + count * 14u) return 0;
  if (cx <= 0) cx = GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
  if (cy <= 0) cy = GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
  int best = 0;
  long bestScore = 0;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* e = directory.data() + 6 + i * 14;
    int w, h;
    if (icon) {
      w = e[0] ? e[0] : 256;
      h = e[1] ? e[1] : 256;
    } else {
      w = Word(e);
      h = Word(e + 2) / 2;
    }
    int bits = Word(e + 6);
    // Closest size first, then the most colours.
    long score = (std::abs(w - cx) + std::abs(h - cy)) * 1000L - bits;
    if (!best || score < bestScore) {
      best = Word(e + 12);
      bestScore = score;
    }
  }
  return best;
}

HICON LoadFromResources(HINSTANCE module, LPCWSTR name, bool icon, int cx, int cy, UINT flags) {
  const bool shared = (flags & LR_SHARED) || (cx == 0 && cy == 0);
  auto key = std::make_tuple(module, reinterpret_cast<std::uintptr_t>(name), icon);
  const bool cacheable = IS_INTRESOURCE(name);
  if (shared && cacheable) {
    auto& c = C();
    std::lock_guard guard(c.lock);
    auto it = c.sharedByResource.find(key);
    if (it != c.sharedByResource.end() && c.objects.count(it->second)) return it->second;
  }
  auto group = ResourceBytes(module, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
  if (!group) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  int id = BestImage(*group, icon, cx, cy);
  auto image = id ? ResourceBytes(module, MAKEINTRESOURCEW(id), icon ? RT_ICON : RT_CURSOR) : std::nullopt;
  if (!image || (!icon && image->size() < 4)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  POINT hotspot{};
  std::span<const BYTE> dib = *image;
  if (!icon) {
    hotspot = {static_cast<LONG>(Word(dib.data())), static_cast<LONG>(Word(dib.data() + 2))};
    dib = dib.subspan(4);
  }
  HICON handle = MakeCursorObject(icon, hotspot, dib, shared);
  if (handle && shared && cacheable) {
    auto& c = C();
    std::lock_guard guard(c.lock);
    c.sharedByResource[key] = handle;
  }
  return handle;
}

HICON SystemCursorOrIcon(std::uintptr_t id, bool icon) {
  if (!IsSystemId(id, icon)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto& c = C();
  std::lock_guard guard(c.lock);
  auto key = std::make_tuple(HMODULE{nullptr}, id, icon);
  auto it = c.sharedByResource.find(key);
  if (it != c.sharedByResource.end()) return it->second;
  auto object = std::make_shared<CursorObject>();
  object->image.icon = icon;
  object->image.systemId = static_cast<int>(id);
  object->image.size = icon ? SIZE{32, 32} : SIZE{32, 32};
  object->shared = true;
  HICON handle = AddLocked(c, std::move(object));
  c.sharedByResource[key] = handle;
  return handle;
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (!lpCursorName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!hInstance) {
    if (IS_INTRESOURCE(lpCursorName)) return SystemCursorOrIcon(reinterpret_cast<std::uintptr_t>(lpCursorName), false);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadFromResources(hInstance, lpCursorName, false, 0, 0, LR_SHARED);
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (!lpIconName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!hInstance) {
    if (IS_INTRESOURCE(lpIconName)) return SystemCursorOrIcon(reinterpret_cast<std::uintptr_t>(lpIconName), true);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadFromResources(hInstance, lpIconName, true, 0, 0, LR_SHARED);
}

HCURSOR SetCursor(HCURSOR hCursor) {
  auto& c = C();
  std::lock_guard guard(c.lock);
  HCURSOR old = c.current;
  if (!hCursor || c.objects.count(hCursor)) c.current = hCursor;
  return old;
}

HCURSOR GetCursor() {
  auto& c = C();
  std::lock_guard guard(c.lock);
  return c.current;
}

int ShowCursor(BOOL bShow) {
  auto& c = C();
  std::lock_guard guard(c.lock);
  c.showCount += bShow ? 1 : -1;
  return c.showCount;
}

HICON CopyIcon(HICON hIcon) {
  auto& c = C();
  std::unique_lock guard(c.lock);
  auto it = c.objects.find(hIcon);
  if (it == c.objects.end()) {
    guard.unlock();
    if (auto bridge = folio::win::GetGdiBridge())
      if (HICON copy = bridge->CopyDrawingIcon(hIcon)) return copy;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto copy = std::make_shared<CursorObject>(*it->second);
  copy->shared = false;
  return AddLocked(c, std::move(copy));
}

BOOL DestroyIcon(HICON hIcon) {
  auto& c = C();
  std::unique_lock guard(c.lock);
  auto it = c.objects.find(hIcon);
  if (it == c.objects.end()) {
    guard.unlock();
    if (auto bridge = folio::win::GetGdiBridge(); bridge && bridge->DestroyDrawingIcon(hIcon)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second->shared) return TRUE;
  if (c.current == hIcon) c.current = nullptr;
  c.objects.erase(it);
  return TRUE;
}

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD, int, int, UINT Flags) {
  if (!presbits || dwResSize < (fIcon ? 40u : 44u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::span<const BYTE> bytes(presbits, dwResSize);
  POINT hotspot{};
  if (!fIcon) {
    hotspot = {static_cast<LONG>(Word(presbits)), static_cast<LONG>(Word(presbits + 2))};
    bytes = bytes.subspan(4);
  }
  return MakeCursorObject(fIcon, hotspot, bytes, Flags & LR_SHARED);
}

HICON CreateIconFromResource(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer) {
  return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTCOLOR);
}

int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT) {
  if (!presbits) return 0;
  // The directory's own size follows from its count.
  WORD count = Word(presbits + 4);
  return BestImage(std::span<const BYTE>(presbits, 6 + count * 14u), fIcon, cxDesired, cyDesired);
}

namespace folio::win {

bool GetCursorImage(HICON icon, CursorImage* image) {
  auto& c = C();
  std::lock_guard guard(c.lock);
  auto it = c.objects.find(icon);
  if (it == c.objects.end() || !image) return false;
  *image = it->second->image;
  return true;
}

}  // namespace folio::win
