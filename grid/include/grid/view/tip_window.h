// The grid's tool-tip window: after the pointer has rested on a spot for
// the show delay it asks the grid for the spot's text (WM_GRID_TIPTEXT)
// and shows it near the pointer, wrapped, in the look of the grid's
// ToolTip settings, for the show time (the lines, the place and the
// drawing are tip_layout.h's, the text tip_text.h's). A move, a key or
// scrolling hides it.
#pragma once

#include <string>
#include <vector>

#include "gdi/gdi_types.h"
#include "grid/tool_tip_settings.h"
#include "grid/view/tip_layout.h"
#include "win/window.h"

namespace folio::grid {

inline constexpr char16_t kToolTipClass[] = u"ToolTipWindow";

// Posted to the tip window: hide it. Sent to the grid's window: the text
// for a request (lParam a GRID_TIP_REQUEST).
inline constexpr UINT WM_GRID_TIPHIDE = 0x85C;
inline constexpr UINT WM_GRID_TIPTEXT = 0x85D;

// The record of WM_GRID_TIPTEXT, owned by the tool-tip window; the grid
// fills in the text (cut to fit, NUL-ended), its length (0: no tip), its
// font and whether lines are cut at ";" too (header tips).
struct GRID_TIP_REQUEST {
  char text[kToolTipTextBytes];  // the page's code page; lines separated by "\n"
  int length;
  HFONT font;
  int splitAtSemicolon;
  int x, y;  // screen point where the pointer rests
};

class CToolTip {
 public:
  // Idle, waiting for the show delay, shown.
  enum State { kIdle = 1, kWaiting = 2, kShown = 3 };

  // The look is the grid's settings, which a request may override for one
  // showing (SaveSettings first).
  explicit CToolTip(ToolTipSettings& settings) : m_settings(settings) {}
  ~CToolTip() { Destroy(); }
  CToolTip(const CToolTip&) = delete;
  CToolTip& operator=(const CToolTip&) = delete;

  // The hidden pop-up window, owned by the grid's window.
  bool Create(HWND owner);
  void Destroy();
  // The pointer at a screen point.
  void Move(int x, int y);
  void Hide();
  void SaveSettings();
  void RestoreSettings();
  // Texts the grid hands over are in this code page.
  void SetCodePage(UINT codePage) { m_codePage = codePage; }

  HWND Window() const { return m_hwnd; }
  State CurrentState() const { return m_state; }
  // What the last showing showed, and in which look.
  const std::vector<std::u16string>& Lines() const { return m_layout.lines; }
  const ToolTipSettings& ShownLook() const { return m_shown; }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void ShowTip();
  void Paint(HDC dc);

  ToolTipSettings& m_settings;
  ToolTipSettings m_saved;
  bool m_overridden = false;
  ToolTipSettings m_shown;
  HWND m_hwnd = nullptr;
  HWND m_owner = nullptr;
  UINT m_codePage = 0;
  State m_state = kIdle;
  POINT m_point{-1, -1};
  POINT m_cursor{0, 0};  // where the shown tip was asked for
  TipLayout m_layout;
  HFONT m_font = nullptr;
};

}  // namespace folio::grid
