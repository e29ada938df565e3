// The form fields of a page in windows (field_window.h): a window for each
// field the page lays out, made as the field comes and destroyed as it
// goes; their notifications to the page's window handed to them; and the
// focus of the page's window and its fields told to the page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "field_window.h"
#include "page_window.h"

namespace folio::host {

class PageFields final : public PageWindowListener {
 public:
  // `focusMoved` is called when a field's window or the page's window took
  // the focus.
  PageFields(PageWindow& window, std::function<void()> focusMoved);
  ~PageFields();
  PageFields(const PageFields&) = delete;
  PageFields& operator=(const PageFields&) = delete;

  // The field whose window `window` is or lies in (a combo box's list or
  // edit); null for none.
  FieldWindow* Of(HWND window) const;
  FieldWindow* Of(const html::Element& element) const;
  // The fields' windows in the page's order.
  std::vector<FieldWindow*> InOrder() const;
  // A count that grows whenever a field's window comes or goes.
  std::uint64_t Generation() const { return m_generation; }

  // PageWindowListener
  void LaidOut(const std::vector<html::Element*>& fields) override;
  bool ShowsField(const html::Element& field) override { return Of(field) != nullptr; }
  bool PageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  PageWindow& m_window;
  std::function<void()> m_focusMoved;
  std::map<const html::Element*, std::unique_ptr<FieldWindow>> m_fields;
  // The fields by their windows: a window's field is found by going up
  // from it, never by asking every field (messages come by the thousand).
  std::unordered_map<HWND, FieldWindow*> m_byWindow;
  std::vector<const html::Element*> m_order;  // as last laid out
  std::uint64_t m_generation = 0;
};

}  // namespace folio::host
