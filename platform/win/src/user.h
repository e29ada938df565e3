// The window manager's state. One process-wide lock guards every window,
// class and per-thread input record, as one lock guards the window manager
// on Windows. Code that holds it never calls out (window procedures, hooks,
// the responder, the drawing bridge): it gathers what to do, lets go of the
// lock, and then calls.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/clock.h"
#include "region.h"
#include "win/hook.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/window.h"

namespace folio::win::detail {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menuName;
  LPCWSTR menuNameId = nullptr;  // a menu given by number
  std::vector<BYTE> extra;
  bool system = false;  // the built-in classes: found for every module
  int windows = 0;      // live windows of the class
};

struct ScrollBar {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;    // its thumb is dragged: drawn at trackPos
  int pressed = -1;         // the SB_ request of the part held down, or -1
  UINT disabledArrows = 0;  // ESB_DISABLE_* bits
};

// Per-window state of a built-in control class (edit, list box, ...).
struct ControlState {
  virtual ~ControlState() = default;
};

struct Window {
  HWND handle = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // the desktop (or the message-only root) for top-level windows
  HWND owner = nullptr;
  // Some window was given this one as its owner (it may own windows still).
  bool owns = false;
  std::vector<HWND> children;  // front to back
  RECT rect{};                 // window rectangle in the parent's client coordinates
  RECT client{};               // client rectangle, same coordinates
  std::u16string text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;  // a child's id; a top-level window's menu
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  Region update;  // in client coordinates
  bool erase = false;
  bool frameInvalid = false;
  bool internalPaint = false;
  bool needSizeMove = false;  // an overlapped window not yet told its size
  bool created = false;       // WM_NCCREATE answered
  bool destroying = false;
  bool redrawOff = false;
  bool activeCaption = false;  // the caption shows the window active (WM_NCACTIVATE)
  // The frame has been drawn (WM_NCPAINT). One shown without being drawn
  // (SWP_NOREDRAW) is not drawn by activation either: it shows the state of
  // the moment when it is painted.
  bool frameDrawn = false;
  ScrollBar hScroll;
  ScrollBar vScroll;
  bool flatScrollBars = false;
  HIMC imc = nullptr;
  bool imcNone = false;  // associated with no input context
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  RECT normalRect{};  // where a minimised or maximised window goes back to
  // An owned pop-up: the window of its owner that had the focus as the
  // pop-up became active, where the focus goes back as the owner is active
  // again.
  HWND focusTakenFrom = nullptr;
  std::shared_ptr<ControlState> control;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  core::Clock::time_point due{};
  std::uint64_t serial = 0;
};

// Input waiting in a thread's queue, routed to its window when it is taken.
struct RawInput {
  // A composition is an input method's step (ComposeInTurn), made when the
  // thread takes its input there.
  enum class Kind { Mouse, Key, Composition } kind = Kind::Mouse;
  std::uint64_t serial = 0;
  DWORD flags = 0;  // MOUSEEVENTF_* / KEYEVENTF_*
  POINT pt{};       // the pointer, screen coordinates
  int wheel = 0;
  WORD vk = 0;
  WORD scan = 0;
  WCHAR ch = 0;  // VK_PACKET character
  DWORD time = 0;
  WORD xButton = 0;
  std::u16string composition;  // its text
  size_t compositionCaret = 0;
  bool finish = false;         // the composition is made the result
};

struct LastClick {
  HWND hwnd = nullptr;
  UINT button = 0;  // WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN
  DWORD time = 0;
  POINT pt{};
  bool client = true;
};

struct MouseTracking {
  HWND hwnd = nullptr;
  DWORD flags = 0;  // TME_HOVER | TME_LEAVE | TME_NONCLIENT
  DWORD hoverTime = 0;
  RECT hoverRect{};  // screen
  core::Clock::time_point hoverDue{};
  bool hoverArmed = false;
};

struct Caret {
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{};
  int hideCount = 1;  // shown when 0
};

struct ThreadInput {
  DWORD threadId = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::array<BYTE, 256> keys{};
  std::deque<RawInput> input;
  LastClick lastClick;
  MouseTracking tracking;
  HWND lastMouseWindow = nullptr;
  std::vector<Timer> timers;
  Caret caret;
  std::vector<std::pair<int, MessageFilter>> filters;
  DWORD lastMessageTime = 0;
  POINT lastMessagePos{};
  HWND menuOwner = nullptr;  // while a popup menu runs
  int paintHidden = 0;       // nested BeginPaint
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
  DWORD threadId = 0;  // 0: every thread
  bool removed = false;
};

// A thread's windows in the order they are painted (ThreadWindowsInOrder),
// kept while no window comes, goes or changes its place among its
// siblings; and where the search for the next window to paint starts: the
// windows before it are not waiting to be painted.
struct PaintOrder {
  std::uint64_t treeVersion = 0;
  std::vector<HWND> order;
  std::unordered_map<HWND, size_t> at;
  size_t from = 0;
};

