// The clipboard.
#include "win/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "clipboard_internal.h"
#include "com/apartment.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "user.h"
#include "win/send.h"

namespace folio::win::detail {

namespace {

struct Entry {
  UINT format = 0;
  HANDLE data = nullptr;
  bool synthesized = false;
};

struct Clipboard {
  std::mutex lock;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<Entry> entries;
  DWORD sequence = 1;
  DWORD sequenceAtOpen = 0;
  bool rendering = false;  // the owner renders a promised format now
  folio::win::DesktopClipboard* desktop = nullptr;
};

Clipboard& Board() {
  static auto* board = new Clipboard;
  return *board;
}

// Formats whose data is a memory block the clipboard frees.
bool IsMemoryFormat(UINT format) {
  return format != CF_BITMAP && format != CF_PALETTE && format != CF_ENHMETAFILE && format != 0x80 /*CF_OWNERDISPLAY*/;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

void FreeEntries(std::vector<Entry>& entries) {
  for (Entry& e : entries)
    if (e.data && IsMemoryFormat(e.format)) GlobalFree(e.data);
  entries.clear();
}

bool OpenedHere(Clipboard& c) { return c.openThread == folio::win::detail::ThisThread(); }

Entry* FindEntry(Clipboard& c, UINT format) {
  auto it = std::find_if(c.entries.begin(), c.entries.end(), [&](const Entry& e) { return e.format == format; });
  return it == c.entries.end() ? nullptr : &*it;
}

// A text of the clipboard in another of the text formats.
HANDLE SynthesizeText(Clipboard& c, UINT wanted) {
  Entry* source = nullptr;
  for (UINT from : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
    if (from != wanted)
      if (Entry* e = FindEntry(c, from); e && e->data && !e->synthesized) {
        source = e;
        break;
      }
  if (!source) return nullptr;
  std::u16string text;
  const void* bytes = GlobalLock(source->data);
  if (!bytes) return nullptr;
  size_t size = GlobalSize(source->data);
  if (source->format == CF_UNICODETEXT) {
    const auto* chars = static_cast<const char16_t*>(bytes);
    size_t n = 0;
    while (n < size / 2 && chars[n]) ++n;
    text.assign(chars, n);
  } else {
    const auto* narrow = static_cast<const char*>(bytes);
    text = core::ToWide(std::string_view(narrow, strnlen(narrow, size)), source->format == CF_OEMTEXT ? CP_OEMCP : CP_ACP);
  }
  GlobalUnlock(source->data);
  HGLOBAL made = nullptr;
  if (wanted == CF_UNICODETEXT) {
    made = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
    if (!made) return nullptr;
    auto* out = static_cast<char16_t*>(GlobalLock(made));
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  } else {
    std::string narrow = core::ToNarrow(text, wanted == CF_OEMTEXT ? CP_OEMCP : CP_ACP);
    made = GlobalAlloc(GMEM_MOVEABLE, narrow.size() + 1);
    if (!made) return nullptr;
    auto* out = static_cast<char*>(GlobalLock(made));
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
  }
  GlobalUnlock(made);
  c.entries.push_back({wanted, made, true});
  return made;
}

// The clipboard's text as Unicode, nothing when it holds none (or only
// promises one).
std::optional<std::u16string> BoardText(Clipboard& c) {
  Entry* e = FindEntry(c, CF_UNICODETEXT);
  HANDLE data = e ? e->data : SynthesizeText(c, CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const void* bytes = GlobalLock(data);
  if (!bytes) return std::nullopt;
  const auto* chars = static_cast<const char16_t*>(bytes);
  size_t n = 0;
  while (n < GlobalSize(data) / 2 && chars[n]) ++n;
  std::u16string text(chars, n);
  GlobalUnlock(data);
  return text;
}

// Another program's text on the desktop's clipboard becomes the process's
// clipboard (no owner window).
void PullDesktopText() {
  auto& c = Board();
  folio::win::DesktopClipboard* desktop = nullptr;
  {
    std::lock_guard guard(c.lock);
    desktop = c.desktop;
  }
  if (!desktop) return;
  std::optional<std::u16string> text = desktop->Take();
  if (!text) return;
  HGLOBAL made = GlobalAlloc(GMEM_MOVEABLE, (text->size() + 1) * sizeof(WCHAR));
  if (!made) return;
  std::memcpy(GlobalLock(made), text->c_str(), (text->size() + 1) * sizeof(WCHAR));
  GlobalUnlock(made);
  std::lock_guard guard(c.lock);
  FreeEntries(c.entries);
  c.owner = nullptr;
  c.entries.push_back({CF_UNICODETEXT, made, false});
  ++c.sequence;
}

}  // namespace

void ClipboardWindowGoing(HWND hwnd) {
  bool delayed = false;
  {
    auto& c = Board();
    std::lock_guard guard(c.lock);
    if (c.owner != hwnd) {
      if (c.openWindow == hwnd) c.openWindow = nullptr;
      return;
    }
    delayed = std::any_of(c.entries.begin(), c.entries.end(), [](const Entry& e) { return !e.data; });
  }
  // The owner renders what it only promised before it goes.
  if (delayed) SendMessageW(hwnd, WM_RENDERALLFORMATS, 0, 0);
  auto& c = Board();
  std::lock_guard guard(c.lock);
  if (c.owner == hwnd) c.owner = nullptr;
  if (c.openWindow == hwnd) c.openWindow = nullptr;
  std::erase_if(c.entries, [](const Entry& e) { return !e.data; });
}

}  // namespace folio::win::detail

using namespace folio::win::detail;

BOOL OpenClipboard(HWND hWndNewOwner) {
  auto& c = Board();
  {
    std::lock_guard guard(c.lock);
    if (c.openThread && !OpenedHere(c)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  PullDesktopText();
  std::lock_guard guard(c.lock);
  c.openThread = folio::win::detail::ThisThread();
  c.openWindow = hWndNewOwner;
  c.sequenceAtOpen = c.sequence;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& c = Board();
  folio::win::DesktopClipboard* desktop = nullptr;
  std::optional<std::u16string> text;
  {
    std::lock_guard guard(c.lock);
    if (!OpenedHere(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    c.openThread = 0;
    c.openWindow = nullptr;
    if (c.desktop && c.sequence != c.sequenceAtOpen) {
      desktop = c.desktop;
      text = BoardText(c);
    }
  }
  // What was put on the clipboard goes to the desktop's too.
  if (desktop) desktop->Changed(text);
  return TRUE;
}

BOOL EmptyClipboard() {
  HWND previous = nullptr;
  {
    auto& c = Board();
    std::lock_guard guard(c.lock);
    if (!OpenedHere(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    previous = c.owner;
    FreeEntries(c.entries);
    c.owner = c.openWindow;
    ++c.sequence;
  }
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c) && !c.rendering) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!uFormat) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A new text replaces the texts made from the old one.
  if (IsText(uFormat)) std::erase_if(c.entries, [](const Entry& e) {
      if (e.synthesized && e.data) GlobalFree(e.data);
      return e.synthesized;
    });
  if (Entry* e = FindEntry(c, uFormat)) {
    if (e->data && e->data != hMem && IsMemoryFormat(uFormat)) GlobalFree(e->data);
    e->data = hMem;
    e->synthesized = false;
  } else {
    c.entries.push_back({uFormat, hMem, false});
  }
  ++c.sequence;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  HWND owner = nullptr;
  {
    auto& c = Board();
    std::lock_guard guard(c.lock);
    if (!OpenedHere(c)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    Entry* e = FindEntry(c, uFormat);
    if (e && e->data) return e->data;
    if (!e) return IsText(uFormat) ? SynthesizeText(c, uFormat) : nullptr;
    owner = c.owner;  // promised: the owner renders it now
    c.rendering = owner != nullptr;
  }
  if (owner) SendMessageW(owner, WM_RENDERFORMAT, uFormat, 0);
  auto& c = Board();
  std::lock_guard guard(c.lock);
  c.rendering = false;
  Entry* e = FindEntry(c, uFormat);
  return e ? e->data : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (IsText(format)) PullDesktopText();
  auto& c = Board();
  std::lock_guard guard(c.lock);
  if (FindEntry(c, format)) return TRUE;
  if (IsText(format))
    for (UINT other : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
      if (FindEntry(c, other)) return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  if (!OpenedHere(c)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return 0;
  }
  std::vector<UINT> formats;
  for (const Entry& e : c.entries)
    if (std::find(formats.begin(), formats.end(), e.format) == formats.end()) formats.push_back(e.format);
  bool anyText = std::any_of(formats.begin(), formats.end(), IsText);
  if (anyText)
    for (UINT t : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
      if (std::find(formats.begin(), formats.end(), t) == formats.end()) formats.push_back(t);
  SetLastError(ERROR_SUCCESS);
  if (!format) return formats.empty() ? 0 : formats.front();
  auto it = std::find(formats.begin(), formats.end(), format);
  return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

int CountClipboardFormats() {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  std::vector<UINT> formats;
  for (const Entry& e : c.entries)
    if (std::find(formats.begin(), formats.end(), e.format) == formats.end()) formats.push_back(e.format);
  if (std::any_of(formats.begin(), formats.end(), IsText))
    for (UINT t : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
      if (std::find(formats.begin(), formats.end(), t) == formats.end()) formats.push_back(t);
  return static_cast<int>(formats.size());
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) { return RegisterWindowMessageW(lpszFormat); }

UINT RegisterClipboardFormatA(LPCSTR lpszFormat) { return RegisterWindowMessageA(lpszFormat); }

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
  if (!lpszFormatName || cchMaxCount <= 0) return 0;
  auto lock = LockUser();
  auto it = U().atomNames.find(static_cast<ATOM>(format));
  if (format < 0xC000 || it == U().atomNames.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<int>(CopyOut(it->second, lpszFormatName, cchMaxCount));
}

HWND GetClipboardOwner() {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  return c.owner;
}

HWND GetOpenClipboardWindow() {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  return c.openThread ? c.openWindow : nullptr;
}

void folio::win::SetDesktopClipboard(DesktopClipboard* desktop) {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  c.desktop = desktop;
}

DWORD GetClipboardSequenceNumber() {
  auto& c = Board();
  std::lock_guard guard(c.lock);
  return c.sequence;
}
