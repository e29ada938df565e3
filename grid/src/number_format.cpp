// Numbers and masks as the grid shows them (grid/number_format.h).
#include "grid/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/display_mask.h"

namespace folio::grid {

namespace {

// The longest fraction printed: more digits than a double holds.
constexpr int kMaxPrecision = 340;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// printf into a string of the size it needs: printed once where the
// usual number fits the buffer, again only for a longer one.
template <class... A>
std::string Print(const char* format, A... args) {
  char fits[128];
  const int size = std::snprintf(fits, sizeof fits, format, args...);
  if (size <= 0) return {};
  if (static_cast<size_t>(size) < sizeof fits) return std::string(fits, static_cast<size_t>(size));
  std::string out(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<size_t>(size));
  return out;
}

// A finite number with `precision` places, as "%.*f" prints it (the same
// digits, correctly rounded) without printf's long-division digit loop;
// printf for what does not fit the buffer.
std::string Fixed(double value, int precision) {
  char fits[128];
  if (std::isfinite(value)) {
    const auto [end, error] = std::to_chars(fits, fits + sizeof fits, value, std::chars_format::fixed, precision);
    if (error == std::errc()) return std::string(fits, end);
  }
  return Print("%.*f", precision, value);
}

// The integer part grouped, the fraction cut or padded to `decimals` and,
// when trimming, its zeros at the end removed.
std::u16string Layout(const std::string& printed, int decimals, bool trim) {
  std::u16string number = Widen(printed);
  common::CWideString text =
      common::FormatNumberText(number.c_str(), u",", u".", 3, trim ? 0 : decimals, trim ? decimals : 0);
  std::u16string out(text.view());
  // An empty integer part shows as 0.
  const size_t sign = !out.empty() && out[0] == u'-' ? 1 : 0;
  if (out.size() == sign || out[sign] == u'.') out.insert(out.begin() + static_cast<std::ptrdiff_t>(sign), u'0');
  return out;
}

void SplitSpec(int& spec, bool& trim) {
  trim = (spec & kDecimalTrimBits) == kDecimalTrimBits;
  if (trim) spec &= ~kDecimalTrimBits;
}

}  // namespace

std::u16string FormatDecimalText(double value, int decimalSpec, int printCode) {
  bool trim = false;
  SplitSpec(decimalSpec, trim);
  if (decimalSpec < 0) return Widen(Fixed(value, 6));
  int decimals = decimalSpec;
  if (decimalSpec >= 100) {
    decimals = (decimalSpec - 100) / 100;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Scaling beyond the range of a double would turn the value into an
    // infinity: such values have no digits to round.
    if (std::isfinite(scaled)) value = std::round(scaled) / scale;
  }
  decimals = std::min(decimals, kMaxPrecision);
  if (decimals == 0) {
    const double whole = std::trunc(value);
    // Beyond 64 bits the whole number is printed as it is.
    if (whole >= -9.2233720368547758e18 && whole < 9.2233720368547758e18)
      return Layout(std::to_string(static_cast<long long>(whole)), 0, false);
    return Layout(Fixed(whole, 0), 0, false);
  }
  int precision = printCode == 127 && !trim ? decimals + 1 : printCode == 128 ? decimals : 128 - printCode;
  precision = std::clamp(precision, 0, kMaxPrecision);
  return Layout(Fixed(value, precision), decimals, trim);
}

}  // namespace folio::grid
