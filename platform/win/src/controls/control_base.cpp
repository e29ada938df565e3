#include "control_base.h"

#include <algorithm>

#include "core/wtext.h"
#include "win/position.h"
#include "win/scrollbar.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::win::detail {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int IdOf(HWND hwnd) { return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID)); }

void Command(HWND hwnd, WORD code, HWND to) {
  if (!to) to = GetParent(hwnd);
  if (to) SendMessageW(to, WM_COMMAND, MAKEWPARAM(IdOf(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT Notify(HWND hwnd, NMHDR& header, UINT code) {
  header.hwndFrom = hwnd;
  header.idFrom = static_cast<UINT_PTR>(IdOf(hwnd));
  header.code = code;
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

std::u16string TextOf(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  return w ? w->text : std::u16string();
}

int LineHeight(HFONT font) { return MeasureText(font, u"X").cy; }

RECT ClientArea(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

std::optional<int> ScrolledTop(UINT msg, WPARAM wParam, int top, int count, int perPage) {
  if (msg == WM_MOUSEWHEEL) {
    top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
  } else {
    switch (LOWORD(wParam)) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= perPage; break;
      case SB_PAGEDOWN: top += perPage; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: top = HIWORD(wParam); break;
      default: return std::nullopt;
    }
  }
  return std::clamp(top, 0, std::max(count - perPage, 0));
}

int CompareItems(const std::u16string& a, const std::u16string& b) { return core::WcsICmpAscii(a, b); }

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(std::u16string_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace folio::win::detail
