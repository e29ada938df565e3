// A user at the page: mouse and keys on the page's own window and its
// fields' windows reach its elements as events (the element under the
// pointer, the element with the focus) before the windows take them; keys
// go to the control they are typed into before they are dispatched (its
// accelerator handling may keep or change them); a Tab moves the focus
// through the page's fields and controls in tab order; and `--input` plays
// its lines through the window system's input.
#include <algorithm>
#include <fstream>

#include "com/message_queue.h"
#include "core/wtext.h"
#include "page.h"
#include "win/imm.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::host {

using folio::com::ComPtr;

namespace {

bool IsMouseMessage(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      return true;
    default: return false;
  }
}

// The buttons down, as window.event.button tells them.
LONG ButtonsOf(WPARAM keys) {
  return ((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_RBUTTON) ? 2 : 0) | ((keys & MK_MBUTTON) ? 4 : 0);
}

html::EventInfo EventOf(std::u16string type) {
  html::EventInfo info;
  info.type = std::move(type);
  info.shiftKey = GetKeyState(VK_SHIFT) < 0;
  info.ctrlKey = GetKeyState(VK_CONTROL) < 0;
  info.altKey = GetKeyState(VK_MENU) < 0;
  return info;
}

// A press on a field's sunken edge: the edge is part of the field's box, so
// the press is the field's, at the nearest point inside it (its caret goes
// there, it takes the focus), as the browser's own fields take it.
bool PressOnEdge(MSG& msg) {
  UINT client = 0;
  switch (msg.message) {
    case WM_NCLBUTTONDOWN: client = WM_LBUTTONDOWN; break;
    case WM_NCLBUTTONUP: client = WM_LBUTTONUP; break;
    case WM_NCLBUTTONDBLCLK: client = WM_LBUTTONDBLCLK; break;
    case WM_NCRBUTTONDOWN: client = WM_RBUTTONDOWN; break;
    case WM_NCRBUTTONUP: client = WM_RBUTTONUP; break;
    default: return false;
  }
  if (msg.wParam != HTBORDER) return false;
  RECT inside{};
  if (!GetClientRect(msg.hwnd, &inside) || inside.right <= 0 || inside.bottom <= 0) return false;
  POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  ScreenToClient(msg.hwnd, &at);
  at.x = std::clamp<LONG>(at.x, 0, inside.right - 1);
  at.y = std::clamp<LONG>(at.y, 0, inside.bottom - 1);
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  msg.message = client;
  msg.wParam = keys;
  msg.lParam = MAKELPARAM(at.x, at.y);
  return true;
}

}  // namespace

bool Page::OfferKey(MSG& msg, bool uiActiveOnly) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
      msg.message != WM_SYSKEYUP)
    return false;
  // The focus may have gone into a control by the mouse without its site
  // being told: the page follows it before the key goes anywhere.
  if (!uiActiveOnly) FocusMoved();
  // The UI-active control first, when the key is typed into it (a browser
  // passes it on to its own page); never a control focused before.
  HostedControl* active = m_uiActive;
  if (active) {
    const HWND window = active->Window();
    if ((!window || WindowWithin(msg.hwnd, window)) && active->TranslateAccelerator(msg) == S_OK) return true;
  }
  for (auto& control : m_controls) {
    if (control.get() == active) continue;
    HWND window = control->Window();
    if (!window || !WindowWithin(msg.hwnd, window)) continue;
    if (control->TranslateAccelerator(msg) == S_OK) return true;
    break;
  }
  if (uiActiveOnly) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
    return MoveFocus(GetKeyState(VK_SHIFT) < 0);
  return false;
}

bool Page::OwnsInputWindow(HWND window) const {
  if (!m_pageWindow || !window || m_shutDown) return false;
  return window == m_pageWindow->Handle() || (m_fields && m_fields->Of(window));
}

bool Page::OfferElementInput(MSG& msg) {
  if (!Running() || !m_document || !OwnsInputWindow(msg.hwnd)) return false;
  // Held: a handler may end the page.
  const ComPtr<html::Document> document = m_document;
  if (m_fields && m_fields->Of(msg.hwnd)) PressOnEdge(msg);
  if (IsMouseMessage(msg.message)) return OfferMouse(msg);
  return OfferKeyToElement(msg);
}

