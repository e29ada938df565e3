// A form field of the page in a window of the platform's own standard
// controls, kept at the field's box as the page is laid out: a text field
// or a text area in an edit, a button, check box or radio button in a
// button, a drop-down SELECT in a combo box, a list in a list box. What the
// field holds and what the window shows are kept in step both ways: the
// window shows what scripts and binders put into the field (its property
// sinks tell), and what the user does in the window goes into the field
// (its sinks hear of it, so a binder writes it back) with the page's events
// (html/dom.h: FireEvent, Click).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "com/connection_point.h"
#include "com/ptr.h"
#include "html/dom.h"
#include "page_window.h"

namespace folio::host {

class FieldWindow final : public PlacedControl {
 public:
  // The window for `element` (a form field that is shown in a window), a
  // child of the page's window `page`.
  FieldWindow(html::Element& element, HWND page);
  ~FieldWindow();
  FieldWindow(const FieldWindow&) = delete;
  FieldWindow& operator=(const FieldWindow&) = delete;

  // Whether the page shows a field of this kind in a window (not a hidden
  // field).
  static bool ShownInWindow(html::Element& element);

  HWND Handle() const { return m_hwnd; }
  // What the field holds, shown again (its options too).
  void Show();
  // A notification of the window to the page's window (WM_COMMAND).
  void Command(WORD code);
  // The left button came up on the field's window: a list's onchange,
  // held back while the press and its drag went on, is told once, when
  // its choice is not what it was before the press.
  void ButtonReleased();
  // Escape, on its way to the field's window: a drop-down whose list is
  // down goes back to the choice it had before its rows were gone
  // through, and tells no change as its window closes the list.
  void EscapePressed();
  // The window took the focus: what the field held then, against which its
  // onchange is decided when the focus leaves.
  void FocusTaken();
  // The focus left: onchange when the user changed the text since.
  void FocusLeft();
  // Enter in a text field: its change is told, and the form is submitted
  // as a browser does (its submit button clicked, or the form submitted
  // when the field is its only text field). False for any other field,
  // whose window takes the key itself.
  bool EnterPressed();
  // Its text selected (select(), Ctrl+A); false for a field without text.
  bool SelectAll();
  // Whether the field is a button of any kind (Space clicks it).
  bool IsButton() const;
  // Whether it is a push button (Enter clicks it too).
  bool IsPushButton() const { return m_kind == Kind::Button; }
  // Whether its window takes the mouse's clicks as clicks of its own (the
  // page makes no click of a button's mouse-up: its window tells it).
  bool ClicksItself() const { return IsButton(); }

  // PlacedControl
  html::Element& ElementOf() override { return *m_element; }
  void MoveTo(const RECT* place) override;
  void DrawInto(HDC, const RECT&) override {}  // its window shows it

 private:
  enum class Kind { Edit, TextArea, Button, Check, Radio, DropDown, List };
  class Sink;

  void Create(HWND page);
  void ShowOptions();
  void ShowChosenRows();  // a list's chosen items in view, from its top
  void FireChange();
  // A held-back change told once, when the choice is not what it was
  // before it was held.
  void TellHeldChange();
  std::u16string WindowText() const;
  // EN_CHANGE: the field takes what the person changed in the window.
  void TakeText();
  std::vector<size_t> Chosen() const;  // a list's selected options

  folio::com::ComPtr<html::Element> m_element;
  html::FormControl* m_field;
  Kind m_kind;
  HWND m_hwnd = nullptr;
  folio::com::ComPtr<Sink> m_sink;
  folio::com::ComPtr<IConnectionPoint> m_point;
  DWORD m_cookie = 0;
  bool m_showing = false;           // the window is being given what the field holds
  // What a text's window and its field were at when the field last took
  // the window's text: while both are only one change on, the field takes
  // the change and not the text (EM_GETTEXTCHANGE).
  std::uint64_t m_textSerial = ~std::uint64_t{0};
  std::uint64_t m_valueVersion = ~std::uint64_t{0};
  std::u16string m_valueAtFocus;   // text fields: onchange is decided against it
  bool m_focused = false;
  // A list's choice before the press whose changes wait for the release,
  // or a drop-down's before its list went through rows whose changes wait
  // for it to close up; none while nothing waits.
  std::optional<std::vector<size_t>> m_chosenBefore;
};

}  // namespace folio::host
