#include "common/browser_window.h"

#include "com/registry.h"
#include "win/input.h"
#include "win/window.h"

namespace folio::common {

bool ReadBrowserVersionText(std::u16string* text) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // At most 256 bytes of the value, whatever its type.
  WCHAR buffer[128 + 1] = {};
  DWORD size = 256;
  const LSTATUS read = RegQueryValueExW(key, kBrowserVersionValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                                        &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return false;
  if (text) *text = buffer;
  return true;
}

LONG GetIEMajorVersion() {
  std::u16string text;
  if (!ReadBrowserVersionText(&text)) return -1;
  LONG version = 0;
  for (const WCHAR* c = text.c_str(); *c >= u'0' && *c <= u'9' && version < 100000000; ++c)
    version = version * 10 + (*c - u'0');
  return version;
}

HWND GetBrowserServerWindow() {
  const LONG version = GetIEMajorVersion();
  if (version >= 2 && version <= 7) return GetActiveWindow();
  HWND frame = FindWindowExW(nullptr, nullptr, u"IEFrame", nullptr);
  if (!frame) return nullptr;
  HWND view = FindWindowExW(frame, nullptr, u"Shell DocObject View", nullptr);
  if (!view) {
    HWND tabs = FindWindowExW(frame, nullptr, u"TabWindowClass", nullptr);
    if (!tabs) {
      HWND frameTab = FindWindowExW(frame, nullptr, u"Frame Tab", nullptr);
      if (frameTab) tabs = FindWindowExW(frameTab, nullptr, u"TabWindowClass", nullptr);
    }
    if (tabs) view = FindWindowExW(tabs, nullptr, u"Shell DocObject View", nullptr);
  }
  if (!view) return nullptr;
  return FindWindowExW(view, nullptr, u"Internet Explorer_Server", nullptr);
}

}  // namespace folio::common
