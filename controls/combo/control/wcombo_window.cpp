// The combo box's windows: the child combo box and its edit field, the
// three pop-up lists handed to the desktop, the first fill after they are
// made, enabling, the font and item height, focus, the child combo's mouse,
// and what is left when they go.
#include <algorithm>

#include "common/browser_window.h"
#include "common/cursor_shapes.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "wcombo.h"
#include "win/controls.h"
#include "win/imm.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

namespace {

// The drop-down part of the child combo box: the combo box never opens it
// (its own lists do the showing), it only gives the child its height.
constexpr int kChildDropHeight = 400;
// The pop-up lists: child windows until they are handed to the desktop.
constexpr DWORD kListStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS |
                             LBS_OWNERDRAWFIXED | LBS_NOTIFY;
static_assert(kListStyle == 0x44A00051);

}  // namespace

void CDravoWCombo::CreateWindows(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  if (RECT made{}; GetWindowRect(control, &made)) m_keptSize = {made.right - made.left, made.bottom - made.top};
  const int width = client.right - client.left;
  m_listWidth = width;
  m_dropWidth = width;
  const bool editable = EditableStyle(m_comboStyle);
  const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL |
                           static_cast<DWORD>(editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  m_combo = CreateWindowExW(0, u"ComboBox", u"", comboStyle, 0, 0, width, kChildDropHeight, control,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildComboId)), nullptr, nullptr);
  if (m_combo) {
    SetWindowLongPtrW(m_combo, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_comboProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDravoWCombo::ChildComboProc)));
    if (editable) m_edit = GetDlgItem(m_combo, kEditId);
    struct Made {
      CComboLBox* list;
      int id;
    };
    for (const Made made : {Made{&m_mainList, kMainListId}, Made{&m_searchList, kSearchListId},
                            Made{&m_headerList, kHeaderListId}}) {
      if (made.id == kSearchListId && !editable) continue;
      const DWORD style = made.id == kHeaderListId && !editable ? kListStyle & ~static_cast<DWORD>(WS_VSCROLL)
                                                                 : kListStyle;
      HWND list = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", u"", style, 0, 0, 100, 100, control,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(made.id)), nullptr, nullptr);
      if (!list) continue;
      SetParent(list, GetDesktopWindow());
      made.list->Subclass(list);
    }
    m_windowsCreated = true;
  }
  if (m_xpStyle != VARIANT_FALSE && !m_theme.IsOpen()) OpenTheme();
  if (m_combo && !m_dropTarget) m_dropTarget = new common::CDropTarget(m_combo);
  RefreshAfterCreate();
  if (m_pendingLimit && m_combo) SendMessageW(m_combo, CB_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
  m_pendingLimit = false;
  // Pages of browsers from version 8 on get the field heights fitted to
  // their fonts.
  if (common::GetIEMajorVersion() >= 8) InjectTridentInfoScript();
}

void CDravoWCombo::DestroyWindows() {
  m_dropped = false;
  m_hot = false;
  CloseTheme();
  if (m_dropTarget) {
    m_dropTarget->Revoke(m_combo);
    delete m_dropTarget;
    m_dropTarget = nullptr;
  }
  if (m_headerFont) {
    DeleteObject(m_headerFont);
    m_headerFont = nullptr;
  }
  for (CComboLBox* list : {&m_mainList, &m_searchList, &m_headerList}) {
    HWND hwnd = list->m_hWnd;
    list->Unsubclass();
    if (hwnd && IsWindow(hwnd)) {
      SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
      DestroyWindow(hwnd);
    }
  }
  if (m_combo && IsWindow(m_combo) && m_comboProc) {
    SetWindowLongPtrW(m_combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_comboProc));
    SetWindowLongPtrW(m_combo, GWLP_USERDATA, 0);
  }
  m_comboProc = nullptr;
  m_combo = m_edit = nullptr;
  m_windowsCreated = false;
  for (HBRUSH* brush : {&m_backBrush, &m_disabledBrush})
    if (*brush) {
      DeleteObject(*brush);
      *brush = nullptr;
    }
}

void CDravoWCombo::RebuildControlFont() {
  if (!ControlWindow()) return;
  BuildControlFont(m_fontSetByProperty ? m_fontName.view() : std::u16string_view(), m_fontSize);
  for (HWND list : {MainList(), SearchList()})
    if (list) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
  MeasureTexts();
  FitHeight();
}

int CDravoWCombo::FieldHeight() const { return win::ComboBoxHeight(ControlFont()); }

void CDravoWCombo::FitHeight() {
  HWND control = ControlWindow();
  RECT box{};
  if (!control || !m_combo || !GetWindowRect(control, &box)) return;
  const int height = FieldHeight();
  constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(m_combo, nullptr, 0, 0, box.right - box.left, height, kSizeOnly);
  SetWindowPos(control, nullptr, 0, 0, box.right - box.left, height, kSizeOnly);
  AskForBoxSize();
}

