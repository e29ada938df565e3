// Numeric entry: a decimal number with an optional leading minus, at most
// MaxLength integer digits and MaxDecimalPlace decimals, shown grouped by
// thousands, kept inside a range.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/display_mask.h"
#include "common/number_text.h"
#include "common/size_check.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "maskedit/mask_engine.h"

namespace folio::maskedit {

namespace {


// A point when there is none, then zeros up to `places` decimals.
void PadDecimals(std::string& text, int places) {
  size_t point = text.find('.');
  if (point == std::string::npos) {
    text += '.';
    point = text.size() - 1;
  }
  const size_t decimals = text.size() - point - 1;
  if (decimals < static_cast<size_t>(places)) text.append(places - decimals, '0');
  text.resize(std::min(text.size(), kMaxText));
}

}  // namespace

void MaskEngine::RecountDecimals() {
  const size_t point = m_value.find('.');
  m_decimals = point == std::string::npos ? 0 : static_cast<int>(m_value.size() - point);
}

int MaskEngine::IntegerLimit() const {
  return static_cast<int>(m_maxLength) + (!m_value.empty() && m_value[0] == '-' ? 1 : 0);
}

char MaskEngine::FilterNumericChar(int& decimals, char c) const {
  const int length = static_cast<int>(m_value.size());
  const int caret = std::clamp(dataCaret, 0, length);
  if (c == '.') {
    if (decimals > 0) return 0;
    if (caret < length) {
      decimals = length - caret + 1;
      if (maxDecimalPlace != -1 && decimals > maxDecimalPlace + 1) {
        decimals = 0;
        return 0;
      }
      return c;
    }
    if (maxDecimalPlace == 0) {
      decimals = 0;
      return 0;
    }
    decimals = 1;
    return c;
  }
  if (c == '-') return c;
  if (!core::IsAsciiDigit(c)) return 0;
  if (decimals == 0 || caret <= length - decimals) return c;
  if (decimals <= maxDecimalPlace || maxDecimalPlace == -1) {
    ++decimals;
    return c;
  }
  return 0;
}

int MaskEngine::InsertNumericChar(int index, char c) {
  if (index < 0 || static_cast<size_t>(index) >= m_value.size()) return 0;
  std::string piece(1, c);
  if (c == '.' && (index == 0 || (index == 1 && m_value[0] == '-'))) piece = "0.";
  if (m_value.size() + piece.size() > kMaxText) return 0;
  m_value.insert(static_cast<size_t>(index), piece);
  return static_cast<int>(piece.size());
}

void MaskEngine::TypeNumericChar(char c) {
  const char typed = c;
  if (selEnd > selStart) {
    DeleteNumericRange(selStart, selEnd);
    selEnd = selStart;
  }
  int decimals = m_decimals;
  c = FilterNumericChar(decimals, c);
  if (maxDecimalPlace == 0 && (!c || c == '.')) return;
  // Typing over a decimal digit adds none: the decimal limit does not refuse it.
  const int caretNow = std::clamp(dataCaret, 0, static_cast<int>(m_value.size()));
  if (!c && overWrite && core::IsAsciiDigit(typed) && m_decimals > 0 && caretNow < static_cast<int>(m_value.size()) &&
      caretNow > static_cast<int>(m_value.size()) - m_decimals)
    c = typed;

  if (c) {
    const int length = static_cast<int>(m_value.size());
    const int caret = std::clamp(dataCaret, 0, length);
    const int limit = IntegerLimit();
    auto append = [&](std::string_view piece) {
      if (m_value.size() + piece.size() > kMaxText) return;
      m_value += piece;
      dataCaret = caret + static_cast<int>(piece.size());
    };
    if (caret >= length) {
      if (c == '-') {
        if (length == 0) append("-");
      } else if (length - decimals < limit) {
        if (c == '.' && length == 0)
          append("0.");
        else if (c == '.' && m_value == "-")
          append("0.");
        else
          append(std::string(1, c));
      }
    } else if (overWrite) {
      if (c == '-') {
        if (caret == 0) {
          m_value[0] = '-';
          dataCaret = 1;
        }
      } else if (core::IsAsciiDigit(c) && caret > 0 && m_value[caret] == '.') {
        dataCaret = caret + 1;
      } else {
        m_value[caret] = c;
        dataCaret = caret + 1;
      }
    } else {
      if (c == '-') {
        if (caret == 0) dataCaret = InsertNumericChar(0, '-');
      } else if (caret > length - decimals || length - decimals < limit) {
        dataCaret = caret + InsertNumericChar(caret, c);
      }
    }
    // The counter follows the value: the bytes from its point on.
    RecountDecimals();
  }
  CheckLastChar(typed);
}

void MaskEngine::BuildNumericDisplay() {
  if (!isComma) {
    m_display = m_value;
  } else if (m_value.empty()) {
    m_display.clear();
    dataCaret = 0;
  } else {
    const size_t point = m_value.find('.');
    const std::string integer = m_value.substr(0, point);
    const std::u16string wide = Widen(integer);
    std::string grouped = core::ToNarrow(common::FormatNumberText(wide.c_str(), u",", u".", 3, 0, 0).view(), m_codePage);
    if (point != std::string::npos) grouped += m_value.substr(point);
    grouped.resize(core::CutToBytes(grouped, kMaxText, m_codePage));
    m_display = std::move(grouped);
  }
  if (m_display.empty()) {
    dispCaret = 0;
    return;
  }
  if (!isComma) {
    dispCaret = dataCaret;
    return;
  }
  // The caret after as many value bytes as the value caret, and after a
  // comma standing just there.
  int counted = 0;
  size_t p = 0;
  while (p < m_display.size() && (counted < dataCaret || m_display[p] == ',')) {
    if (m_display[p] != ',') ++counted;
    ++p;
  }
  dispCaret = static_cast<int>(p);
}

void MaskEngine::DeleteNumericByte(int index) {
  if (index < 0) return;
  const int length = static_cast<int>(m_value.size());
  if (index >= length) {
    dataCaret = length;
    return;
  }
  if (m_value[index] == '.') {
    const bool minus = m_value[0] == '-';
    if (static_cast<long long>(length) - 1 - (minus ? 1 : 0) > m_maxLength) return;
  }
  m_value.erase(static_cast<size_t>(index), 1);
  RecountDecimals();
  dataCaret = index;
}

void MaskEngine::DeleteNumericRange(int start, int end) {
  if (start == end) {
    DeleteNumericByte(DataIndexOf(start));
    return;
  }
  const int length = static_cast<int>(m_value.size());
  const int from = std::clamp(DataIndexOf(std::min(start, end)), 0, length);
  const int to = std::clamp(DataIndexOf(std::max(start, end)), 0, length);
  if (from >= to) {
    dataCaret = from;
    return;
  }
  std::string next = m_value;
  next.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  if (m_value.find('.', from) < static_cast<size_t>(to)) {
    const long long digits = std::count_if(next.begin(), next.end(), [](char b) { return b != '-'; });
    if (digits > m_maxLength) return;
  }
  m_value = std::move(next);
  RecountDecimals();
  dataCaret = from;
}

bool MaskEngine::NumericGuardRefuses(char c, bool forPaste) const {
  const std::string& v = m_value;
  const bool caretAt0 = selStart == 0 && selEnd == 0;
  if (v == "0" && selStart == 1 && selEnd == 1 && c != '.') return true;
  if (v == "0" && caretAt0 && c == '0') return true;
  if (!forPaste && m_rangeSet && selStart == 0) {
    if (m_rangeMin >= 0 && c == '-') return true;
    if (m_rangeMin >= 1 && (c == '0' || c == '.')) return true;
  }
  if (!v.empty() && v[0] == '-' && caretAt0) return true;
  if (v == "-0" && selStart == 2 && selEnd == 2 && c != '.') return true;
  if (v == "-0" && selStart == 1 && selEnd == 1 && c == '0') return true;
  return false;
}

bool MaskEngine::OutsideRange(const std::string& text) const {
  const double number = common::ParseDoublePrefix(std::string_view(text));
  return number < m_rangeMin || number > m_rangeMax;
}

std::string MaskEngine::DefaultText() const {
  // Written as an integer: the default cut toward zero.
  const double whole = std::trunc(m_rangeDefault);
  const long long value = whole >= 9.2e18 ? 9200000000000000000LL : whole <= -9.2e18 ? -9200000000000000000LL
                                                                                  : static_cast<long long>(whole);
  return std::to_string(value);
}

bool MaskEngine::SetNumericRange(LPCWSTR text) {
  if (common::TxtCheckSizeOver(text, 8, u"NumericRange")) return false;
  const std::string range = Narrow(text ? text : u"", kMaxText);
  if (range.empty() || !numeric) return true;
  const size_t tilde = range.find('~');
  if (tilde == std::string::npos || tilde == 0) return true;
  const size_t colon = range.find(':', tilde + 1);
  if (colon == std::string::npos) return true;
  const std::string low(core::Trim(std::string_view(range).substr(0, tilde)));
  const std::string high(core::Trim(std::string_view(range).substr(tilde + 1, colon - tilde - 1)));
  const double minimum = low == "-" ? -1.7e308 : common::ParseDoublePrefix(std::string_view(low));
  const double maximum = high == "+" ? 1.7e308 : common::ParseDoublePrefix(std::string_view(high));
  const double fallback = common::ParseDoublePrefix(std::string_view(range).substr(colon + 1));
  if (!(maximum > minimum) || fallback < minimum || fallback > maximum) return true;
  m_rangeMin = minimum;
  m_rangeMax = maximum;
  m_rangeDefault = fallback;
  m_rangeSet = true;
  if (hasWindow) SetTextNarrow(std::string(m_value));
  return true;
}

void MaskEngine::PutNumeric(std::string text) {
  const std::string given = text;
  if (allowNumberFormatForUnActiveEditor || hasWindow) {
    // An empty text clears the field; only a number can lie outside the range.
    if (m_rangeSet && !text.empty() && OutsideRange(text)) text = DefaultText();
    if (visibleMaxDecimal && maxDecimalPlace > 0) PadDecimals(text, maxDecimalPlace);
    for (char b : text) {
      if (maxDecimalPlace == 0 && b == '.') break;
      TypeNumericChar(b);
      BuildNumericDisplay();
    }
  }
  if (!hasWindow) {
    m_value = allowNumberFormatForUnActiveEditor ? text : given;
    m_value.resize(core::CutToBytes(m_value, kMaxText, m_codePage));
    RecountDecimals();
  }
}

bool MaskEngine::FixTrailingPoint() {
  if (m_value.empty() || m_value.back() != '.') return false;
  std::string fixed = m_value;
  if (maxDecimalPlace > 0)
    fixed.append(static_cast<size_t>(maxDecimalPlace), '0');
  else
    fixed.pop_back();
  SetTextNarrow(fixed);
  return true;
}

std::string MaskEngine::RetypeForWindow() {
  const std::string value = m_value;
  m_value.clear();
  m_display.clear();
  m_decimals = 0;
  dataCaret = dispCaret = selStart = selEnd = 0;
  for (char b : value) {
    TypeNumericChar(b);
    BuildNumericDisplay();
  }
  selStart = selEnd = dispCaret;
  std::string shown = m_display;
  if (visibleMaxDecimal && maxDecimalPlace > 0) PadDecimals(shown, maxDecimalPlace);
  return shown;
}

}  // namespace folio::maskedit