struct User {
  std::mutex lock;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x10040;
  HWND desktop = nullptr;
  HWND messageRoot = nullptr;
  std::vector<std::shared_ptr<WindowClass>> classes;
  // Registered window messages, clipboard formats and class atoms share one
  // table of names, as they do on Windows.
  std::map<std::u16string, ATOM> atomsByName;  // upper-cased names
  std::unordered_map<ATOM, std::u16string> atomNames;
  ATOM nextAtom = 0xC001;
  std::unordered_map<DWORD, std::unique_ptr<ThreadInput>> threads;
  HWND foreground = nullptr;
  HWND captureWindow = nullptr;  // the capture that routes mouse input
  std::array<BYTE, 256> asyncKeys{};
  POINT cursorPos{};
  HCURSOR cursor = nullptr;
  int cursorShowCount = 0;
  UINT doubleClickTime = 500;
  std::vector<std::shared_ptr<Hook>> hooks;
  std::uintptr_t nextHook = 0x100;
  std::uint64_t nextTimerSerial = 1;
  std::uint64_t nextInputSerial = 1;
  UINT_PTR nextThreadTimer = 0x7FFF;
  // The settings SystemParametersInfo reads.
  UINT wheelLines = 3;
  UINT wheelChars = 3;
  UINT hoverTime = 400;
  UINT hoverWidth = 4;
  UINT hoverHeight = 4;
  UINT caretBlinkTime = 530;
  // Windows whose update region or internal paint flag is set.
  std::unordered_set<HWND> dirty;
  // Changes whenever a window comes, goes, or moves among its siblings or
  // to another parent (what the paint orders were worked out of).
  std::uint64_t treeVersion = 1;
  std::unordered_map<DWORD, PaintOrder> paintOrders;
  // Device contexts handed out for windows.
  std::unordered_map<HDC, HWND> dcWindows;
};

User& U();

// Copies text into a caller's buffer of `capacity` characters, cut to fit
// with its terminating zero; answers the characters copied (0 when there is
// no room at all).
size_t CopyOut(std::u16string_view text, char16_t* out, long long capacity);

// The calling thread's id, asked of the system once per thread.
DWORD ThisThread();

// The virtual screen and its work area have a lock of their own, taken last,
// so metrics can be read with or without the user lock held.
struct ScreenArea {
  SIZE screen{1280, 1024};
  RECT work{0, 0, 1280, 994};
};
ScreenArea Screen();
void SetScreen(const ScreenArea& area);

using UserLock = std::unique_lock<std::mutex>;
inline UserLock LockUser() { return UserLock(U().lock); }

// The rest need the lock.
Window* FindWindowLocked(HWND hwnd);  // live windows only
ThreadInput& ThreadState(DWORD threadId);
ThreadInput* ThreadStateIfAny(DWORD threadId);
bool IsTopLevel(const Window& w);
bool IsRootHandle(HWND hwnd);  // the desktop or the message-only root
// Origin of the window's client area, and its rectangles, on the screen.
POINT ClientOrigin(const Window& w);
RECT WindowRectOnScreen(const Window& w);
RECT ClientRectOnScreen(const Window& w);
// The window under a point by rectangles alone (no messages), and whether
// the point is in its client area: enough to know which thread gets it.
HWND GeometricWindowAtLocked(POINT pt, bool* inClient);
// The window and every ancestor has WS_VISIBLE.
bool IsShowing(const Window& w);
bool IsDescendantOf(HWND ancestor, HWND hwnd);
HWND RootOf(HWND hwnd);  // the top-level window holding hwnd
// Every window of a thread, parents before children, top-level windows front
// to back.
std::vector<HWND> ThreadWindowsInOrder(DWORD threadId);
// The window and its descendants, parents first.
void CollectTree(HWND hwnd, std::vector<HWND>& out);
HWND NewHandle();
std::u16string UpperName(std::u16string_view name);
// The name of a class or message given by string or by atom.
bool AtomOrName(LPCWSTR nameOrAtom, std::u16string& name, ATOM& atom);

// Without the lock: the window under a screen point, asking WM_NCHITTEST on
// the way; `hit` gets the answer (HTERROR for a disabled top-level window).
HWND WindowAtPoint(POINT screen, int* hit);
// Without the lock: sends to a window of the calling thread (or another
// thread's, through its queue); 0 when the window is gone.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Without the lock: runs `work` on the thread of the window (at once when it
// is the calling thread). False when the window or its thread is gone.
bool RunOnWindowThread(HWND hwnd, const std::function<void()>& work);

}  // namespace folio::win::detail

namespace folio::win::detail {

// Drops every reference the window manager keeps to a window that is going
// away (focus, activation, capture, timers, caret, tracking).
void ForgetWindowLocked(HWND hwnd);
// Unlinks a window from its parent and from the handle table.
void RemoveWindowLocked(HWND hwnd);

}  // namespace folio::win::detail
