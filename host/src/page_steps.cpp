#include "page_steps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "com/dispatch.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/window_dc.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/list_view_rows.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/property_frame.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::host {

using folio::core::Utf16ToUtf8;
using Kind = PageStep::Kind;

namespace {

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

bool Is(HWND hwnd, std::u16string_view cls) { return folio::core::WcsIEqualAscii(ClassOf(hwnd), cls); }

// A text as dump writes it: quoted, with quotes, backslashes and line
// breaks escaped.
std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

bool IsCheckButton(HWND hwnd) {
  if (!Is(hwnd, u"Button")) return false;
  DWORD type = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE;
}

int ListViewColumns(HWND list) {
  int count = 0;
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  while (SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column))) ++count;
  return count;
}

// The edit a person types into: the control itself, or a combo box's edit.
HWND TypingTarget(HWND control) {
  if (Is(control, u"Edit") || Is(control, u"RichEdit20W")) return control;
  if (!Is(control, u"ComboBox")) return nullptr;
  return FindWindowExW(control, nullptr, u"Edit", nullptr);
}

// The items of a tree view on rows (their parents open), top to bottom.
std::vector<HTREEITEM> TreeRows(HWND tree) {
  std::vector<HTREEITEM> rows;
  auto next = [tree](UINT code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  };
  for (HTREEITEM item = next(TVGN_ROOT, nullptr); item; item = next(TVGN_NEXTVISIBLE, item)) rows.push_back(item);
  return rows;
}

int TreeDepth(HTREEITEM item, HWND tree) {
  int depth = 0;
  while ((item = reinterpret_cast<HTREEITEM>(
              SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)))) != nullptr)
    ++depth;
  return depth;
}

std::u16string TreeText(HWND tree, HTREEITEM item) {
  WCHAR buffer[1024] = {};
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = 1024;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return buffer;
}

void ClickAt(HWND hwnd, POINT pt) {
  LPARAM where = MAKELPARAM(pt.x, pt.y);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, where);
}

}  // namespace

std::string AlertText(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY: return "undefined";
    case VT_NULL: return "null";
    case VT_BOOL: return value.boolVal ? "true" : "false";
    case VT_BSTR: return Utf16ToUtf8(folio::core::BstrView(value.bstrVal));
    case VT_R4: return Utf16ToUtf8(folio::core::FormatDouble(value.fltVal));
    case VT_R8: return Utf16ToUtf8(folio::core::FormatDouble(value.dblVal));
    case VT_DISPATCH:
    case VT_UNKNOWN: return value.punkVal ? "[object Object]" : "null";
    default: {
      folio::core::Variant text(value);
      if (FAILED(text.ChangeType(VT_BSTR))) return "[object]";
      return Utf16ToUtf8(folio::core::BstrView(text.bstrVal));
    }
  }
}

PageStepDriver::PageStepDriver(MessageBoxAnswers& answers, std::ostream& out, std::ostream& err)
    : PageResponder(answers, err), m_out(out), m_err(err) {}

void PageStepDriver::Start(std::vector<PageStep> steps, IDispatch* control) {
  m_steps = std::move(steps);
  m_next = 0;
  m_control = control;
}

int PageStepDriver::Answer(const folio::win::Question& question) {
  if (question.kind == folio::win::QuestionKind::Dialog && folio::win::IsColorChooser(question.dialog) &&
      !m_colors.empty()) {
    const std::u16string color = m_colors.front();
    m_colors.erase(m_colors.begin());
    m_err << "folio: proppage: colour chooser answered " << Utf16ToUtf8(color) << "\n";
    m_err.flush();
    if (color == u"cancel") return IDCANCEL;
    SetDlgItemTextW(question.dialog, folio::win::kChooseColorEdit, (u"#" + color).c_str());
    return IDOK;
  }
  if (question.kind == folio::win::QuestionKind::Dialog && folio::win::IsPropertyFrame(question.dialog))
    return Drive(question.dialog);
  return PageResponder::Answer(question);
}

