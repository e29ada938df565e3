// The page's tab order: the elements a Tab goes through (form fields shown
// in windows, controls), those with a positive tabindex first, by it, then
// the others in the page's order; one of a negative tabindex is passed
// over. It is worked out again only when the page changed, and a Tab asks
// only the stops it passes whether their windows take the focus now, so
// that a Tab costs the same on a page of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "com/ptr.h"
#include "html/dom.h"

namespace folio::host {

class TabOrder {
 public:
  // What the order was worked out of: the page's changes, and the windows
  // its fields and controls have.
  struct Source {
    std::uint64_t changes = 0;
    std::uint64_t fields = 0;
    std::size_t controls = 0;
    bool operator==(const Source&) const = default;
  };
  // Works the order out again from `document` when `source` is not what it
  // was worked out of; `stop` tells whether an element is shown by a field
  // window or a control at all.
  void Follow(const Source& source, html::Document& document, const std::function<bool(html::Element&)>& stop);
  // The stop after (`backward`: before) `from`, going round, whose window
  // takes the focus now (`takes`); from outside the order (`from` null or
  // no stop) the first (last) that does. Null when none does.
  html::Element* Next(const html::Element* from, bool backward,
                      const std::function<bool(html::Element&)>& takes) const;

 private:
  std::optional<Source> m_source;
  std::vector<folio::com::ComPtr<html::Element>> m_stops;
  std::unordered_map<const html::Element*, std::size_t> m_at;
};

}  // namespace folio::host
