#include "tab_order.h"

#include <algorithm>

#include "core/wtext.h"

namespace folio::host {

void TabOrder::Follow(const Source& source, html::Document& document,
                      const std::function<bool(html::Element&)>& stop) {
  if (m_source == source) return;
  m_source = source;
  struct Stop {
    folio::com::ComPtr<html::Element> element;
    long long tabIndex;
  };
  std::vector<Stop> stops;
  for (const folio::com::ComPtr<html::Element>& element : document.Elements()) {
    if (!stop(*element)) continue;
    const std::optional<std::u16string> index = element->GetAttribute(u"tabindex");
    const std::optional<long long> number = index ? folio::core::ParseInt64(*index) : std::nullopt;
    if (number && *number < 0) continue;
    stops.push_back({element, number ? std::min<long long>(*number, 32767) : 0});
  }
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    if ((a.tabIndex > 0) != (b.tabIndex > 0)) return a.tabIndex > 0;
    return a.tabIndex > 0 && a.tabIndex < b.tabIndex;
  });
  m_stops.clear();
  m_at.clear();
  for (Stop& s : stops) {
    m_at.emplace(s.element.get(), m_stops.size());
    m_stops.push_back(std::move(s.element));
  }
}

html::Element* TabOrder::Next(const html::Element* from, bool backward,
                              const std::function<bool(html::Element&)>& takes) const {
  const std::size_t count = m_stops.size();
  const auto at = from ? m_at.find(from) : m_at.end();
  for (std::size_t step = 1; step <= count; ++step) {
    std::size_t i;
    if (at == m_at.end()) i = backward ? count - step : step - 1;
    else i = backward ? (at->second + count - step % count) % count : (at->second + step) % count;
    if (takes(*m_stops[i])) return m_stops[i].get();
  }
  return nullptr;
}

}  // namespace folio::host
