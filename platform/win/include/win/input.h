// Keyboard and mouse: focus, activation and the foreground window, capture,
// key state, the cursor position, and input injected with SendInput, which
// is routed as Windows routes it: mouse messages to the capture or to the
// window under the point (WM_NCHITTEST decides client or non-client), double
// clicks for classes with CS_DBLCLKS, the wheel to the focus, keys to the
// focus (or, without one, as WM_SYSKEY* to the active window).
#pragma once

#include <functional>
#include <string_view>

#include "win/messages.h"

// Virtual keys
inline constexpr BYTE VK_LBUTTON = 0x01;
inline constexpr BYTE VK_RBUTTON = 0x02;
inline constexpr BYTE VK_CANCEL = 0x03;
inline constexpr BYTE VK_MBUTTON = 0x04;
inline constexpr BYTE VK_XBUTTON1 = 0x05;
inline constexpr BYTE VK_XBUTTON2 = 0x06;
inline constexpr BYTE VK_BACK = 0x08;
inline constexpr BYTE VK_TAB = 0x09;
inline constexpr BYTE VK_CLEAR = 0x0C;
inline constexpr BYTE VK_RETURN = 0x0D;
inline constexpr BYTE VK_SHIFT = 0x10;
inline constexpr BYTE VK_CONTROL = 0x11;
inline constexpr BYTE VK_MENU = 0x12;
inline constexpr BYTE VK_PAUSE = 0x13;
inline constexpr BYTE VK_CAPITAL = 0x14;
inline constexpr BYTE VK_KANA = 0x15;
inline constexpr BYTE VK_HANGUL = 0x15;
inline constexpr BYTE VK_JUNJA = 0x17;
inline constexpr BYTE VK_FINAL = 0x18;
inline constexpr BYTE VK_HANJA = 0x19;
inline constexpr BYTE VK_KANJI = 0x19;
inline constexpr BYTE VK_ESCAPE = 0x1B;
inline constexpr BYTE VK_CONVERT = 0x1C;
inline constexpr BYTE VK_NONCONVERT = 0x1D;
inline constexpr BYTE VK_SPACE = 0x20;
inline constexpr BYTE VK_PRIOR = 0x21;
inline constexpr BYTE VK_NEXT = 0x22;
inline constexpr BYTE VK_END = 0x23;
inline constexpr BYTE VK_HOME = 0x24;
inline constexpr BYTE VK_LEFT = 0x25;
inline constexpr BYTE VK_UP = 0x26;
inline constexpr BYTE VK_RIGHT = 0x27;
inline constexpr BYTE VK_DOWN = 0x28;
inline constexpr BYTE VK_SELECT = 0x29;
inline constexpr BYTE VK_PRINT = 0x2A;
inline constexpr BYTE VK_EXECUTE = 0x2B;
inline constexpr BYTE VK_SNAPSHOT = 0x2C;
inline constexpr BYTE VK_INSERT = 0x2D;
inline constexpr BYTE VK_DELETE = 0x2E;
inline constexpr BYTE VK_HELP = 0x2F;
inline constexpr BYTE VK_LWIN = 0x5B;
inline constexpr BYTE VK_RWIN = 0x5C;
inline constexpr BYTE VK_APPS = 0x5D;
inline constexpr BYTE VK_NUMPAD0 = 0x60;
inline constexpr BYTE VK_NUMPAD1 = 0x61;
inline constexpr BYTE VK_NUMPAD2 = 0x62;
inline constexpr BYTE VK_NUMPAD3 = 0x63;
inline constexpr BYTE VK_NUMPAD4 = 0x64;
inline constexpr BYTE VK_NUMPAD5 = 0x65;
inline constexpr BYTE VK_NUMPAD6 = 0x66;
inline constexpr BYTE VK_NUMPAD7 = 0x67;
inline constexpr BYTE VK_NUMPAD8 = 0x68;
inline constexpr BYTE VK_NUMPAD9 = 0x69;
inline constexpr BYTE VK_MULTIPLY = 0x6A;
inline constexpr BYTE VK_ADD = 0x6B;
inline constexpr BYTE VK_SEPARATOR = 0x6C;
inline constexpr BYTE VK_SUBTRACT = 0x6D;
inline constexpr BYTE VK_DECIMAL = 0x6E;
inline constexpr BYTE VK_DIVIDE = 0x6F;
inline constexpr BYTE VK_F1 = 0x70;
inline constexpr BYTE VK_F2 = 0x71;
inline constexpr BYTE VK_F3 = 0x72;
inline constexpr BYTE VK_F4 = 0x73;
inline constexpr BYTE VK_F5 = 0x74;
inline constexpr BYTE VK_F6 = 0x75;
inline constexpr BYTE VK_F7 = 0x76;
inline constexpr BYTE VK_F8 = 0x77;
inline constexpr BYTE VK_F9 = 0x78;
inline constexpr BYTE VK_F10 = 0x79;
inline constexpr BYTE VK_F11 = 0x7A;
inline constexpr BYTE VK_F12 = 0x7B;
inline constexpr BYTE VK_F24 = 0x87;
inline constexpr BYTE VK_NUMLOCK = 0x90;
inline constexpr BYTE VK_SCROLL = 0x91;
inline constexpr BYTE VK_LSHIFT = 0xA0;
inline constexpr BYTE VK_RSHIFT = 0xA1;
inline constexpr BYTE VK_LCONTROL = 0xA2;
inline constexpr BYTE VK_RCONTROL = 0xA3;
inline constexpr BYTE VK_LMENU = 0xA4;
inline constexpr BYTE VK_RMENU = 0xA5;
inline constexpr BYTE VK_OEM_1 = 0xBA;
inline constexpr BYTE VK_OEM_PLUS = 0xBB;
inline constexpr BYTE VK_OEM_COMMA = 0xBC;
inline constexpr BYTE VK_OEM_MINUS = 0xBD;
inline constexpr BYTE VK_OEM_PERIOD = 0xBE;
inline constexpr BYTE VK_OEM_2 = 0xBF;
inline constexpr BYTE VK_OEM_3 = 0xC0;
inline constexpr BYTE VK_OEM_4 = 0xDB;
inline constexpr BYTE VK_OEM_5 = 0xDC;
inline constexpr BYTE VK_OEM_6 = 0xDD;
inline constexpr BYTE VK_OEM_7 = 0xDE;
inline constexpr BYTE VK_PROCESSKEY = 0xE5;
inline constexpr BYTE VK_PACKET = 0xE7;