bool Page::OfferMouse(MSG& msg) {
  const HWND page = m_pageWindow->Handle();
  POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  FieldWindow* field = m_fields ? m_fields->Of(msg.hwnd) : nullptr;
  if (msg.hwnd != page) MapWindowPoints(msg.hwnd, page, &at, 1);
  ComPtr<html::Element> element(field ? &field->ElementOf() : m_pageWindow->ElementAt(at));
  auto event = [&](std::u16string type) {
    html::EventInfo info = EventOf(std::move(type));
    info.button = ButtonsOf(msg.wParam);
    info.clientX = at.x;
    info.clientY = at.y;
    return info;
  };
  // The pointer went from one element to another.
  if (element != m_hover) {
    const ComPtr<html::Element> left = std::exchange(m_hover, element);
    if (left) {
      html::EventInfo out = event(u"mouseout");
      out.fromElement = left;
      out.toElement = element;
      html::FireEvent(*left, std::move(out));
    }
    if (element) {
      html::EventInfo over = event(u"mouseover");
      over.fromElement = left;
      over.toElement = element;
      html::FireEvent(*element, std::move(over));
    }
  }
  if (!element) return false;
  switch (msg.message) {
    case WM_MOUSEMOVE: html::FireEvent(*element, event(u"mousemove")); return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      html::EventInfo down = event(u"mousedown");
      if (msg.message == WM_LBUTTONDOWN) down.button = 1;
      else if (msg.message == WM_RBUTTONDOWN) down.button = 2;
      else down.button = 4;
      m_pressed = msg.message == WM_LBUTTONDOWN ? element : nullptr;
      // Cancelled, the press does nothing more (no focus, no selection).
      if (html::FireEvent(*element, std::move(down)).cancelled) return true;
      // On the page's own text a press starts a selection.
      if (msg.message == WM_LBUTTONDOWN && !field) html::FireEvent(*element, event(u"selectstart"));
      return false;
    }
    case WM_LBUTTONDBLCLK: {
      m_pressed = nullptr;
      html::FireEvent(*element, event(u"dblclick"));
      return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // A list tells the change its press and drag made as the button
      // comes up, before the mouseup.
      if (field && msg.message == WM_LBUTTONUP) field->ButtonReleased();
      html::EventInfo up = event(u"mouseup");
      up.button = msg.message == WM_LBUTTONUP ? 1 : msg.message == WM_RBUTTONUP ? 2 : 4;
      const bool cancelled = html::FireEvent(*element, std::move(up)).cancelled;
      // The handlers of both may have taken the field out of the page.
      field = m_fields ? m_fields->Of(msg.hwnd) : nullptr;
      // Down and up on one element make a click; a button's own window
      // tells its clicks (by the mouse or the keys) itself.
      const ComPtr<html::Element> pressed = std::exchange(m_pressed, nullptr);
      if (msg.message == WM_LBUTTONUP && pressed == element && !(field && field->ClicksItself()))
        html::Click(*element, event(u"click"));
      return cancelled;
    }
    default: return false;
  }
}

