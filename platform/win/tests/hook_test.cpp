// Thread hooks, subclassing and the values kept with windows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "com/apartment.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

Log g_hookLog;
HHOOK g_first = nullptr, g_second = nullptr;
bool g_eatKeys = false;

LRESULT CALLBACK KeyboardHook(int code, WPARAM vk, LPARAM flags) {
  g_hookLog.push_back(std::string(code == HC_ACTION ? "action " : "noremove ") + static_cast<char>(vk) +
                      ((flags & (1L << 31)) ? " up" : " down"));
  if (g_eatKeys && vk == 'E') return 1;
  return CallNextHookEx(g_first, code, vk, flags);
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removed, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (msg->message >= WM_USER && msg->message < WM_USER + 100) {
    g_hookLog.push_back("get " + MessageName(msg->message) + (removed == PM_REMOVE ? " removed" : " peeked"));
    if (msg->message == WM_USER + 1) msg->wParam = 99;  // hooks may change what is retrieved
  }
  return CallNextHookEx(nullptr, code, removed, lParam);
}

LRESULT CALLBACK CallWndProcOuter(int code, WPARAM sameThread, LPARAM lParam) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (cwp->message >= WM_USER && cwp->message < WM_USER + 100)
    g_hookLog.push_back("newer " + MessageName(cwp->message) + (sameThread ? " from here" : " from elsewhere"));
  return CallNextHookEx(g_second, code, sameThread, lParam);
}

LRESULT CALLBACK CallWndProcInner(int code, WPARAM sameThread, LPARAM lParam) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (cwp->message >= WM_USER && cwp->message < WM_USER + 100) g_hookLog.push_back("older " + MessageName(cwp->message));
  return CallNextHookEx(g_first, code, sameThread, lParam);
}

LRESULT CALLBACK CallWndRetHook(int code, WPARAM sameThread, LPARAM lParam) {
  auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (ret->message >= WM_USER && ret->message < WM_USER + 100)
    g_hookLog.push_back("returned " + std::to_string(ret->lResult));
  return CallNextHookEx(nullptr, code, sameThread, lParam);
}

class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hookLog.clear();
    g_eatKeys = false;
    top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 200, 200});
    rec.On(WM_USER + 1, [](HWND, UINT, WPARAM w, LPARAM) {
      g_hookLog.push_back("window got " + std::to_string(w));
      return std::optional<LRESULT>(static_cast<LRESULT>(w) + 1);
    });
    rec.On(WM_KEYDOWN, [](HWND, UINT, WPARAM vk, LPARAM) {
      g_hookLog.push_back(std::string("window key ") + static_cast<char>(vk));
      return std::optional<LRESULT>(0);
    });
    SetFocus(top);
    Pump();
  }
  void TearDown() override {
    for (HHOOK* h : {&g_first, &g_second})
      if (*h) UnhookWindowsHookEx(*h), *h = nullptr;
    DestroyWindow(top);
  }
  Recorder rec;
  HWND top = nullptr;
};

TEST_F(Hooks, KeyboardHookSeesKeysAsTheyAreTakenAndMayThrowThemAway) {
  g_first = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(g_first);
  KeyPress('K');
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
  Pump();
  EXPECT_EQ(g_hookLog, (Log{"noremove K down", "noremove K down", "action K down", "window key K", "noremove K up",
                            "action K up"}));
  g_hookLog.clear();
  g_eatKeys = true;
  KeyDown('E');
  KeyDown('F');
  Pump();
  EXPECT_EQ(g_hookLog, (Log{"noremove E down", "noremove F down", "action F down", "window key F"}));
  // Posted key messages are not input: the keyboard hook does not see them.
  g_hookLog.clear();
  PostMessageW(top, WM_KEYDOWN, 'P', 0);
  Pump();
  EXPECT_EQ(g_hookLog, Log{"window key P"});
  KeyUp('E');
  KeyUp('F');
  Pump();
}

