// The combo box's look on Windows XP: the visual-styles module bound at run
// time (loaded on first use, its functions taken by name, with answers of
// their own when it is missing), one theme handle per combo box, and the
// system's version that says whether the look applies.
#pragma once

#include "core/types.h"
#include "gdi/uxtheme.h"

namespace folio::combo {

// Loads "UxTheme.dll" when it is not loaded and was not tried since it was
// last freed; whether it is loaded.
bool LoadUxTheme();
// One user of the module: a combo box holds the module from its first theme
// until its teardown (`holding` is the combo box's own mark). The module is
// freed, and its cached entry points forgotten, when the last user gives
// it back; whether this call freed it.
void HoldUxTheme(bool& holding);
bool FreeUxTheme(bool& holding);
// Whether the module is loaded now.
bool UxThemeLoaded();

// The NT family at version 5.1.
bool IsWindowsXP();
// Whether the application is drawn with visual styles (false without the
// module).
bool IsAppThemed();

class CTheme {
 public:
  CTheme() = default;
  CTheme(const CTheme&) = delete;
  CTheme& operator=(const CTheme&) = delete;
  ~CTheme() { CloseThemeData(); }

  // Closes an open handle first; whether a handle was obtained.
  bool OpenThemeData(HWND window, LPCWSTR classList);
  HRESULT CloseThemeData();
  HRESULT DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip) const;
  bool IsOpen() const { return m_theme != nullptr; }

 private:
  HTHEME m_theme = nullptr;
};

}  // namespace folio::combo
