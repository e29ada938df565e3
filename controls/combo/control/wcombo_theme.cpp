// The visual-styles binding, shared by every combo box of the library.
#include "wcombo_theme.h"

#include "core/hresult.h"
#include "shell/process.h"
#include "win/library.h"

namespace folio::combo {

namespace {

// One binding per library, on the page's thread.
struct Binding {
  HMODULE module = nullptr;
  bool tried = false;
  int users = 0;
  PFN_OpenThemeData open = nullptr;
  PFN_CloseThemeData close = nullptr;
  PFN_DrawThemeBackground draw = nullptr;
  PFN_IsAppThemed themed = nullptr;
};
Binding& TheBinding() {
  static Binding binding;
  return binding;
}

// The entry point of that name, loading the module first when it was never
// tried; the fallback when the module cannot be had.
template <typename Function>
Function UxThemeProc(Function& cached, const char* name, Function fallback) {
  Binding& binding = TheBinding();
  if (!binding.module && !binding.tried) LoadUxTheme();
  if (!binding.module) return fallback;
  if (!cached) cached = reinterpret_cast<Function>(GetProcAddress(binding.module, name));
  return cached ? cached : fallback;
}

HTHEME NoTheme(HWND, LPCWSTR) { return nullptr; }
HRESULT NoClose(HTHEME) { return E_FAIL; }
HRESULT NoDraw(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_FAIL; }
BOOL NotThemed() { return FALSE; }

}  // namespace

bool LoadUxTheme() {
  Binding& binding = TheBinding();
  if (!binding.module && !binding.tried) {
    binding.module = LoadLibraryW(u"UxTheme.dll");
    binding.tried = true;
  }
  return binding.module != nullptr;
}

bool UxThemeLoaded() { return TheBinding().module != nullptr; }

void HoldUxTheme(bool& holding) {
  if (holding) return;
  holding = true;
  ++TheBinding().users;
}

bool FreeUxTheme(bool& holding) {
  Binding& binding = TheBinding();
  if (!holding) return false;
  holding = false;
  if (--binding.users > 0 || !binding.module) return false;
  const bool freed = FreeLibrary(binding.module) != FALSE;
  binding = Binding{};
  return freed;
}

bool IsWindowsXP() {
  OSVERSIONINFOEXA extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  OSVERSIONINFOA* version = &extended;
  if (!GetVersionExA(version)) {
    version->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(version)) return false;
  }
  return version->dwPlatformId == VER_PLATFORM_WIN32_NT && version->dwMajorVersion == 5 &&
         version->dwMinorVersion == 1;
}

bool IsAppThemed() {
  Binding& binding = TheBinding();
  return UxThemeProc(binding.themed, "IsAppThemed", &NotThemed)() != FALSE;
}

bool CTheme::OpenThemeData(HWND window, LPCWSTR classList) {
  CloseThemeData();
  Binding& binding = TheBinding();
  m_theme = UxThemeProc(binding.open, "OpenThemeData", &NoTheme)(window, classList);
  return m_theme != nullptr;
}

HRESULT CTheme::CloseThemeData() {
  if (!m_theme) return S_FALSE;
  Binding& binding = TheBinding();
  const HRESULT hr = UxThemeProc(binding.close, "CloseThemeData", &NoClose)(m_theme);
  m_theme = nullptr;
  return hr;
}

HRESULT CTheme::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip) const {
  Binding& binding = TheBinding();
  return UxThemeProc(binding.draw, "DrawThemeBackground", &NoDraw)(m_theme, dc, part, state, rect, clip);
}

}  // namespace folio::combo