TEST_F(Hooks, GetMessageHookSeesWhatIsRetrievedAndMayChangeIt) {
  g_first = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  PostMessageW(top, WM_USER + 1, 5, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, top, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
  ASSERT_TRUE(GetMessageW(&msg, top, WM_USER + 1, WM_USER + 1));
  DispatchMessageW(&msg);
  EXPECT_EQ(g_hookLog, (Log{"get WM_USER+1 peeked", "get WM_USER+1 removed", "window got 99"}));
  // Sent messages do not pass through it.
  g_hookLog.clear();
  SendMessageW(top, WM_USER + 1, 3, 0);
  EXPECT_EQ(g_hookLog, Log{"window got 3"});
}

TEST_F(Hooks, CallWndProcHooksSeeSentMessagesNewestFirstAndTheAnswer) {
  g_first = SetWindowsHookExW(WH_CALLWNDPROC, CallWndProcInner, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExW(WH_CALLWNDPROC, CallWndProcOuter, nullptr, GetCurrentThreadId());
  HHOOK ret = SetWindowsHookExW(WH_CALLWNDPROCRET, CallWndRetHook, nullptr, 0);
  EXPECT_EQ(SendMessageW(top, WM_USER + 1, 7, 0), 8);
  EXPECT_EQ(g_hookLog, (Log{"newer WM_USER+1 from here", "older WM_USER+1", "window got 7", "returned 8"}));
  // Posted and dispatched messages do not pass through them.
  g_hookLog.clear();
  PostMessageW(top, WM_USER + 1, 1, 0);
  Pump();
  EXPECT_EQ(g_hookLog, Log{"window got 1"});
  // A send from another thread is seen on the window's thread.
  g_hookLog.clear();
  std::atomic<bool> answered{false};
  std::thread sender([&] {
    SendMessageW(top, WM_USER + 1, 2, 0);
    answered = true;
    PostMessageW(top, WM_NULL, 0, 0);
  });
  MSG msg;
  while (!answered && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
  sender.join();
  EXPECT_EQ(g_hookLog, (Log{"newer WM_USER+1 from elsewhere", "older WM_USER+1", "window got 2", "returned 3"}));
  UnhookWindowsHookEx(g_second);
  g_second = nullptr;
  g_hookLog.clear();
  SendMessageW(top, WM_USER + 1, 4, 0);
  EXPECT_EQ(g_hookLog, (Log{"older WM_USER+1", "window got 4", "returned 5"}));
  UnhookWindowsHookEx(ret);
}

TEST_F(Hooks, HooksOfAnotherThreadAndUnknownKindsStayOut) {
  DWORD otherThread = 0;
  std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
  g_first = SetWindowsHookExW(WH_CALLWNDPROC, CallWndProcInner, nullptr, otherThread);
  SendMessageW(top, WM_USER + 1, 1, 0);
  EXPECT_EQ(g_hookLog, Log{"window got 1"});
  SetLastError(0);
  EXPECT_EQ(SetWindowsHookExW(WH_CBT, CallWndProcInner, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
  EXPECT_FALSE(UnhookWindowsHookEx(reinterpret_cast<HHOOK>(0x1234)));
}

// Subclassing: a procedure put in front of the window's own.
WNDPROC g_previous = nullptr;
Log g_subclassLog;

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) {
    g_subclassLog.push_back("subclass saw " + std::to_string(wParam));
    if (wParam == 0) return -1;  // handled here, never reaching the original
    return CallWindowProcW(g_previous, hwnd, msg, wParam * 10, lParam) + 1000;
  }
  return CallWindowProcW(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(Hooks, SubclassingChainsThroughCallWindowProc) {
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(top, GWLP_WNDPROC));
  EXPECT_EQ(original, &Recorder::Proc);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(g_previous, original);
  EXPECT_EQ(SendMessageW(top, WM_USER + 1, 4, 0), 1041);
  EXPECT_EQ(SendMessageW(top, WM_USER + 1, 0, 0), -1);
  EXPECT_EQ(g_subclassLog, (Log{"subclass saw 4", "subclass saw 0"}));
  EXPECT_EQ(g_hookLog, Log{"window got 40"});
  // Posted messages go through the subclass too; the class keeps its own.
  g_subclassLog.clear();
  PostMessageW(top, WM_USER + 1, 2, 0);
  Pump();
  EXPECT_EQ(g_subclassLog, Log{"subclass saw 2"});
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetClassLongPtrW(top, GCLP_WNDPROC)), original);
  SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  g_subclassLog.clear();
  SendMessageW(top, WM_USER + 1, 1, 0);
  EXPECT_TRUE(g_subclassLog.empty());
}

TEST_F(Hooks, WindowValuesAndStyles) {
  EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 1234);
  rec.Keep({WM_STYLECHANGING, WM_STYLECHANGED});
  rec.Clear();
  LONG style = GetWindowLongW(top, GWL_STYLE);
  EXPECT_EQ(SetWindowLongW(top, GWL_STYLE, style | WS_VSCROLL), style);
  EXPECT_EQ(rec.Take(), (Log{"top: WM_STYLECHANGING", "top: WM_STYLECHANGED"}));
  EXPECT_TRUE(GetWindowLongW(top, GWL_STYLE) & WS_VSCROLL);
  // Extra bytes of the class: bounds are checked.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.cbWndExtra = 16;
  wc.hInstance = ThisModule();
  wc.lpszClassName = u"FolioExtraBytes";
  ASSERT_TRUE(RegisterClassExW(&wc));
  EXPECT_FALSE(RegisterClassExW(&wc));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND w = CreateWindowExW(0, u"FolioExtraBytes", u"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ThisModule(), nullptr);
  SetWindowLongPtrW(w, 8, 77);
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrW(w, 12, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLongW(w, 12, 5), 0);  // four bytes still fit there
  EXPECT_EQ(GetWindowLongW(w, 12), 5);
  EXPECT_FALSE(UnregisterClassW(u"FolioExtraBytes", ThisModule()));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  WCHAR name[64];
  EXPECT_EQ(GetClassNameW(w, name, 64), 15);
  EXPECT_EQ(std::u16string(name), u"FolioExtraBytes");
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"FolioExtraBytes", ThisModule()));
}

