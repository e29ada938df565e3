#include "builtin_classes.h"

#include "controls/controls.h"
#include "popup_menu.h"
#include "win/cursor.h"
#include "win/dialog.h"
#include "win/metrics.h"

namespace folio::win::detail {

std::vector<SystemClass> BuiltinClasses() {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR ibeam = LoadCursorW(nullptr, IDC_IBEAM);
  return {
      {u"#32769", 0, DefWindowProcW, 0, arrow, COLOR_BACKGROUND + 1},
      {u"#32768", CS_SAVEBITS, MenuWindowProc, 0, arrow, COLOR_MENU + 1},
      {u"Message", 0, DefWindowProcW, 0, nullptr, 0},
      {u"#32770", CS_DBLCLKS | CS_SAVEBITS, DefDlgProcW, DLGWINDOWEXTRA, arrow, 0},
      {u"Button", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, ButtonProc, 0, arrow, 0},
      {u"Static", CS_DBLCLKS | CS_PARENTDC, StaticProc, 0, arrow, 0},
      {u"Edit", CS_DBLCLKS | CS_PARENTDC, EditProc, 0, ibeam, 0},
      {u"RichEdit", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW, RichEditProc, 0, ibeam, 0},
      {u"RichEdit20W", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW, RichEditProc, 0, ibeam, 0},
      {u"RICHEDIT50W", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW, RichEditProc, 0, ibeam, 0},
      {u"ListBox", CS_DBLCLKS | CS_PARENTDC, ListBoxProc, 0, arrow, 0},
      {u"ComboLBox", CS_DBLCLKS | CS_SAVEBITS, ComboListProc, 0, arrow, 0},
      {u"ComboBox", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, ComboBoxProc, 0, arrow, 0},
      {u"ScrollBar", CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, ScrollBarProc, 0, arrow, 0},
      {u"SysListView32", CS_DBLCLKS, ListViewProc, 0, arrow, COLOR_WINDOW + 1},
      {u"SysTreeView32", CS_DBLCLKS, TreeViewProc, 0, arrow, COLOR_WINDOW + 1},
      {u"msctls_updown32", CS_HREDRAW | CS_VREDRAW, UpDownProc, 0, arrow, 0},
      {u"msctls_progress32", CS_HREDRAW | CS_VREDRAW, ProgressProc, 0, arrow, COLOR_3DFACE + 1},
      {u"SysTabControl32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, TabControlProc, 0, arrow, COLOR_3DFACE + 1},
  };
}

}  // namespace folio::win::detail
