#include "page_fields.h"

#include <set>

#include "gdi/gdi.h"
#include "win/controls.h"
#include "win/win.h"

namespace folio::host {

PageFields::PageFields(PageWindow& window, std::function<void()> focusMoved)
    : m_window(window), m_focusMoved(std::move(focusMoved)) {
  m_window.SetListener(this);
}

PageFields::~PageFields() {
  m_window.SetListener(nullptr);
  for (auto& [element, field] : m_fields) m_window.RemoveControl(field.get());
}

FieldWindow* PageFields::Of(HWND window) const {
  // A combo box's parts are its children, its dropped list a window it owns.
  for (HWND w = window; w; w = WindowAround(w)) {
    if (auto found = m_byWindow.find(w); found != m_byWindow.end()) return found->second;
    if (w == m_window.Handle()) return nullptr;  // the page's own window is no field's
  }
  return nullptr;
}

FieldWindow* PageFields::Of(const html::Element& element) const {
  auto found = m_fields.find(&element);
  return found == m_fields.end() ? nullptr : found->second.get();
}

std::vector<FieldWindow*> PageFields::InOrder() const {
  std::vector<FieldWindow*> out;
  for (const html::Element* element : m_order)
    if (FieldWindow* field = Of(*element)) out.push_back(field);
  return out;
}

void PageFields::LaidOut(const std::vector<html::Element*>& fields) {
  std::set<const html::Element*> now;
  for (html::Element* element : fields) {
    if (!FieldWindow::ShownInWindow(*element)) continue;
    now.insert(element);
    if (m_fields.count(element)) {
      m_fields[element]->Show();  // its options may have changed with the page
      continue;
    }
    auto field = std::make_unique<FieldWindow>(*element, m_window.Handle());
    if (!field->Handle()) continue;
    FieldWindow* made = field.get();
    m_byWindow.emplace(made->Handle(), made);
    m_fields.emplace(element, std::move(field));
    ++m_generation;
    m_window.AddControl(made, true);
  }
  for (auto it = m_fields.begin(); it != m_fields.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    m_window.RemoveControl(it->second.get());
    m_byWindow.erase(it->second->Handle());
    it = m_fields.erase(it);
    ++m_generation;
  }
  m_order.assign(fields.begin(), fields.end());
}

bool PageFields::PageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      FieldWindow* field = Of(reinterpret_cast<HWND>(lParam));
      if (!field) return false;
      const WORD code = HIWORD(wParam);
      if (code == EN_SETFOCUS || code == BN_SETFOCUS || code == CBN_SETFOCUS || code == LBN_SETFOCUS) {
        m_focusMoved();
      } else {
        field->Command(code);
      }
      result = 0;
      return true;
    }
    case WM_SETFOCUS:
      m_focusMoved();
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A click on the page itself takes the focus from the field or
      // control that had it.
      if (GetFocus() != m_window.Handle()) SetFocus(m_window.Handle());
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Check boxes and radio buttons on the page's own background.
      if (FieldWindow* field = Of(reinterpret_cast<HWND>(lParam)); field && field->IsButton()) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace folio::host