int PageStepDriver::Drive(HWND frame) {
  m_frameSeen = true;
  if (m_failed || m_next >= m_steps.size()) return IDCANCEL;
  const PageStep& step = m_steps[m_next++];
  m_err << "folio: proppage: " << step.source << "\n";
  m_err.flush();
  switch (step.kind) {
    case Kind::Ok: return IDOK;
    case Kind::Cancel: return IDCANCEL;
    case Kind::Reopen: m_reopen = true; return IDCANCEL;
    case Kind::Color: m_colors.push_back(step.text); return folio::win::kActedOnDialog;
    default: break;
  }
  std::string why;
  if (!Do(step, frame, why)) {
    m_err << "folio: proppage: \"" << step.source << "\" cannot be done: " << why << "\n";
    m_err.flush();
    m_failed = true;
    return IDCANCEL;
  }
  return folio::win::kActedOnDialog;
}

bool PageStepDriver::Do(const PageStep& step, HWND frame, std::string& why) {
  if (step.kind == Kind::Apply) {
    HWND apply = GetDlgItem(frame, folio::win::kPropertyFrameApply);
    if (!apply || !IsWindowEnabled(apply)) {
      why = "Apply is disabled (no page has changes)";
      return false;
    }
    SendMessageW(apply, BM_CLICK, 0, 0);
    return true;
  }
  if (step.kind == Kind::Page) {
    HWND tabs = GetDlgItem(frame, folio::win::kPropertyFrameTabs);
    RECT rc{};
    if (!tabs || !SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(step.number), reinterpret_cast<LPARAM>(&rc))) {
      why = "the frame has " + std::to_string(folio::win::PropertyFramePageCount(frame)) + " page(s)";
      return false;
    }
    ClickAt(tabs, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    return true;
  }
  if (step.kind == Kind::Picture) {
    if (FAILED(folio::gdi::SaveWindowPng(frame, Utf16ToUtf8(step.text)))) {
      why = "the picture could not be written";
      return false;
    }
    return true;
  }
  HWND page = folio::win::PropertyFramePageWindow(frame);
  if (!page) {
    why = "the chosen page could not be shown";
    return false;
  }
  if (step.kind == Kind::Dump) {
    Dump(page);
    return true;
  }
  if (step.kind == Kind::Prop) {
    folio::core::Variant value;
    folio::com::DispArgs none;
    HRESULT hr = m_control ? folio::com::InvokeByName(m_control.get(), step.text, DISPATCH_PROPERTYGET, none, &value)
                           : E_NOINTERFACE;
    if (FAILED(hr)) {
      why = "the control has no property " + Utf16ToUtf8(step.text);
      return false;
    }
    m_out << Utf16ToUtf8(step.text) << "=" << AlertText(value) << "\n";
    m_out.flush();
    return true;
  }

  HWND control = GetDlgItem(page, step.id);
  if (!control) {
    why = "the page has no control " + std::to_string(step.id);
    return false;
  }
  if (!IsWindowEnabled(control)) {
    why = "control " + std::to_string(step.id) + " is disabled";
    return false;
  }
  switch (step.kind) {
    case Kind::Text: {
      HWND edit = TypingTarget(control);
      if (!edit) {
        why = "control " + std::to_string(step.id) + " takes no typing";
        return false;
      }
      // Typing over the whole text: the edit tells its change as it does
      // for a person.
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(step.text.c_str()));
      return true;
    }
    case Kind::Select: {
      const bool combo = Is(control, u"ComboBox");
      if (!combo && !Is(control, u"ListBox")) {
        why = "control " + std::to_string(step.id) + " has no items";
        return false;
      }
      LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
      if (step.number >= count) {
        why = "control " + std::to_string(step.id) + " has " + std::to_string(count) + " item(s)";
        return false;
      }
      SetFocus(control);
      SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(step.number), 0);
      SendMessageW(GetParent(control), WM_COMMAND,
                   MAKEWPARAM(static_cast<WORD>(step.id), combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
      return true;
    }
    case Kind::Check:
      if (!IsCheckButton(control)) {
        why = "control " + std::to_string(step.id) + " is no check box or radio button";
        return false;
      }
      if ((SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != (step.number == 1)) {
        SetFocus(control);
        SendMessageW(control, BM_CLICK, 0, 0);
      }
      return true;
    case Kind::Click:
      // A static that tells of clicks (a colour swatch) is clicked where
      // it stands.
      if (Is(control, u"Static") && (static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & SS_NOTIFY)) {
        RECT rc{};
        GetClientRect(control, &rc);
        ClickAt(control, POINT{rc.right / 2, rc.bottom / 2});
        return true;
      }
      if (!Is(control, u"Button")) {
        why = "control " + std::to_string(step.id) + " is no button";
        return false;
      }
      SetFocus(control);
      SendMessageW(control, BM_CLICK, 0, 0);
      return true;
    case Kind::Row: {
      if (Is(control, WC_TREEVIEW)) {
        // A tree view's row: the item's label is clicked.
        std::vector<HTREEITEM> rows = TreeRows(control);
        if (step.number < 0 || step.number >= static_cast<int>(rows.size())) {
          why = "tree " + std::to_string(step.id) + " has " + std::to_string(rows.size()) + " row(s)";
          return false;
        }
        HTREEITEM item = rows[static_cast<size_t>(step.number)];
        SendMessageW(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT rc{};
        std::memcpy(&rc, &item, sizeof item);
        SendMessageW(control, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
        ClickAt(control, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
        return true;
      }
      if (!Is(control, WC_LISTVIEW)) {
        why = "control " + std::to_string(step.id) + " is no list view or tree view";
        return false;
      }
      int count = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
      POINT pt{4, 0};
      if (step.number == -1) {
        // Below the last row.
        RECT last{};
        if (count > 0) SendMessageW(control, LVM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
        else SendMessageW(control, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&last));
        RECT client{};
        GetClientRect(control, &client);
        pt.y = count > 0 ? last.bottom + 1 : client.bottom - 1;
      } else {
        if (step.number >= count) {
          why = "list " + std::to_string(step.id) + " has " + std::to_string(count) + " row(s)";
          return false;
        }
        SendMessageW(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(step.number), FALSE);
        RECT rc{};
        SendMessageW(control, LVM_GETITEMRECT, static_cast<WPARAM>(step.number), reinterpret_cast<LPARAM>(&rc));
        pt.y = (rc.top + rc.bottom) / 2;
      }
      ClickAt(control, pt);
      return true;
    }
    default: break;
  }
  why = "nothing to do";
  return false;
}

void PageStepDriver::Dump(HWND page) {
  for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    std::u16string cls = ClassOf(control);
    m_out << GetDlgCtrlID(control) << " " << Utf16ToUtf8(cls);
    const bool listView = Is(control, WC_LISTVIEW);
    const bool treeView = Is(control, WC_TREEVIEW);
    if (!listView && !treeView) m_out << " " << Quoted(folio::win::WholeWindowText(control));
    if (IsCheckButton(control)) m_out << " check=" << SendMessageW(control, BM_GETCHECK, 0, 0);
    if (Is(control, u"ComboBox"))
      m_out << " sel=" << SendMessageW(control, CB_GETCURSEL, 0, 0) << " items=" << SendMessageW(control, CB_GETCOUNT, 0, 0);
    if (Is(control, u"ListBox"))
      m_out << " sel=" << SendMessageW(control, LB_GETCURSEL, 0, 0) << " items=" << SendMessageW(control, LB_GETCOUNT, 0, 0);
    if (listView) {
      int rows = static_cast<int>(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
      int columns = ListViewColumns(control);
      m_out << " sel=" << SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)
            << " rows=" << rows;
      for (int r = 0; r < rows; ++r) {
        std::u16string line;
        for (int c = 0; c < columns; ++c) {
          if (c) line += u"|";
          line += folio::win::ListViewText(control, r, c);
        }
        m_out << " " << Quoted(line);
      }
    }
    if (treeView) {
      // Each row's label, two blanks per level before it.
      std::vector<HTREEITEM> rows = TreeRows(control);
      HTREEITEM selected = reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
      auto at = std::find(rows.begin(), rows.end(), selected);
      m_out << " sel=" << (at == rows.end() ? -1 : at - rows.begin()) << " rows=" << rows.size();
      for (HTREEITEM item : rows)
        m_out << " " << Quoted(std::u16string(static_cast<size_t>(TreeDepth(item, control)) * 2, u' ') +
                               TreeText(control, item));
    }
    if (!IsWindowEnabled(control)) m_out << " disabled";
    if (!(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE)) m_out << " hidden";
    m_out << "\n";
  }
  m_out.flush();
}

}  // namespace folio::host
