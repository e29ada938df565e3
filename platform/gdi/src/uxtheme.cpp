// The visual-styles module: theme data opened for a window by class name
// and the backgrounds of the "COMBOBOX" class drawn with the drawing
// layer's own calls. Registered with the window layer as a system module
// while the drawing layer is loaded.
#include "gdi/uxtheme.h"

#include <mutex>
#include <set>
#include <string>

#include "core/hresult.h"
#include "core/wtext.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "win/library.h"
#include "win/window.h"

namespace folio::gdi {

namespace {

struct Theme {
  HWND window;
};

struct Themes {
  std::mutex lock;
  std::set<Theme*> open;
};
Themes& OpenThemes() {
  static Themes* themes = new Themes;  // outlives every library's teardown
  return *themes;
}

bool Known(HTHEME theme) {
  Themes& themes = OpenThemes();
  std::lock_guard<std::mutex> hold(themes.lock);
  return themes.open.count(static_cast<Theme*>(theme)) != 0;
}

// Whether a class list ("A;B;C") names the combo box's class.
bool NamesComboBox(std::u16string_view list) {
  while (!list.empty()) {
    const size_t end = list.find(u';');
    std::u16string_view name = list.substr(0, end);
    while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
    if (core::WcsIEqualAscii(name, u"COMBOBOX")) return true;
    if (end == std::u16string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

HTHEME ThemeOpen(HWND hwnd, LPCWSTR classList) {
  if (!classList || !NamesComboBox(classList)) return nullptr;
  auto* theme = new Theme{hwnd};
  Themes& themes = OpenThemes();
  std::lock_guard<std::mutex> hold(themes.lock);
  themes.open.insert(theme);
  return theme;
}

HRESULT ThemeClose(HTHEME handle) {
  auto* theme = static_cast<Theme*>(handle);
  Themes& themes = OpenThemes();
  std::lock_guard<std::mutex> hold(themes.lock);
  if (!themes.open.erase(theme)) return E_HANDLE;
  delete theme;
  return S_OK;
}

void Frame(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

struct Palette {
  COLORREF frame, field, button, buttonFrame, arrow;
};

Palette PaletteOf(int state) {
  switch (state) {
    case CBXS_HOT: return {RGB(0x3C, 0x7F, 0xB1), RGB(0xFF, 0xFF, 0xFF), RGB(0xDA, 0xE7, 0xFD), RGB(0x7E, 0xA4, 0xE0), RGB(0x4D, 0x61, 0x85)};
    case CBXS_PRESSED: return {RGB(0x3C, 0x7F, 0xB1), RGB(0xFF, 0xFF, 0xFF), RGB(0x9B, 0xB6, 0xE8), RGB(0x6F, 0x91, 0xD2), RGB(0x4D, 0x61, 0x85)};
    case CBXS_DISABLED: return {RGB(0xC9, 0xC7, 0xBA), RGB(0xF4, 0xF3, 0xEE), RGB(0xE8, 0xE8, 0xE1), RGB(0xD5, 0xD3, 0xCB), RGB(0xC9, 0xC7, 0xBA)};
    default: return {RGB(0x7F, 0x9D, 0xB9), RGB(0xFF, 0xFF, 0xFF), RGB(0xC1, 0xD3, 0xFB), RGB(0xB4, 0xC8, 0xF6), RGB(0x4D, 0x61, 0x85)};
  }
}

HRESULT ThemeDraw(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  if (!Known(theme)) return E_HANDLE;
  if (!dc || !rect) return E_INVALIDARG;
  if (part != CP_BACKGROUND && part != CP_DROPDOWNBUTTON) return E_INVALIDARG;
  RECT area = *rect;
  if (clip && !IntersectRect(&area, rect, clip)) return S_OK;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const Palette colors = PaletteOf(state);
  if (part == CP_BACKGROUND) {
    FillColor(dc, *rect, colors.field);
    Frame(dc, *rect, colors.frame);
  } else {
    RECT button = *rect;
    FillColor(dc, button, colors.button);
    Frame(dc, button, colors.buttonFrame);
    // The arrow: a chevron two pixels thick at the button's middle.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 2, colors.arrow);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, cx - 4, cy - 2, nullptr);
    LineTo(dc, cx, cy + 2);
    LineTo(dc, cx + 4, cy - 2);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  RestoreDC(dc, saved);
  return S_OK;
}

BOOL AppThemed() { return TRUE; }

struct Registration {
  Registration() {
    win::RegisterSystemModule(kUxThemeModule,
                              {{"OpenThemeData", reinterpret_cast<FARPROC>(&ThemeOpen)},
                               {"CloseThemeData", reinterpret_cast<FARPROC>(&ThemeClose)},
                               {"DrawThemeBackground", reinterpret_cast<FARPROC>(&ThemeDraw)},
                               {"IsAppThemed", reinterpret_cast<FARPROC>(&AppThemed)}});
  }
  ~Registration() { win::UnregisterSystemModule(kUxThemeModule); }
} registration;

}  // namespace

int OpenThemeCount() {
  Themes& themes = OpenThemes();
  std::lock_guard<std::mutex> hold(themes.lock);
  return static_cast<int>(themes.open.size());
}

}  // namespace folio::gdi