void CDravoWCombo::AskForBoxSize() {
  HWND window = ControlWindow();
  RECT now{};
  if (!m_combo || !window || m_keptSize.cx < 0 || !GetWindowRect(window, &now) ||
      (now.right - now.left == m_keptSize.cx && now.bottom - now.top == m_keptSize.cy))
    return;
  POINT origin{now.left, now.top};
  if (HWND parent = GetParent(window)) ScreenToClient(parent, &origin);
  const RECT wanted{origin.x, origin.y, origin.x + now.right - now.left, origin.y + now.bottom - now.top};
  if (com::ComPtr<IOleInPlaceSite> site = com::ComPtr<IOleClientSite>(ClientSite()).As<IOleInPlaceSite>())
    site->OnPosRectChange(&wanted);
}

void CDravoWCombo::MeasureTexts() {
  HWND control = ControlWindow();
  HDC dc = control ? GetDC(control) : nullptr;
  if (!dc) return;
  HGDIOBJ old = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SIZE size{};
  if (GetTextExtentPoint32W(dc, u"A", 1, &size) && size.cy > 0) m_itemHeight = size.cy + 3;
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (m_combo) SendMessageW(m_combo, CB_SETITEMHEIGHT, 0, m_itemHeight);
  for (HWND list : {MainList(), SearchList()})
    if (list) SendMessageW(list, LB_SETITEMHEIGHT, 0, m_itemHeight);
}

void CDravoWCombo::ApplyEnable() {
  HWND control = ControlWindow();
  if (!control) return;
  const bool on = m_enable != VARIANT_FALSE;
  // After Enable2 the control window stays enabled: only the box is turned off.
  EnableWindow(control, on || m_enable2Used);
  if (m_combo) {
    EnableWindow(m_combo, on);
    if (!on) InvalidateRect(m_combo, nullptr, TRUE);
  }
}

int CDravoWCombo::ComputeListWidth() const {
  if (MultiColumnStyle(m_comboStyle)) {
    int sum = 0;
    for (const ListColumn& column : m_items.Columns()) sum += std::max(column.width, 0);
    return sum;
  }
  HWND control = ControlWindow();
  HDC dc = control ? GetDC(control) : nullptr;
  if (!dc) return m_listWidth;
  HGDIOBJ old = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  int widest = 0;
  for (int position = 0; position < m_items.Count(); ++position) {
    const std::u16string& text = m_items.Shown(position)->displayText;
    SIZE size{};
    if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) widest = std::max<int>(widest, size.cx);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return widest;
}

// The first fill: the font, the enabling, the items, and the selection from
// BindColVal, Index or the data set's current row.
void CDravoWCombo::RefreshAfterCreate() {
  RebuildControlFont();
  ApplyEnable();
  FireOnChanged(dispid::kEnable);
  const LONG pending = m_index;
  m_items.Clear();
  ReloadItems();
  FillLists();
  HWND main = MainList();
  DataSetRows rows(m_dataSet.get());
  const bool follow = m_syncComboData != VARIANT_FALSE && m_dataSet;
  bool placed = false;
  if (!m_bindColVal.empty() && !m_bindColumn.empty()) {
    m_index = m_items.IndexOfColumn(m_bindColumn.view(), m_bindColVal.view(), m_dataSet ? &rows : nullptr);
  } else if (pending == -1 && follow && RowPosition() > 0) {
    m_index = m_items.DisplayIndexOf(static_cast<int>(RowPosition() - 1));
    if (main) SendMessageW(main, LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    placed = true;
  }
  if (!placed && main) {
    SendMessageW(main, LB_SETCURSEL, static_cast<WPARAM>(m_index), 0);
    if (follow && m_index >= 0 && m_index < rows.CountRow()) {
      const LONG row = m_items.RowOf(static_cast<int>(m_index));
      if (row > 0 && row != RowPosition()) {
        m_skipRowset = true;
        m_dataSet->put_RowPosition(row);
      }
    }
  }
  if (main && m_index >= 0) SendMessageW(main, LB_SETTOPINDEX, static_cast<WPARAM>(m_index), 0);
  ShowSelectedText(m_index, false);
}

HRESULT CDravoWCombo::get_Cursor(BSTR* pVal) {
  return core::Answer(pVal, common::CursorShapeName(m_cursorShape, u"Default"));
}
HRESULT CDravoWCombo::put_Cursor(BSTR newVal) {
  m_cursorShape = common::CursorShapeOf(core::BstrView(newVal), -1);
  return S_OK;
}

HRESULT CDravoWCombo::OnDraw(HDC dc, const RECT& bounds) {
  DrawView(dc, bounds);
  return S_OK;
}

void CDravoWCombo::OnAmbientChanged(DISPID dispid) {
  if (!m_fontSetByProperty && (dispid == DISPID_AMBIENT_FONT || dispid == DISPID_UNKNOWN)) {
    // The box fitted to the new font asks its site for its size.
    RebuildControlFont();
    FireViewChange();
  }
  if (m_inheritColor != VARIANT_FALSE && (dispid == DISPID_AMBIENT_BACKCOLOR || dispid == DISPID_AMBIENT_FORECOLOR ||
                                          dispid == DISPID_UNKNOWN))
    if (HWND window = ControlWindow()) InvalidateRect(window, nullptr, TRUE);
}

// ---- Focus and the child combo's notices ---------------------------------------------

void CDravoWCombo::OnSetFocus() {
  HWND focus = GetFocus();
  if (m_combo && focus != m_combo && !IsChild(m_combo, focus) && m_selectAllOnClick == VARIANT_FALSE)
    SetFocus(m_combo);
  if (m_combo && m_language != -1) {
    HWND target = m_edit ? m_edit : m_combo;
    if (HIMC context = ImmGetContext(target)) {
      DWORD conversion = 0, sentence = 0;
      ImmGetConversionStatus(context, &conversion, &sentence);
      if (m_language == 0 || m_language == 2) conversion &= ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA);
      else if (m_language == 1) conversion = (conversion | IME_CMODE_NATIVE) & ~IME_CMODE_KATAKANA;
      ImmSetConversionStatus(context, conversion, sentence);
      ImmReleaseContext(target, context);
    }
  }
  FireEvent(event::kOnSetFocus);
}