bool Page::OfferKeyToElement(MSG& msg) {
  const UINT message = msg.message;
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_KEYUP && message != WM_SYSKEYUP &&
      message != WM_CHAR)
    return false;
  FieldWindow* field = m_fields ? m_fields->Of(msg.hwnd) : nullptr;
  // The element with the focus: the field typed into, else what the
  // document has active (the page's body).
  ComPtr<html::Element> element(field ? &field->ElementOf() : m_document->ActiveElement());
  if (!element) return false;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  html::EventInfo info = EventOf(message == WM_CHAR ? u"keypress" : down ? u"keydown" : u"keyup");
  info.keyCode = static_cast<LONG>(msg.wParam);
  // A character typed as itself (not by a key of the layout) is told as
  // the key that types it.
  const bool packet = message != WM_CHAR && LOWORD(msg.wParam) == VK_PACKET;
  if (packet) {
    const SHORT key = VkKeyScanW(static_cast<WCHAR>(HIWORD(msg.wParam)));
    info.keyCode = key == -1 ? 0 : LOBYTE(key);
  }
  const LONG told = info.keyCode;
  const html::EventOutcome outcome = html::FireEvent(*element, std::move(info));
  // Its handlers may have taken the field out of the page.
  field = m_fields ? m_fields->Of(msg.hwnd) : nullptr;
  // A handler that cancels keeps the key from the field; one that changes
  // keyCode changes the key (a character of 0 is none).
  if (outcome.cancelled) return true;
  if (outcome.keyCode != told) {
    if (message == WM_CHAR && outcome.keyCode == 0) return true;
    msg.wParam = static_cast<WPARAM>(outcome.keyCode);
  }
  if (message != WM_KEYDOWN) return false;
  // A drop-down's list closes on Escape without the choice its rows made.
  if (msg.wParam == VK_ESCAPE && field) field->EscapePressed();
  const bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
  if (msg.wParam == VK_TAB && plain) return MoveFocus(GetKeyState(VK_SHIFT) < 0);
  // Ctrl+A selects a text field's whole text, as the browser's own fields
  // do (the platform's plain edit takes no such key).
  const bool controlOnly = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
  if (msg.wParam == 'A' && controlOnly && field && field->SelectAll()) return true;
  if (msg.wParam == VK_RETURN && plain && field) {
    // Enter presses a push button; a check box or radio button changes by
    // a click or the space bar only, and leaves Enter to the page.
    if (field->IsPushButton()) {
      html::Click(*element, EventOf(u"click"));
      return true;
    }
    // Enter in a text field tells its change and submits its form; the
    // other fields take it themselves (a text area as a line, a drop-down
    // list to close its list on the choice).
    if (field->EnterPressed()) return true;
  }
  return false;
}

void Page::PlayStep(const InputStep& step, int line) {
  using Kind = InputStep::Kind;
  HWND page = m_pageWindow ? m_pageWindow->Handle() : nullptr;
  POINT at{step.x, step.y};
  if (page) ClientToScreen(page, &at);
  const auto button = step.right ? folio::win::MouseButton::Right : folio::win::MouseButton::Left;
  switch (step.kind) {
    case Kind::Move: folio::win::MouseMoveTo(at); break;
    case Kind::Down: folio::win::MouseDown(button, at); break;
    case Kind::Up: folio::win::MouseUp(button, at); break;
    case Kind::Click:
    case Kind::RClick: folio::win::MouseClick(button, at); break;
    case Kind::DblClick:
      folio::win::MouseClick(button, at);
      folio::win::MouseClick(button, at);
      break;
    case Kind::Wheel: folio::win::MouseWheel(step.delta, at); break;
    case Kind::Key:
    case Kind::KeyDown:
      for (BYTE m : step.modifiers) folio::win::KeyDown(m);
      if (step.kind == Kind::Key) {
        folio::win::KeyPress(step.key);
        for (auto m = step.modifiers.rbegin(); m != step.modifiers.rend(); ++m) folio::win::KeyUp(*m);
      } else {
        folio::win::KeyDown(step.key);
      }
      break;
    case Kind::KeyUp:
      folio::win::KeyUp(step.key);
      for (auto m = step.modifiers.rbegin(); m != step.modifiers.rend(); ++m) folio::win::KeyUp(*m);
      break;
    case Kind::Type: folio::win::TypeKeys(step.text); break;
    case Kind::Compose: folio::win::Compose(step.text, false); break;
    case Kind::Commit: folio::win::Compose(step.text, true); break;
    case Kind::Wait: m_run.ServeFor(std::chrono::milliseconds(step.milliseconds)); break;
    case Kind::Script: RunScript(step.text, u"input", line); break;
    case Kind::Menu: m_run.Responder().AnswerNextMenu(step.menu); break;
    case Kind::Choose: m_run.Responder().ChooseNextFiles(step.files); break;
    case Kind::Nothing: break;
  }
}

}  // namespace folio::host
