// The clipboard, input contexts, system metrics and parameters, the caret.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "core/codepage.h"
#include "core/wtext.h"
#include "win/sys_colors.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

using Log = std::vector<std::string>;

HGLOBAL Memory(const void* data, size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(mem), data, size);
  GlobalUnlock(mem);
  return mem;
}

TEST(Clipboard, TextTravelsInEveryTextFormat) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  const char16_t text[] = u"한글 text";
  SetClipboardData(CF_UNICODETEXT, Memory(text, sizeof text));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  folio::core::SetThreadAnsiCodePage(0);
  HANDLE narrow = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(narrow))), folio::core::ToNarrow(u"한글 text", CP_ACP));
  GlobalUnlock(narrow);
  EXPECT_EQ(GetClipboardData(CF_TEXT), narrow);  // made once, kept by the clipboard
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_EQ(EnumClipboardFormats(0), CF_UNICODETEXT);
  UINT custom = RegisterClipboardFormatW(u"Folio Cells");
  SetClipboardData(custom, Memory("cells", 5));
  EXPECT_TRUE(IsClipboardFormatAvailable(custom));
  WCHAR name[32];
  EXPECT_EQ(GetClipboardFormatNameW(custom, name, 32), 11);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);  // only while open
}

TEST(Clipboard, OneOpenerAtATimeAndOwnersAreTold) {
  Recorder rec;
  HWND first = rec.Create("first", WS_POPUP);
  HWND second = rec.Create("second", WS_POPUP);
  rec.Keep({WM_DESTROYCLIPBOARD, WM_RENDERFORMAT});
  ASSERT_TRUE(OpenClipboard(first));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, nullptr);  // promised, rendered when asked
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), first);
  rec.On(WM_RENDERFORMAT, [](HWND, UINT, WPARAM format, LPARAM) {
    SetClipboardData(static_cast<UINT>(format), Memory(u"late", 10));
    return std::optional<LRESULT>(0);
  });
  OpenClipboard(second);
  BOOL otherOpened = TRUE;
  std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(otherOpened);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(data))), u"late");
  GlobalUnlock(data);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), second);
  EXPECT_EQ(rec.Take(), (Log{"first: WM_RENDERFORMAT", "first: WM_DESTROYCLIPBOARD"}));
}

TEST(InputContexts, EachWindowHasItsOwnMode) {
  Recorder rec;
  HWND top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  HWND b = rec.Create("b", WS_CHILD | WS_VISIBLE, top, {60, 0, 110, 50});
  HIMC ca = ImmGetContext(a), cb = ImmGetContext(b);
  ASSERT_TRUE(ca && cb);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(ImmGetContext(a), ca);
  SetFocus(a);
  rec.Keep({WM_IME_NOTIFY});
  rec.Clear();
  ImmSetConversionStatus(ca, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_NONE);
  ImmSetConversionStatus(cb, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE);  // b has no focus: not told
  EXPECT_EQ(rec.Take(), Log{"a: WM_IME_NOTIFY"});
  DWORD mode = 0, sentence = 0;
  ImmGetConversionStatus(ca, &mode, &sentence);
  EXPECT_EQ(mode, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE);
  ImmGetConversionStatus(cb, &mode, &sentence);
  EXPECT_EQ(mode, IME_CMODE_ALPHANUMERIC);
  ImmSetOpenStatus(ca, TRUE);
  EXPECT_TRUE(ImmGetOpenStatus(ca));
  EXPECT_FALSE(ImmGetOpenStatus(cb));
  // Without a context the input method stays off in a window.
  EXPECT_EQ(ImmAssociateContext(b, nullptr), cb);
  EXPECT_EQ(ImmGetContext(b), nullptr);
  ImmReleaseContext(a, ca);
  DestroyWindow(top);
}

