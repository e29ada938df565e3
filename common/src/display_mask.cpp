#include "common/display_mask.h"

#include <string>

namespace folio::common {

CWideString FormatNumberText(LPCWSTR number, LPCWSTR separator, LPCWSTR point, int groupSize, int decimals,
                             int extraDecimals) {
  std::u16string text = number ? number : u"";
  std::u16string integer = text, fraction;
  if (size_t dot = text.find(u'.'); dot != std::u16string::npos) {
    integer = text.substr(0, dot);
    fraction = text.substr(dot + 1);
  }
  if (groupSize > 0 && separator && *separator) {
    size_t first = !integer.empty() && integer[0] == u'-' ? 1 : 0;
    for (size_t at = integer.size(); at > first + static_cast<size_t>(groupSize);) {
      at -= groupSize;
      integer.insert(at, separator);
    }
  }
  if (decimals < 0) decimals = 0;
  if (extraDecimals < 0) extraDecimals = 0;
  size_t wanted = static_cast<size_t>(decimals) + extraDecimals;
  fraction.resize(wanted, u'0');
  while (fraction.size() > static_cast<size_t>(decimals) && fraction.back() == u'0') fraction.pop_back();
  if (!fraction.empty()) integer.append(point ? point : u"").append(fraction);
  return CWideString(std::u16string_view(integer));
}

namespace {

enum class MaskState { Start, FirstDigit, GroupSeparator, Integer, DecimalSeparator, Decimals, Done };
enum class MaskMode { None, Text, Numeric };

}  // namespace

CWideString ApplyDisplayMask(LPCWSTR mask, LPCWSTR value) {
  if (!mask || !*mask || !value || !*value) return {};
  MaskState state = MaskState::Start;
  MaskMode mode = MaskMode::None;
  int groupSize = 0, required = 0, optional = 0;
  std::u16string group, point, out;
  size_t position = 0;
  std::u16string_view source(value);
  auto number = [&] {
    out += FormatNumberText(value, group.c_str(), point.c_str(), groupSize, required, optional).view();
  };

  for (int i = 0; mask[i]; ++i) {
    WCHAR c = mask[i];
    bool literal = false;
    if (c == u'!') {
      if (!mask[i + 1]) break;
      c = mask[++i];
      literal = true;
    }
    bool last = !mask[i + 1];
    if (!literal && c == u'X') {
      if (mode == MaskMode::Numeric) return {};
      mode = MaskMode::Text;
      if (position < source.size()) out.push_back(source[position++]);
      continue;
    }
    bool digit = !literal && (c == u'#' || c == u'0');
    if (digit) {
      if (mode == MaskMode::Text) return {};
      mode = MaskMode::Numeric;
    }
    bool zero = digit && c == u'0';
    switch (state) {
      case MaskState::Start:
        if (zero) return {};
        if (digit)
          state = MaskState::FirstDigit;
        else
          out.push_back(c);
        break;
      case MaskState::FirstDigit:
        if (zero) return {};
        if (digit) {
          state = MaskState::Integer;
        } else {
          group.push_back(c);
          state = MaskState::GroupSeparator;
        }
        break;
      case MaskState::GroupSeparator:
        if (!digit || zero) return {};
        ++groupSize;
        state = MaskState::Integer;
        break;
      case MaskState::Integer:
        if (zero) {
          ++groupSize;
          number();
          state = MaskState::Done;
        } else if (digit) {
          if (group.empty()) {
            number();
            state = MaskState::Done;
          }
          ++groupSize;
        } else {
          point.push_back(c);
          state = MaskState::DecimalSeparator;
        }
        break;
      case MaskState::DecimalSeparator:
      case MaskState::Decimals:
        if (digit) {
          ++(zero ? required : optional);
          state = MaskState::Decimals;
          if (last) {
            number();
            state = MaskState::Done;
          }
        } else if (state == MaskState::Decimals) {
          number();
          out.push_back(c);
          state = MaskState::Done;
        } else {
          return {};
        }
        break;
      case MaskState::Done:
        if (digit) return {};
        out.push_back(c);
        break;
    }
  }
  if (state != MaskState::Start && state != MaskState::Done) return {};
  return CWideString(std::u16string_view(out));
}

}  // namespace folio::common