void CDravoWCombo::OnChildCommand(WORD code) {
  if (code == CBN_KILLFOCUS) {
    if (ListVisible()) {
      HideLists();
      CloseUp(false);
    }
    // A list that closed this way gives the mouse back too.
    HWND captured = GetCapture();
    if (captured && (captured == MainList() || captured == SearchList())) ReleaseCapture();
    FireEvent(event::kOnKillFocus);
  } else if (code == CBN_EDITUPDATE && !m_showingText) {
    if (MainList()) SendMessageW(MainList(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    m_index = -1;
    FireEvent(event::kOnEditUpdate);
  }
}

LRESULT CALLBACK CDravoWCombo::ChildComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CDravoWCombo*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->m_combo != hwnd || !self->m_comboProc) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnChildMessage(hwnd, message, wParam, lParam);
}

LRESULT CDravoWCombo::OnChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = m_comboProc;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      m_mainList.m_remembered = m_searchList.m_remembered = m_index;
      ShowDropDown(nullptr);
      return 0;
    case WM_MOUSEWHEEL: {
      if (const int shown = ListVisible()) {
        SendMessageW(shown == 1 ? MainList() : SearchList(), WM_MOUSEWHEEL, wParam, lParam);
        return 0;
      }
      if (EditableStyle(m_comboStyle)) ShowDropDown(nullptr);
      const WPARAM key = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? VK_DOWN : VK_UP;
      if (MainList()) SendMessageW(MainList(), WM_KEYDOWN, key, 0);
      if (m_dropped && m_showHeader && HeaderList()) InvalidateRect(HeaderList(), nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd);
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    case WM_MOUSELEAVE:
      OnMouseLeave(hwnd);
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    case WM_THEMECHANGED:
      if (m_theme.IsOpen() && m_xpStyle != VARIANT_FALSE) m_theme.OpenThemeData(hwnd, u"COMBOBOX");
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    case common::WM_GRID_DRAGENTER:
    case common::WM_GRID_DRAGOVER:
      if (auto* info = reinterpret_cast<common::GRID_DROP_INFO*>(wParam); info && info->effect)
        *info->effect = DropEffect();
      return 0;
    case common::WM_GRID_DRAGLEAVE:
      return 0;
    case common::WM_GRID_DROP:
      if (auto* info = reinterpret_cast<common::GRID_DROP_INFO*>(wParam)) OnDrop(*info);
      return 0;
    case WM_PAINT: {
      // The box draws as the control's view: its field, text and button.
      PAINTSTRUCT ps{};
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        DrawView(dc, client);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    default:
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
}

bool CDravoWCombo::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      CreateWindows(hwnd);
      result = 0;
      return true;
    case WM_DESTROY:
      DestroyWindows();
      return false;
    case WM_SIZE:
      // The box keeps its own height: the field's.
      if (m_combo) {
        RECT box{};
        GetWindowRect(m_combo, &box);
        MoveWindow(m_combo, 0, 0, LOWORD(lParam), box.bottom - box.top, TRUE);
      }
      return false;
    case WM_SETFOCUS:
      OnSetFocus();
      return false;
    case WM_SETCURSOR:
      if (!common::ShowCursorShape(m_cursorShape)) return false;
      result = TRUE;
      return true;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(m_itemHeight);
      result = TRUE;
      return true;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (dis->hwndItem == MainList() || dis->hwndItem == SearchList())
        DrawListItem(*dis, dis->hwndItem == SearchList());
      if (m_showHeader && HeaderList() && IsWindowVisible(HeaderList()) && !m_headerColumnName.empty()) DrawHeader();
      result = TRUE;
      return true;
    }
    case WM_COMMAND:
      if (m_combo && reinterpret_cast<HWND>(lParam) == m_combo) {
        OnChildCommand(HIWORD(wParam));
        result = 0;
        return true;
      }
      return false;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      result = OnControlColor(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      return result != 0;
    default:
      return false;
  }
}

}  // namespace folio::combo