TEST_F(Hooks, RelationsAndFinding) {
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10}, 0, 5);
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {0, 0, 10, 10}, 0, 6);
  HWND c = rec.Create("c", WS_CHILD, a);
  HWND owned = rec.Create("owned", WS_POPUP, top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // creation order is z-order from the front
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_EQ(GetParent(c), a);
  EXPECT_EQ(GetParent(owned), top);  // a pop-up's "parent" is its owner
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top, c));
  EXPECT_FALSE(IsChild(top, owned));
  EXPECT_EQ(GetWindowLongPtrW(b, GWLP_ID), 6);
  EXPECT_EQ(FindWindowExW(top, nullptr, Recorder::kClass, u"b"), b);
  EXPECT_EQ(FindWindowExW(top, a, nullptr, nullptr), b);
  EXPECT_EQ(FindWindowW(nullptr, u"TOP"), top);
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
  std::vector<HWND> all;
  EnumChildWindows(top, [](HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all, (std::vector<HWND>{a, c, b}));
  std::vector<HWND> tops;
  EnumWindows([](HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&tops));
  EXPECT_NE(std::find(tops.begin(), tops.end(), top), tops.end());
  EXPECT_NE(std::find(tops.begin(), tops.end(), owned), tops.end());
  EXPECT_EQ(std::find(tops.begin(), tops.end(), a), tops.end());
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(c, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  EXPECT_EQ(SetParent(c, b), a);
  EXPECT_EQ(GetParent(c), b);
  EXPECT_EQ(SetParent(b, c), nullptr);  // not under one of its own children
  // Only the owning thread destroys a window.
  BOOL destroyed = TRUE;
  std::thread([&] { destroyed = DestroyWindow(b); }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(IsWindow(b));
}

}  // namespace
}  // namespace folio::win::test
