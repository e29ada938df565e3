// The tool tip's look, the popup menu's items and the script commands.
#include <string>
#include <vector>

#include "core/wtext.h"
#include "grid/input/cell_editing.h"
#include "grid/input/menu_data_popup.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/msgbox.h"

namespace folio::grid {

// The look starts from the defaults each time.
HRESULT CPaxelWGrid::put_ToolTip(BSTR newVal) {
  if (!newVal) return S_OK;
  m_toolTip = TextOf(newVal);
  m_toolTipSettings.Reset();
  ParseToolTipText(BstrView(newVal), m_codePage, m_toolTipSettings, m_toolTipUse);
  return S_OK;
}

// The MenuData menu at a client point; a chosen command above 0 fires
// OnCommand with its caption (cut to 127 bytes of the page's code page).
HRESULT CPaxelWGrid::TrackPopupMenu(LONG x, LONG y) {
  HWND hwnd = ControlWindow();
  POINT p{x, y};
  if (hwnd) ClientToScreen(hwnd, &p);
  const std::vector<MenuDataItem> items = ParseMenuData(m_menuData.view());
  if (items.empty()) return S_OK;
  const MenuDataChoice choice = TrackMenuDataPopup(hwnd, p, items, m_codePage);
  if (choice.command > 0) FireEvent(event::kOnCommand, {core::Variant(choice.command), core::Variant(choice.caption)});
  return S_OK;
}

// Commands tested in order; the first four ignore ASCII letter case, the
// others match exactly. Unknown commands do nothing.
HRESULT CPaxelWGrid::DoMethod(BSTR command, BSTR parameter, BSTR* result) {
  const std::u16string_view name = BstrView(command);
  const bool on = core::WcsIEqualAscii(BstrView(parameter), u"true");
  if (core::WcsIEqualAscii(name, u"HideEditor")) {
    CommitEdit(m_resumeEdit, false, true);
  } else if (core::WcsIEqualAscii(name, u"ShowColOneSelect")) {
    m_acceptSingleMatch = on;
  } else if (core::WcsIEqualAscii(name, u"GetSearchRowCount")) {
    if (result) *result = core::Bstr(core::Utf8ToUtf16(std::to_string(m_editing->SearchRowCount()))).Detach();
  } else if (core::WcsIEqualAscii(name, u"ResetGrid")) {
    RefreshLayout(true);
  } else if (name == u"DEBUG_PRINT") {
    MessageBoxW(nullptr, u"Debug\uBAA8\uB4DC \uC124\uC815\uB418\uC5C8\uC74C", u"DEBUG", MB_OK);
  } else if (name == u"EDIT_LIMIT_DEC") {
    m_limitDecimals = on;
  } else if (name == u"REJECT_HOMEKEY_ENDKEY") {
    m_rejectHomeEnd = on;
  } else if (name == u"CELLMOVE_LEFTKEY_RIGHTKEY") {
    m_cellMoveLeftRight = on;
  } else if (name == u"GetClickGridArea") {
    m_areaReporting = on;
  } else if (name == u"ExcelPassword") {
    m_excelPassword = TextOf(parameter);
  } else if (name == u"ExcelPassword2") {
    m_excelPassword2 = TextOf(parameter);
  }
  return S_OK;
}

// The text a header cell shows: -3 the column's title, -4 its level-2
// group's, -5 its level-1 group's; no text for another band or a band where
// the column has no group, nothing written for an unknown id.
HRESULT CPaxelWGrid::GetHdrDispName(LONG band, BSTR colid, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  const int i = m_model.FindColumnNoCase(BstrView(colid));
  const CGridColumn* c = m_model.columns.GetAt(i);
  if (c && ((band == -3) || (band == -4 && c->groupindex >= 0) || (band == -5 && c->topgroupindex >= 0)))
    return Answer(text, GetHeaderDisplayText(band, i));
  return S_OK;
}

// The header cell under a client point, by the cell hit test; a point on
// the rows, the indicator or past the columns gives no text.
HRESULT CPaxelWGrid::GetHdrDispNameByPos(LONG x, LONG y, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  const GridHit hit = CellHitTest(x, y);
  const CGridColumn* c = m_model.columns.GetAt(hit.column);
  if (!c || hit.row < -5 || hit.row > -3) return S_OK;
  return GetHdrDispName(hit.row, core::Bstr(c->id).get(), text);
}

}  // namespace folio::grid
