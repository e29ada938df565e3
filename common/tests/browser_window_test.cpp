// The browser's major version from the registry value, and the window that
// shows the page, found in the browser's window tree.
#include <gtest/gtest.h>

#include "com/registry.h"
#include "common/browser_window.h"
#include "core/wtext.h"
#include "test_support.h"
#include "win/input.h"
#include "win/window.h"

namespace folio::common {
namespace {

void SetVersion(const char16_t* text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kBrowserKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (text)
    RegSetValueExW(key, kBrowserVersionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>((core::WcsLen(text) + 1) * sizeof(WCHAR)));
  else
    RegDeleteValueW(key, kBrowserVersionValue);
  RegCloseKey(key);
}

HWND Make(const char16_t* cls, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, u"", parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, parent, nullptr, nullptr,
                         nullptr);
}

TEST(BrowserWindow, TheVersionIsTheNumberTheRegistryValueBeginsWith) {
  com::testing::TempHome home;
  struct Case {
    const char16_t* value;
    LONG version;
  } cases[] = {{u"8.0.7601.17514", 8}, {u"9.", 9}, {u"11", 11}, {u"beta", 0}, {nullptr, -1}};
  for (const Case& c : cases) {
    SetVersion(c.value);
    EXPECT_EQ(GetIEMajorVersion(), c.version);
  }
}

TEST(BrowserWindow, TheServerWindowIsFoundUnderTheFrameOrItsTabs) {
  com::testing::TempHome home;
  com::testing::StaThread sta;
  SetVersion(u"8.0");
  EXPECT_EQ(GetBrowserServerWindow(), nullptr);
  HWND frame = Make(u"IEFrame", nullptr);
  HWND frameTab = Make(u"Frame Tab", frame);
  HWND tabs = Make(u"TabWindowClass", frameTab);
  HWND view = Make(u"Shell DocObject View", tabs);
  EXPECT_EQ(GetBrowserServerWindow(), nullptr);
  HWND server = Make(u"Internet Explorer_Server", view);
  EXPECT_EQ(GetBrowserServerWindow(), server);
  // A browser of version 7 answers its active window instead.
  SetVersion(u"7.0");
  EXPECT_EQ(GetBrowserServerWindow(), GetActiveWindow());
  DestroyWindow(frame);
}

}  // namespace
}  // namespace folio::common