TEST(InputContexts, CompositionReachesTheFocusWindowAsCharacters) {
  Recorder rec;
  HWND top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  SetFocus(a);
  std::u16string composing, typed;
  rec.On(WM_IME_COMPOSITION, [&](HWND hwnd, UINT, WPARAM, LPARAM flags) {
    if (flags & GCS_COMPSTR) {
      HIMC imc = ImmGetContext(hwnd);
      LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, nullptr, 0);
      composing.assign(static_cast<size_t>(bytes) / 2, u'\0');
      ImmGetCompositionStringW(imc, GCS_COMPSTR, composing.data(), static_cast<DWORD>(bytes));
    }
    return std::nullopt;
  });
  rec.On(WM_CHAR, [&](HWND, UINT, WPARAM ch, LPARAM) {
    typed += static_cast<char16_t>(ch);
    return std::optional<LRESULT>(0);
  });
  rec.Keep({WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR, WM_CHAR});
  rec.Clear();
  Compose(u"하", false);
  EXPECT_EQ(composing, u"하");
  Compose(u"한", false);
  // Finished by the program, as the grid does before it commits a cell.
  ImmNotifyIME(ImmGetContext(a), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  Pump();
  EXPECT_EQ(typed, u"한");
  EXPECT_EQ(rec.Take(), (Log{"a: WM_IME_STARTCOMPOSITION", "a: WM_IME_COMPOSITION", "a: WM_IME_COMPOSITION",
                             "a: WM_IME_COMPOSITION", "a: WM_IME_ENDCOMPOSITION", "a: WM_IME_CHAR", "a: WM_CHAR"}));
  // Cancelled, nothing is typed.
  typed.clear();
  Compose(u"글", false);
  ImmNotifyIME(ImmGetContext(a), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  Pump();
  EXPECT_TRUE(typed.empty());
  DestroyWindow(top);
}

// A grid opens its editor on the composition's first message and passes
// that message on to it: the editor reads the composition there, and what
// follows reaches the editor, which took the focus, until its result is
// typed there. The grid is left with no composition of its own: the next one
// starts anew in it.
TEST(InputContexts, TheCompositionFollowsTheFocusToTheWindowItWasPassedTo) {
  Recorder rec;
  HWND top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND grid = rec.Create("grid", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  HWND editor = rec.Create("editor", WS_CHILD | WS_VISIBLE, top, {60, 0, 110, 50});
  auto composition = [](HWND hwnd) {
    HIMC imc = ImmGetContext(hwnd);
    LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, nullptr, 0);
    std::u16string text(static_cast<size_t>(std::max<LONG>(bytes, 0)) / 2, u'\0');
    ImmGetCompositionStringW(imc, GCS_COMPSTR, text.data(), static_cast<DWORD>(text.size() * 2));
    return text;
  };
  Log read;
  std::u16string typed;
  rec.On(WM_IME_STARTCOMPOSITION, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == grid) {
      SetFocus(editor);
      SendMessageW(editor, message, wParam, lParam);
    }
    return std::optional<LRESULT>(0);
  });
  rec.On(WM_IME_COMPOSITION, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd == grid) return SendMessageW(editor, message, wParam, lParam);
    if (lParam & GCS_COMPSTR) read.push_back(folio::core::Utf16ToUtf8(composition(hwnd)));
    return std::nullopt;
  });
  rec.On(WM_CHAR, [&](HWND hwnd, UINT, WPARAM ch, LPARAM) {
    if (hwnd == editor) typed += static_cast<char16_t>(ch);
    return std::optional<LRESULT>(0);
  });
  rec.Keep({WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION});
  SetFocus(grid);
  rec.Clear();
  Compose(u"\u314E", false);  // the first jamo
  Compose(u"\uD558", false);
  Compose(u"\uD55C", true);
  Pump();
  EXPECT_EQ(read, (Log{"\xE3\x85\x8E", "\xED\x95\x98"}));
  EXPECT_EQ(typed, u"\uD55C");
  EXPECT_EQ(rec.Take(), (Log{"grid: WM_IME_STARTCOMPOSITION", "editor: WM_IME_STARTCOMPOSITION",
                             "editor: WM_IME_ENDCOMPOSITION"}));
  SetFocus(grid);
  Compose(u"\u3131", false);
  EXPECT_EQ(rec.Take(), (Log{"grid: WM_IME_STARTCOMPOSITION", "editor: WM_IME_STARTCOMPOSITION"}));
  DestroyWindow(top);
}

