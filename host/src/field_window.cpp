#include "field_window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "com/object.h"
#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/win.h"

namespace folio::host {

using folio::com::ComPtr;

// Hears the field's property changes (a script's, a binder's, the user's)
// and shows them.
class FieldWindow::Sink final : public folio::com::Object<IPropertyNotifySink> {
 public:
  explicit Sink(FieldWindow* owner) : m_owner(owner) {}
  void Forget() { m_owner = nullptr; }
  HRESULT OnChanged(DISPID) override {
    if (m_owner) m_owner->Show();
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }

 private:
  FieldWindow* m_owner;
};

bool FieldWindow::ShownInWindow(html::Element& element) {
  html::FormControl* field = element.AsFormControl();
  return field && field->Type() != u"hidden";
}

FieldWindow::FieldWindow(html::Element& element, HWND page)
    : m_element(&element), m_field(element.AsFormControl()) {
  const std::u16string type = m_field->Type();
  if (type == u"textarea") m_kind = Kind::TextArea;
  else if (type == u"checkbox") m_kind = Kind::Check;
  else if (type == u"radio") m_kind = Kind::Radio;
  else if (type == u"button" || type == u"submit" || type == u"reset" || type == u"image") m_kind = Kind::Button;
  else if (type == u"select-one" || type == u"select-multiple") m_kind = m_field->ShownAsList() ? Kind::List : Kind::DropDown;
  else m_kind = Kind::Edit;
  Create(page);
  // What changes the field from now on shows in the window.
  m_sink = folio::com::Make<Sink>(this);
  ComPtr<IConnectionPointContainer> points;
  if (SUCCEEDED(element.QueryInterface(IConnectionPointContainer::iid, points.put_void())) && points &&
      SUCCEEDED(points->FindConnectionPoint(IID_IPropertyNotifySink, m_point.put())) && m_point &&
      FAILED(m_point->Advise(static_cast<IPropertyNotifySink*>(m_sink.get()), &m_cookie)))
    m_point = nullptr;
}

FieldWindow::~FieldWindow() {
  if (m_sink) m_sink->Forget();
  if (m_point) m_point->Unadvise(m_cookie);
  if (m_hwnd) DestroyWindow(m_hwnd);
}

void FieldWindow::Create(HWND page) {
  const char16_t* cls = u"Edit";
  DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  switch (m_kind) {
    case Kind::Edit:
      exStyle = WS_EX_CLIENTEDGE;
      style |= ES_AUTOHSCROLL | (m_field->Type() == u"password" ? ES_PASSWORD : 0);
      break;
    case Kind::TextArea:
      exStyle = WS_EX_CLIENTEDGE;
      style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
      break;
    case Kind::Button:
      cls = u"Button";
      style |= BS_PUSHBUTTON | BS_NOTIFY;
      break;
    case Kind::Check:
      cls = u"Button";
      style |= BS_CHECKBOX | BS_NOTIFY;
      break;
    case Kind::Radio:
      cls = u"Button";
      style |= BS_RADIOBUTTON | BS_NOTIFY;
      break;
    case Kind::DropDown:
      cls = u"ComboBox";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case Kind::List:
      cls = u"ListBox";
      exStyle = WS_EX_CLIENTEDGE;
      style |= LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT |
               (m_field->Type() == u"select-multiple" ? LBS_EXTENDEDSEL : 0);
      break;
  }
  // Made hidden: it shows once the page gives it its box.
  m_hwnd = CreateWindowExW(exStyle, cls, u"", style, 0, 0, 0, 0, page, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!m_hwnd) return;
  SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  Show();
}

bool FieldWindow::IsButton() const { return m_kind == Kind::Button || m_kind == Kind::Check || m_kind == Kind::Radio; }

std::u16string FieldWindow::WindowText() const {
  const int length = GetWindowTextLengthW(m_hwnd);
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(m_hwnd, text.data(), length + 1), 0)));
  return text;
}

