// The number format of decimal columns shown with ViewNumFormat.
#include <charconv>
#include <cmath>
#include <string>

#include "binder/bind_info.h"

namespace folio::binder {

namespace {

// The value printed with `decimals` decimals, locale-independent; the text
// grows with the value (1e300 has 301 digits before the point).
std::string Fixed(double value, int decimals) {
  std::string text(64, '\0');
  for (;;) {
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (ec == std::errc()) {
      text.resize(static_cast<size_t>(end - text.data()));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

std::u16string FormatBindNumber(double value, LONG decimals) {
  bool dropZeros = false;
  const auto bits = static_cast<DWORD>(decimals);
  if ((bits & 0x7FFF0000u) == 0x7FFF0000u) {
    dropZeros = true;
    decimals = static_cast<LONG>(bits & 0xFFFFu);
  } else if (decimals < 0) {
    return Widen(Fixed(value, 6));
  }
  if (!std::isfinite(value)) return Widen(Fixed(value, 0));
  const std::string printed = Fixed(value, static_cast<int>(decimals) + 1);
  const size_t point = printed.find('.');
  std::string integer = printed.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : printed.substr(point + 1);
  if (integer.empty() || integer == "-" || integer == "+") integer += '0';
  fraction.resize(static_cast<size_t>(decimals), '0');
  if (dropZeros) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string text = integer;
  if (!fraction.empty()) text += '.' + fraction;
  return Widen(text);
}

}  // namespace folio::binder
