// The clipboard of the process: data in formats, HGLOBAL memory handed over
// to it (freed when it is emptied), delayed rendering through the owner
// window, and CF_TEXT / CF_OEMTEXT / CF_UNICODETEXT made from one another as
// Windows makes them.
#pragma once

#include "com/global_memory.h"
#include "win/messages.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_SYLK = 4;
inline constexpr UINT CF_DIF = 5;
inline constexpr UINT CF_TIFF = 6;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_PENDATA = 10;
inline constexpr UINT CF_RIFF = 11;
inline constexpr UINT CF_WAVE = 12;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_ENHMETAFILE = 14;
inline constexpr UINT CF_HDROP = 15;
inline constexpr UINT CF_LOCALE = 16;
inline constexpr UINT CF_DIBV5 = 17;

inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// One opener at a time; the window (may be null) becomes the owner when it
// empties the clipboard.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the handle (a null one promises WM_RENDERFORMAT).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard keeps the handle; the caller must not free it.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
inline UINT RegisterClipboardFormat(LPCWSTR f) { return RegisterClipboardFormatW(f); }
UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
DWORD GetClipboardSequenceNumber();

#include <optional>
#include <string>

namespace folio::win {

// The desktop's clipboard, where the process shows itself on a desktop: it
// hears the text the process's clipboard holds whenever a change to it is
// closed, and is asked for another program's text when the clipboard is
// opened or asked whether it has text.
class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;
  // The process's clipboard now holds this text (nothing: no text).
  virtual void Changed(const std::optional<std::u16string>& text) = 0;
  // Another program's text, while one holds the desktop's clipboard;
  // nothing while the process's own text is there, or no text is.
  virtual std::optional<std::u16string> Take() = 0;
};

// Null: the process's clipboard is its own. Set and used on one thread.
void SetDesktopClipboard(DesktopClipboard* desktop);

}  // namespace folio::win