void FieldWindow::Show() {
  if (!m_hwnd || m_showing) return;
  m_showing = true;
  const bool enabled = !m_field->Disabled();
  if ((IsWindowEnabled(m_hwnd) != FALSE) != enabled) EnableWindow(m_hwnd, enabled);
  switch (m_kind) {
    case Kind::Edit:
    case Kind::TextArea: {
      // An edit shows text with Windows line ends.
      std::u16string value = m_field->Value();
      if (m_kind == Kind::TextArea) {
        std::u16string crlf;
        for (size_t i = 0; i < value.size(); ++i) {
          if (value[i] == u'\n' && (i == 0 || value[i - 1] != u'\r')) crlf += u'\r';
          crlf += value[i];
        }
        value = std::move(crlf);
      }
      if (WindowText() != value) SetWindowTextW(m_hwnd, value.c_str());
      SendMessageW(m_hwnd, EM_SETREADONLY, m_field->ReadOnly(), 0);
      SendMessageW(m_hwnd, EM_LIMITTEXT, static_cast<WPARAM>(m_field->MaxLength()), 0);
      break;
    }
    case Kind::Button:
      if (WindowText() != m_field->Caption()) SetWindowTextW(m_hwnd, m_field->Caption().c_str());
      break;
    case Kind::Check:
    case Kind::Radio:
      SendMessageW(m_hwnd, BM_SETCHECK, m_field->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Kind::DropDown:
    case Kind::List: ShowOptions(); break;
  }
  m_showing = false;
}

void FieldWindow::ShowOptions() {
  const bool combo = m_kind == Kind::DropDown;
  const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT textLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
  const std::vector<html::FormControl::Option> options = m_field->Options();
  // The items anew only when the texts changed.
  bool same = SendMessageW(m_hwnd, count, 0, 0) == static_cast<LRESULT>(options.size());
  for (size_t i = 0; same && i < options.size(); ++i) {
    const LRESULT length = SendMessageW(m_hwnd, textLength, i, 0);
    std::u16string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
    SendMessageW(m_hwnd, getText, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
    same = text == options[i].text;
  }
  if (!same) {
    SendMessageW(m_hwnd, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const html::FormControl::Option& option : options)
      SendMessageW(m_hwnd, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.text.c_str()));
  }
  int current = -1;
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i].selected) {
      current = static_cast<int>(i);
      break;
    }
  if (combo) {
    if (SendMessageW(m_hwnd, CB_GETCURSEL, 0, 0) != current) SendMessageW(m_hwnd, CB_SETCURSEL, current, 0);
  } else if (m_field->Type() == u"select-multiple") {
    for (size_t i = 0; i < options.size(); ++i)
      if ((SendMessageW(m_hwnd, LB_GETSEL, i, 0) > 0) != options[i].selected)
        SendMessageW(m_hwnd, LB_SETSEL, options[i].selected, static_cast<LPARAM>(i));
  } else if (SendMessageW(m_hwnd, LB_GETCURSEL, 0, 0) != current) {
    SendMessageW(m_hwnd, LB_SETCURSEL, current, 0);
  }
}

void FieldWindow::TakeText() {
  // A text area's value keeps the edit's line ends ("\r\n"), as the
  // browser's does.
  EditTextChange change;
  const bool splice = SendMessageW(m_hwnd, EM_GETTEXTCHANGE, 0, reinterpret_cast<LPARAM>(&change)) != FALSE;
  const std::uint64_t before = m_field->ValueVersion();
  const bool inStep = splice && change.serial == m_textSerial + 1 && before == m_valueVersion;
  m_showing = true;
  // A key typed into a long text costs the key, not the text.
  if (inStep) m_field->TakeEdit(change.at, change.removed, std::u16string_view(change.inserted, change.insertedLength));
  else m_field->TakeValue(WindowText());
  m_showing = false;
  // In step only when nothing but this take changed the field (a handler
  // it ran may have set the value, which the window then does not show).
  const std::uint64_t after = m_field->ValueVersion();
  m_textSerial = change.serial;
  m_valueVersion = after - before <= 1 ? after : ~std::uint64_t{0};
}

void FieldWindow::FireChange() {
  html::EventInfo change;
  change.type = u"change";
  html::FireEvent(*m_element, std::move(change));
}