// SendInput
inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD INPUT_HARDWARE = 2;
inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
inline constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
inline constexpr DWORD MOUSEEVENTF_XDOWN = 0x0080;
inline constexpr DWORD MOUSEEVENTF_XUP = 0x0100;
inline constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
inline constexpr DWORD MOUSEEVENTF_HWHEEL = 0x1000;
inline constexpr DWORD MOUSEEVENTF_MOVE_NOCOALESCE = 0x2000;
inline constexpr DWORD MOUSEEVENTF_VIRTUALDESK = 0x4000;
inline constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_UNICODE = 0x0004;
inline constexpr DWORD KEYEVENTF_SCANCODE = 0x0008;

struct MOUSEINPUT {
  LONG dx;
  LONG dy;
  DWORD mouseData;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};
struct KEYBDINPUT {
  WORD wVk;
  WORD wScan;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};
struct HARDWAREINPUT {
  DWORD uMsg;
  WORD wParamL;
  WORD wParamH;
};
struct INPUT {
  DWORD type;
  union {
    MOUSEINPUT mi;
    KEYBDINPUT ki;
    HARDWAREINPUT hi;
  };
};
using LPINPUT = INPUT*;

// TrackMouseEvent
inline constexpr DWORD TME_HOVER = 0x00000001;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_NONCLIENT = 0x00000010;
inline constexpr DWORD TME_QUERY = 0x40000000;
inline constexpr DWORD TME_CANCEL = 0x80000000;
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// MapVirtualKey
inline constexpr UINT MAPVK_VK_TO_VSC = 0;
inline constexpr UINT MAPVK_VSC_TO_VK = 1;
inline constexpr UINT MAPVK_VK_TO_CHAR = 2;
inline constexpr UINT MAPVK_VSC_TO_VK_EX = 3;

