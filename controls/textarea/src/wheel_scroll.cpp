#include "textarea/wheel_scroll.h"

#include <algorithm>
#include <climits>

namespace folio::textarea {

namespace {
constexpr int kNotch = 120;
}  // namespace

WheelScroll ScrollOfWheel(int delta, UINT lines) {
  WheelScroll scroll;
  if (lines == 0) return scroll;
  // Computed wide: a delta may be anything a message carries.
  const long long turn = -static_cast<long long>(delta);
  if (lines > static_cast<UINT>(kNotch)) {
    scroll.pages = true;
    scroll.count = static_cast<int>(std::clamp<long long>(turn / kNotch, INT_MIN, INT_MAX));
    return scroll;
  }
  scroll.count = static_cast<int>(std::clamp<long long>(turn / (kNotch / lines), INT_MIN, INT_MAX));
  return scroll;
}

}  // namespace folio::textarea