void FieldWindow::Command(WORD code) {
  if (m_showing) return;
  // Held: the page's handlers may take the field out of the page.
  const ComPtr<html::Element> held = m_element;
  switch (m_kind) {
    case Kind::Edit:
    case Kind::TextArea:
      if (code == EN_CHANGE) TakeText();
      break;
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
      if (code == BN_CLICKED) html::Click(*m_element, html::EventInfo{});
      break;
    case Kind::DropDown:
    case Kind::List:
      // A list whose drag ended without a release to it (the pointer was
      // taken) tells that drag's change before anything else.
      if (m_kind == Kind::List && m_chosenBefore && GetCapture() != m_hwnd) TellHeldChange();
      if (m_kind == Kind::DropDown && code == CBN_CLOSEUP) {
        TellHeldChange();
      } else if (code == CBN_SELCHANGE || code == LBN_SELCHANGE) {  // the same code, 1
        std::vector<size_t> selected;
        if (m_kind == Kind::DropDown) {
          const LRESULT at = SendMessageW(m_hwnd, CB_GETCURSEL, 0, 0);
          if (at >= 0) selected.push_back(static_cast<size_t>(at));
        } else {
          const LRESULT items = SendMessageW(m_hwnd, LB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < items; ++i)
            if (SendMessageW(m_hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected.push_back(static_cast<size_t>(i));
        }
        // A list's press holds the pointer while its drag goes on, and a
        // drop-down's list stays down while the pointer and the keys go
        // through its rows: the change is told as one, at the release or
        // as the list closes up (TellHeldChange).
        const bool held = m_kind == Kind::List ? GetCapture() == m_hwnd
                                               : SendMessageW(m_hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (held && !m_chosenBefore) m_chosenBefore = Chosen();
        m_showing = true;
        m_field->TakeSelection(selected);
        m_showing = false;
        if (held) break;
        m_chosenBefore.reset();
        FireChange();
      }
      break;
  }
}

void FieldWindow::ButtonReleased() {
  if (m_kind == Kind::List) TellHeldChange();
}

void FieldWindow::EscapePressed() {
  if (m_kind != Kind::DropDown || !m_chosenBefore) return;
  // The field goes back to its choice (its sink shows it in the window),
  // and as the list closes up nothing is left to tell.
  const std::vector<size_t> before = *std::exchange(m_chosenBefore, std::nullopt);
  // Held: what hears of the field (a binder) may take it out of the page.
  const ComPtr<html::Element> held = m_element;
  m_field->TakeSelection(before);
}

void FieldWindow::TellHeldChange() {
  if (!m_chosenBefore) return;
  const std::vector<size_t> before = *std::exchange(m_chosenBefore, std::nullopt);
  // Held: the page's handlers may take the field out of the page.
  const ComPtr<html::Element> held = m_element;
  if (Chosen() != before) FireChange();
}

std::vector<size_t> FieldWindow::Chosen() const {
  std::vector<size_t> chosen;
  const std::vector<html::FormControl::Option> options = m_field->Options();
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i].selected) chosen.push_back(i);
  return chosen;
}

void FieldWindow::FocusTaken() {
  m_focused = true;
  m_valueAtFocus = m_field->Value();
}

void FieldWindow::FocusLeft() {
  if (m_kind == Kind::List) TellHeldChange();
  if (!m_focused) return;
  m_focused = false;
  if ((m_kind == Kind::Edit || m_kind == Kind::TextArea) && m_field->Value() != m_valueAtFocus) FireChange();
}

bool FieldWindow::EnterPressed() {
  if (m_kind != Kind::Edit) return false;
  const ComPtr<html::Element> held = m_element;
  if (m_field->Value() != m_valueAtFocus) {
    m_valueAtFocus = m_field->Value();
    FireChange();
  }
  html::SubmitImplicitly(*m_element);
  return true;
}

bool FieldWindow::SelectAll() {
  if (m_kind != Kind::Edit && m_kind != Kind::TextArea) return false;
  SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
  return true;
}

void FieldWindow::MoveTo(const RECT* place) {
  if (!m_hwnd) return;
  if (!place) {
    ShowWindow(m_hwnd, SW_HIDE);
    return;
  }
  RECT was{};
  GetWindowRect(m_hwnd, &was);
  MoveWindow(m_hwnd, place->left, place->top, place->right - place->left, place->bottom - place->top, TRUE);
  // A list made before its box knew its rows when it scrolled to its
  // chosen items: given a height, it shows them anew from its first row.
  if (m_kind == Kind::List && was.bottom - was.top != place->bottom - place->top) ShowChosenRows();
  if (!IsWindowVisible(m_hwnd)) ShowWindow(m_hwnd, SW_SHOWNA);
}

void FieldWindow::ShowChosenRows() {
  SendMessageW(m_hwnd, LB_SETTOPINDEX, 0, 0);
  // The last chosen, as choosing them one by one would leave it.
  const std::vector<html::FormControl::Option> options = m_field->Options();
  for (size_t i = options.size(); i-- > 0;)
    if (options[i].selected) {
      SendMessageW(m_hwnd, LB_SETCARETINDEX, i, 0);
      return;
    }
}

}  // namespace folio::host