// GetGUIThreadInfo
inline constexpr DWORD GUI_CARETBLINKING = 0x00000001;
inline constexpr DWORD GUI_INMOVESIZE = 0x00000002;
inline constexpr DWORD GUI_INMENUMODE = 0x00000004;
inline constexpr DWORD GUI_SYSTEMMENUMODE = 0x00000008;
inline constexpr DWORD GUI_POPUPMENUMODE = 0x00000010;
struct GUITHREADINFO {
  DWORD cbSize;
  DWORD flags;
  HWND hwndActive;
  HWND hwndFocus;
  HWND hwndCapture;
  HWND hwndMenuOwner;
  HWND hwndMoveSize;
  HWND hwndCaret;
  RECT rcCaret;
};
using LPGUITHREADINFO = GUITHREADINFO*;

// Focus: WM_KILLFOCUS to the window losing it, then WM_SETFOCUS to the one
// gaining it (with WM_IME_SETCONTEXT around them); the gaining window's
// top-level window is activated first. Only windows of the calling thread.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// Activation: WM_NCACTIVATE and WM_ACTIVATE to the window losing it and to
// the window gaining it (WM_ACTIVATEAPP when the active thread changes);
// DefWindowProc gives the newly active window the focus.
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
// Capture: mouse messages go to the capture window wherever the pointer is.
// WM_CAPTURECHANGED tells the window that loses it.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetGUIThreadInfo(DWORD idThread, LPGUITHREADINFO pgui);

// Key state as the calling thread's messages have seen it (GetKeyState) and
// as input has left it (GetAsyncKeyState): the high bit while down, the low
// bit of GetKeyState toggled by each press.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
BOOL GetKeyboardState(PBYTE lpKeyState);
BOOL SetKeyboardState(LPBYTE lpKeyState);
UINT MapVirtualKeyW(UINT uCode, UINT uMapType);
inline UINT MapVirtualKey(UINT c, UINT t) { return MapVirtualKeyW(c, t); }
// The characters a key makes with the given key state (US layout), as
// TranslateMessage produces them.
int ToUnicode(UINT wVirtKey, UINT wScanCode, const BYTE* lpKeyState, LPWSTR pwszBuff, int cchBuff, UINT wFlags);
// The key that types the character: the virtual key in the low byte, the
// shift state in the high byte (1 Shift); -1 when no key of the layout
// types it.
SHORT VkKeyScanW(WCHAR ch);

BOOL GetCursorPos(LPPOINT lpPoint);
// Moves the pointer as a mouse movement would (WM_MOUSEMOVE follows).
BOOL SetCursorPos(int X, int Y);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT uInterval);

// Input as from the devices. Absolute mouse coordinates are normalised to
// 0..65535 over the screen; relative ones are pixels. Answers how many
// events were taken.
UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize);
// WM_MOUSELEAVE when the pointer leaves the window's client area (at once
// when it is not there), WM_MOUSEHOVER after it rests for the hover time.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

namespace folio::win {

// Shorthands over SendInput for tests and the page host (screen points).
enum class MouseButton { Left, Right, Middle };
void MouseMoveTo(POINT screen);
void MouseDown(MouseButton button, POINT screen);
void MouseUp(MouseButton button, POINT screen);
void MouseClick(MouseButton button, POINT screen);
void MouseWheel(int delta, POINT screen);
void KeyDown(BYTE vk);
void KeyUp(BYTE vk);
// Press and release.
void KeyPress(BYTE vk);
// Each character as a Unicode key press (VK_PACKET; TranslateMessage makes
// the WM_CHAR).
void TypeText(std::u16string_view text);
// Each character as a person types it: one of the keyboard's by its key
// (with Shift around it where it needs Shift and Shift is not held), any
// other as TypeText types it.
void TypeKeys(std::u16string_view text);

// The desktop's own activation: another application took the keyboard
// (false) or gave it back (true). The calling thread's active window shows
// itself inactive or active again (WM_NCACTIVATE) and every top-level window
// of the thread hears WM_ACTIVATEAPP; activation and focus stay where they
// are, to be found again when the application comes back.
void SetApplicationActive(bool active);

// Filters run by the standard message loops (com's PumpMessages and
// RunMessageLoop, modal dialogs excepted) on each message before it is
// translated and dispatched: the page host offers keys to the active
// control's accelerator handling this way. A filter that answers true
// consumed the message. Per thread; the token removes it.
using MessageFilter = std::function<bool(MSG&)>;
int AddMessageFilter(MessageFilter filter);
void RemoveMessageFilter(int token);
// Runs the filters of the calling thread, then TranslateMessage: what the
// standard loops do before DispatchMessage. True when a filter consumed it.
bool PreTranslateMessage(MSG& msg);

}  // namespace folio::win
