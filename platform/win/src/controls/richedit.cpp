// The rich edit control's own messages over the shared text model: ranges,
// the event mask, character format, streaming plain text in and out.
#include <cstring>

#include "core/codepage.h"
#include "core/hresult.h"
#include "edit_model.h"
#include "win/clipboard.h"
#include "win/richedit.h"

namespace folio::win::detail {

namespace {

DWORD StreamIn(Edit& e, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  if (format & SF_RTF) {
    // Rich text is not read: the stream is refused, not misread.
    stream->dwError = static_cast<DWORD>(E_NOTIMPL);
    return 0;
  }
  std::string bytes;
  BYTE buffer[4096];
  for (;;) {
    LONG got = 0;
    stream->dwError = stream->pfnCallback(stream->dwCookie, buffer, sizeof buffer, &got);
    if (stream->dwError || got <= 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  std::u16string text = (format & SF_UNICODE) ? std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2)
                                              : core::ToWide(bytes, CP_ACP);
  if (!(format & SFF_SELECTION)) e.Select(0, e.Text().size());
  e.Replace(text, false, false);
  return static_cast<DWORD>(text.size());
}

DWORD StreamOut(Edit& e, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback || (format & SF_RTF)) return 0;
  std::u16string text = (format & SFF_SELECTION) ? e.Selected() : e.Text();
  std::string bytes = (format & SF_UNICODE) ? std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2)
                                            : core::ToNarrow(text, CP_ACP);
  size_t at = 0;
  while (at < bytes.size()) {
    LONG done = 0;
    LONG chunk = static_cast<LONG>(std::min<size_t>(bytes.size() - at, 4096));
    stream->dwError = stream->pfnCallback(stream->dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + at), chunk, &done);
    if (stream->dwError || done <= 0) break;
    at += static_cast<size_t>(done);
  }
  return static_cast<DWORD>(text.size());
}

}  // namespace

LRESULT RichMessage(Edit& e, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  auto& s = *e.s;
  switch (msg) {
    case EM_EXGETSEL: {
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
        range->cpMin = static_cast<LONG>(e.Start());
        range->cpMax = static_cast<LONG>(e.End());
      }
      return 0;
    }
    case EM_EXSETSEL: {
      auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (!range) return static_cast<LRESULT>(e.End());
      size_t length = e.Text().size();
      if (range->cpMin == 0 && range->cpMax == -1) e.Select(0, length);
      else if (range->cpMin < 0) e.Select(s.caret, s.caret);
      else e.Select(static_cast<size_t>(range->cpMin), range->cpMax < 0 ? length : static_cast<size_t>(range->cpMax));
      return static_cast<LRESULT>(e.End());
    }
    case EM_EXLIMITTEXT: s.limit = lParam > 0 ? static_cast<size_t>(lParam) : 64000; return 0;
    case EM_EXLINEFROMCHAR: return e.LineOf(static_cast<size_t>(lParam));
    case EM_GETEVENTMASK: return s.eventMask;
    case EM_SETEVENTMASK: {
      DWORD old = s.eventMask;
      s.eventMask = static_cast<DWORD>(lParam);
      return old;
    }
    case EM_SETCHARFORMAT: {
      auto* cf = reinterpret_cast<const CHARFORMATW*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATW)) return 0;
      s.format = *cf;
      Repaint(e.hwnd);
      return 1;
    }
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMATW*>(lParam);
      if (!cf || cf->cbSize < sizeof(CHARFORMATW)) return 0;
      UINT size = cf->cbSize;
      *cf = s.format;
      cf->cbSize = size;
      return s.format.dwMask;
    }
    case EM_SETBKGNDCOLOR: {
      COLORREF old = s.background;
      s.background = static_cast<COLORREF>(lParam);
      Repaint(e.hwnd);
      return old;
    }
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (!range || !range->lpstrText) return 0;
      std::u16string text = e.Text();
      size_t from = std::min<size_t>(static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0)), text.size());
      size_t to = range->chrg.cpMax < 0 ? text.size() : std::min<size_t>(static_cast<size_t>(range->chrg.cpMax), text.size());
      size_t n = to > from ? to - from : 0;
      std::memcpy(range->lpstrText, text.data() + from, n * sizeof(WCHAR));
      range->lpstrText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case EM_GETSELTEXT: {
      std::u16string sel = e.Selected();
      if (lParam) {
        std::memcpy(reinterpret_cast<void*>(lParam), sel.c_str(), (sel.size() + 1) * sizeof(WCHAR));
      }
      return static_cast<LRESULT>(sel.size());
    }
    case EM_HIDESELECTION: Repaint(e.hwnd); return 0;
    case EM_STREAMIN: return StreamIn(e, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT: return StreamOut(e, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETOPTIONS: s.options = static_cast<DWORD>(lParam); return s.options;
    case EM_GETOPTIONS: return s.options;
    case EM_GETTEXTLENGTHEX: return static_cast<LRESULT>(e.Text().size());
    case EM_CANPASTE: {
      const UINT format = static_cast<UINT>(wParam);
      if (format != 0 && format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT) return FALSE;
      if (format != 0) return IsClipboardFormatAvailable(format);
      return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
    }
    default: handled = false; return 0;
  }
}

}  // namespace folio::win::detail
