// What the standard controls share: their state attached to the window,
// notifications to the parent, fonts and text measuring.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../user.h"
#include "win/messages.h"
#include "win/paint.h"

namespace folio::win::detail {

// The control's state, made on first use.
template <typename State>
std::shared_ptr<State> StateOf(HWND hwnd) {
  auto lock = LockUser();
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  auto state = std::dynamic_pointer_cast<State>(w->control);
  if (!state) {
    state = std::make_shared<State>();
    w->control = state;
  }
  return state;
}

DWORD StyleOf(HWND hwnd);
int IdOf(HWND hwnd);
// WM_COMMAND to the parent (or, for a combo box's parts, the combo box).
void Command(HWND hwnd, WORD code, HWND to = nullptr);
// WM_NOTIFY to the parent; answers what the parent answered.
LRESULT Notify(HWND hwnd, NMHDR& header, UINT code);
std::u16string TextOf(HWND hwnd);
// The height of a line of text in the font.
int LineHeight(HFONT font);
RECT ClientArea(HWND hwnd);
void Repaint(HWND hwnd);
// The first row shown after WM_VSCROLL or WM_MOUSEWHEEL (three rows a
// notch) in a list of `count` rows shown `perPage` at a time; nothing for
// what does not scroll.
std::optional<int> ScrolledTop(UINT msg, WPARAM wParam, int top, int count, int perPage);

// Case-blind comparison used for sorting and searching items.
int CompareItems(const std::u16string& a, const std::u16string& b);
bool StartsWith(const std::u16string& text, const std::u16string& prefix);

}  // namespace folio::win::detail