// A desktop's input method: the keys it let through and the text it
// composed reach the window in the order they were typed, each after the
// characters of the keys before it.
TEST(InputContexts, ACompositionInTurnWaitsForTheKeysBeforeIt) {
  Recorder rec;
  HWND top = rec.Create("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = rec.Create("a", WS_CHILD | WS_VISIBLE, top, {0, 0, 50, 50});
  SetActiveWindow(top);
  SetFocus(a);
  Pump();
  std::u16string typed;
  rec.On(WM_CHAR, [&](HWND, UINT, WPARAM ch, LPARAM) {
    typed += static_cast<char16_t>(ch);
    return std::optional<LRESULT>(0);
  });
  KeyPress('A');
  ComposeInTurn(u"\uD558", false);
  ComposeInTurn(u"\uD55C", true);
  KeyPress('B');
  ComposeInTurn(u"\uAE00", true);
  EXPECT_TRUE(typed.empty());
  Pump();
  EXPECT_EQ(typed, u"a\uD55Cb\uAE00");
  DestroyWindow(top);
}

TEST(Metrics, FixedTablesAndTheVirtualScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(99), 0u);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(EqualRect(&work, &(const RECT&)RECT{0, 0, 1280, 994}));
  RECT bad{0, 0, 5000, 10};
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &bad, 0));
  UINT lines = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, 3u);
  Recorder rec;
  HWND top = rec.Create("top", WS_POPUP);
  rec.Keep({WM_SETTINGCHANGE});
  rec.Clear();
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 5, nullptr, SPIF_SENDCHANGE);
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  EXPECT_EQ(lines, 5u);
  EXPECT_EQ(rec.Take(), Log{"top: WM_SETTINGCHANGE"});
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.bottom, 600);
  SetScreenSize(1280, 1024);
  DestroyWindow(top);
}

// A test sets the classic colours and puts them back; a refused change
// changes nothing.
TEST(Metrics, SystemColoursChangeAndTellTheWindows) {
  Recorder rec;
  HWND top = rec.Create("top", WS_POPUP);
  rec.Keep({WM_SYSCOLORCHANGE});
  rec.Clear();
  const INT which[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  const COLORREF classic[] = {RGB(0xEC, 0xE9, 0xD8), 0xFF000080};
  ASSERT_TRUE(SetSysColors(2, which, classic));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xEC, 0xE9, 0xD8));
  EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0x80, 0, 0));
  EXPECT_EQ(rec.Take(), Log{"top: WM_SYSCOLORCHANGE"});
  const INT outside[] = {COLOR_WINDOW, 99};
  EXPECT_FALSE(SetSysColors(2, outside, classic));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_TRUE(rec.Take().empty());
  const COLORREF standard[] = {RGB(240, 240, 240), RGB(0, 0, 0)};
  ASSERT_TRUE(SetSysColors(2, which, standard));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  DestroyWindow(top);
}

TEST(Caret, OnePerThreadOwnedByAWindow) {
  Recorder rec;
  HWND w = rec.Create("w", WS_POPUP);
  EXPECT_TRUE(CreateCaret(w, nullptr, 0, 12));
  EXPECT_TRUE(SetCaretPos(7, 3));
  POINT pt;
  GetCaretPos(&pt);
  EXPECT_EQ(pt.x, 7);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  EXPECT_EQ(info.hwndCaret, w);
  EXPECT_FALSE(info.flags & GUI_CARETBLINKING);  // hidden until shown
  EXPECT_TRUE(EqualRect(&info.rcCaret, &(const RECT&)RECT{7, 3, 8, 15}));
  ShowCaret(w);
  HideCaret(w);
  HideCaret(w);
  ShowCaret(w);
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  EXPECT_FALSE(info.flags & GUI_CARETBLINKING);  // hides count
  ShowCaret(w);
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  EXPECT_TRUE(info.flags & GUI_CARETBLINKING);
  DestroyWindow(w);  // the caret goes with its window
  EXPECT_FALSE(GetCaretPos(&pt));
}

}  // namespace
}  // namespace folio::win::test
