// The visual-styles module "UxTheme.dll" as the drawing layer gives it: a
// component loads it by name (LoadLibraryW) and takes its functions by name
// (GetProcAddress), so that it still works where the module is missing.
// The drawing layer has one theme, of the class "COMBOBOX": a light field
// with a blue frame and a blue drop button, normal, hot or disabled.
#pragma once

#include "gdi/gdi_types.h"

using HTHEME = HANDLE;

// The types of the module's functions, as GetProcAddress gives them.
using PFN_OpenThemeData = HTHEME (*)(HWND hwnd, LPCWSTR pszClassList);
using PFN_CloseThemeData = HRESULT (*)(HTHEME hTheme);
using PFN_DrawThemeBackground = HRESULT (*)(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                            const RECT* pClipRect);
using PFN_IsAppThemed = BOOL (*)();

// Parts and states of the "COMBOBOX" class: 0 the whole box, 1 its drop
// button.
inline constexpr int CP_BACKGROUND = 0;
inline constexpr int CP_DROPDOWNBUTTON = 1;
inline constexpr int CBXS_NORMAL = 1;
inline constexpr int CBXS_HOT = 2;
inline constexpr int CBXS_PRESSED = 3;
inline constexpr int CBXS_DISABLED = 4;

namespace folio::gdi {

// The module's name as the window layer knows it.
inline constexpr char kUxThemeModule[] = "uxtheme";
// The theme data opened and not yet closed, over every window.
int OpenThemeCount();

}  // namespace folio::gdi
