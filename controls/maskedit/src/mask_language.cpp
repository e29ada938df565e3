// The mask language: storing a mask, what each place accepts, the date and
// time digit rules, the mapping between value and display positions, the
// display built from the value, and the completeness test.
#include <algorithm>
#include <climits>
#include <vector>

#include "common/size_check.h"
#include "common/valid_date.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "maskedit/mask_engine.h"

namespace folio::maskedit {

namespace {

constexpr char kLiteral = '\x01';

// Walks the text by characters of the code page: f(index, length).
template <typename F>
void ForEachChar(std::string_view text, UINT codePage, F f) {
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    if (i + 1 < text.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) &&
        core::IsTrailByte(codePage, static_cast<BYTE>(text[i + 1])))
      length = 2;
    f(i, length);
    i += length;
  }
}

}  // namespace

bool IsPlaceholder(char c, bool partMask) {
  switch (c) {
    case '#': case '0': case '9': case 'A': case 'Z': case 'Y': case 'M': case 'D':
    case 'H': case 'h': case 'N': case 'S':
      return true;
    case '*':
      return partMask;
    default:
      return false;
  }
}

std::string UpperExceptH(std::string_view text, UINT codePage) {
  std::string out(text);
  const UINT cp = core::ResolveCodePage(codePage);
  ForEachChar(text, cp, [&](size_t i, size_t length) {
    if (length == 1 && out[i] != 'h') out[i] = core::ToUpperAscii(out[i]);
  });
  return out;
}

void MaskEngine::SetCodePage(UINT codePage) { m_codePage = core::ResolveCodePage(codePage); }

std::u16string MaskEngine::Widen(std::string_view text) const { return core::ToWide(text, m_codePage); }

std::string MaskEngine::Narrow(std::u16string_view text, size_t maxBytes) const {
  std::string out = core::ToNarrow(text, m_codePage);
  out.resize(core::CutToBytes(out, maxBytes, m_codePage));
  return out;
}

MaskEngine::Mode MaskEngine::CurrentMode() const {
  if (generalEdit) return Mode::General;
  return numeric ? Mode::Numeric : Mode::Mask;
}

char MaskEngine::KindAt(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= m_kinds.size()) return 0;
  char k = m_kinds[position];
  return IsPlaceholder(k, usePartMask) ? k : kLiteral;
}

bool MaskEngine::IsLiteralAt(int position) const {
  char k = KindAt(position);
  return k == 0 || k == kLiteral;
}

char MaskEngine::DisplayAt(int position) const {
  return position >= 0 && static_cast<size_t>(position) < m_display.size() ? m_display[position] : 0;
}

int MaskEngine::PlaceholderCount(bool withStar) const {
  int n = 0;
  for (char k : m_kinds)
    if (IsPlaceholder(k, withStar && usePartMask)) ++n;
  return n;
}

bool MaskEngine::PlaceFilled(int position) const {
  char kind = KindAt(position);
  if (kind == 0 || kind == kLiteral) return false;
  int index = DataIndexOf(position);
  if (static_cast<size_t>(index) >= m_value.size()) return false;
  char b = m_value[index];
  return b != m_prompt && b != 0 && (b != ' ' || kind == '9' || kind == 'Z');
}

// ---- Settings ---------------------------------------------------------------

bool MaskEngine::SetFormat(LPCWSTR text) {
  if (common::TxtCheckSizeOver(text, kMaxMaskChars, u"Format")) return false;
  std::u16string_view wide = text ? text : u"";
  if (numeric && !wide.empty()) numeric = false;

  const std::string oldKinds = m_kinds, oldDisplay = m_display;
  m_mask = UpperExceptH(Narrow(wide, kMaxMaskChars), m_codePage);
  m_kinds = m_mask;
  ForEachChar(m_mask, m_codePage, [&](size_t i, size_t length) {
    if (length == 2) m_kinds[i] = m_kinds[i + 1] = kLiteral;
  });

  // Day-month-year, month-day-year and year-month-day orders only (parts
  // may be left out); any other order leaves free text.
  if (!m_kinds.empty()) {
    auto rank = [&](char letter) {
      int n = 0;
      for (char k : m_kinds) {
        if (k == letter) return n;
        if (IsDateLetter(k)) ++n;
      }
      return n;
    };
    const char first = m_kinds[0];
    if ((first == 'D' && rank('Y') < rank('M')) || (first == 'M' && rank('Y') < rank('D')) ||
        (first == 'Y' && rank('D') < rank('M'))) {
      m_mask.clear();
      m_kinds.clear();
    }
  }

  m_display.clear();
  if (!m_value.empty()) {
    std::string carried;
    if (!m_kinds.empty() && IsDateLetter(m_kinds[0])) {
      const size_t years = std::count(m_kinds.begin(), m_kinds.end(), 'Y');
      std::string layout;
      size_t seen = 0;
      for (char c : m_inputFormat)
        if (c != 'Y' || seen++ < years) layout += c;
      m_inputFormat = layout;
      std::string order;
      for (char c : m_inputFormat)
        if (IsDateLetter(c) && order.find(c) == std::string::npos) order += c;
      // Each part fitted to its places in the layout: a four-digit year
      // carried into a two-digit one keeps its last digits.
      for (char letter : order) {
        std::string part;
        for (size_t p = 0; p < oldKinds.size() && p < oldDisplay.size(); ++p)
          if (oldKinds[p] == letter) part += oldDisplay[p];
        const size_t places = std::count(m_inputFormat.begin(), m_inputFormat.end(), letter);
        if (part.size() > places) part.erase(0, part.size() - places);
        carried += std::string(places - part.size(), ' ') + part;
      }
    } else {
      carried = m_value;
    }
    SetTextNarrow(carried);
  } else {
    BuildDisplay();
    ExtendPrompt();
    if (hasWindow) PlaceCaret();
  }
  if (m_inputFormat.empty())
    for (char k : m_kinds)
      if (IsDateTimeLetter(k)) m_inputFormat += k;
  return true;
}

bool MaskEngine::SetInputFormat(LPCWSTR text) {
  if (common::TxtCheckSizeOver(text, kMaxMaskChars, u"InputFormat")) return false;
  m_dateConversion = true;
  if (!text) {
    if (m_inputFormat.empty()) m_inputFormat = UpperExceptH(m_mask, m_codePage);
    return true;
  }
  upperFlag = 0;
  m_inputFormat = UpperExceptH(Narrow(text, kMaxMaskChars), m_codePage);
  return true;
}

bool MaskEngine::SetPromptChar(LPCWSTR text) {
  char prompt = ' ';
  if (text && *text) {
    if (*text > 0x7F) return false;
    prompt = static_cast<char>(*text);
  }
  // Holes keep meaning "not filled" under the new prompt.
  for (char& b : m_value)
    if (b == m_prompt) b = prompt;
  m_prompt = prompt;
  return true;
}

// ---- What a place accepts -----------------------------------------------------

char MaskEngine::AcceptChar(int position, char c) {
  for (;; ++position) {
    const char kind = KindAt(position);
    if (kind == 0) return 0;
    if (kind == kLiteral) continue;
    auto fold = [&](char letter) -> char {
      if (upperFlag == 1) return core::ToUpperAscii(letter);
      if (upperFlag == 2) return core::ToLowerAscii(letter);
      return letter;
    };
    switch (kind) {
      case 'A':
        return core::IsAsciiLetter(c) ? fold(c) : 0;
      case 'Z':
        if (c == ' ') return c;
        return core::IsAsciiLetter(c) ? fold(c) : 0;
      case '#':
        if (core::IsAsciiDigit(c)) return c;
        return core::IsAsciiLetter(c) ? fold(c) : 0;
      case '0':
      case '*':
        return core::IsAsciiDigit(c) ? c : 0;
      case '9':
        return core::IsAsciiDigit(c) || c == ' ' ? c : 0;
      case 'Y':
      case 'M':
      case 'D':
        return core::IsAsciiDigit(c) && CheckDateDigit(position, c) ? c : 0;
      case 'H':
      case 'h':
        return core::IsAsciiDigit(c) ? CheckHourDigit(position, c) : 0;
      default:  // N, S
        return core::IsAsciiDigit(c) ? CheckMinuteSecondDigit(position, c) : 0;
    }
  }
}

bool MaskEngine::CheckDateDigit(int position, char c) {
  m_firstCleared = -1;
  const char letter = KindAt(position);
  if (!IsDateLetter(letter)) return false;
  std::string copy = m_display;
  if (copy.size() < m_kinds.size()) copy.resize(m_kinds.size(), m_prompt);
  copy[position] = c;

  std::vector<int> years, months, days;
  for (size_t p = 0; p < m_kinds.size(); ++p) {
    if (m_kinds[p] == 'Y') years.push_back(static_cast<int>(p));
    if (m_kinds[p] == 'M') months.push_back(static_cast<int>(p));
    if (m_kinds[p] == 'D') days.push_back(static_cast<int>(p));
  }
  // The last `width` places fill a field of zeros from its right end.
  auto field = [&](const std::vector<int>& places, size_t width, bool* complete) {
    int value = 0, scale = 1;
    bool all = places.size() >= width;
    for (size_t j = 0; j < width && j < places.size(); ++j, scale *= 10) {
      char b = copy[places[places.size() - 1 - j]];
      if (Filled(b) && core::IsAsciiDigit(b))
        value += (b - '0') * scale;
      else
        all = false;
    }
    if (complete) *complete = all;
    return value;
  };
  bool monthComplete = false, dayComplete = false;
  const int year = field(years, 4, nullptr);
  const int month = field(months, 2, &monthComplete);
  const int day = field(days, 2, &dayComplete);
  const bool consistent = !((year > 0 && month > 0 && day > 0 && !common::IsValidDate(year, month, day)) ||
                            (year == 0 && month > 0 && day > 0 && day > common::LongestMonthDays(month)));

  const bool before = KindAt(position - 1) == letter, after = KindAt(position + 1) == letter;
  bool rule = true;
  if (letter == 'D') {
    if (before == after) {
      rule = false;
    } else if (after) {
      rule = c >= '0' && c <= (month == 2 ? '2' : '3');
    } else if (year > 0 && month > 0 && day > 0) {
      rule = common::IsValidDate(year, month, day);
    } else if (month > 0 && day > 0) {
      rule = day <= common::LongestMonthDays(month);
    } else {
      rule = day <= 31 && (!dayComplete || day >= 1);
    }
  } else if (letter == 'M') {
    if (before == after)
      rule = false;
    else if (after)
      rule = c == '0' || c == '1';
    else
      rule = month <= 12 && (!monthComplete || month >= 1);
  }
  if (!rule) return false;
  if (consistent) return true;
  if (!dateModify || !Filled(DisplayAt(position))) return false;
  ClearParts(position, letter);
  return true;
}

void MaskEngine::ClearParts(int position, char letter) {
  for (size_t p = 0; p < m_kinds.size(); ++p) {
    const char k = m_kinds[p];
    const bool later = static_cast<int>(p) > position;
    bool clear = false;
    if (letter == 'Y') clear = (k == 'Y' && later) || k == 'M' || k == 'D';
    if (letter == 'M') clear = (k == 'M' && later) || k == 'D';
    if (letter == 'D') clear = k == 'D' && later;
    if (!clear) continue;
    if (m_firstCleared < 0 || static_cast<int>(p) < m_firstCleared) m_firstCleared = static_cast<int>(p);
    if (p < m_display.size()) m_display[p] = m_prompt;
    const int index = DataIndexOf(static_cast<int>(p));
    if (static_cast<size_t>(index) < m_value.size()) m_value[index] = m_prompt;
  }
  TrimTrailingPrompts();
}

int MaskEngine::TrackerOf(int position) const {
  const char letter = KindAt(position);
  int base;
  switch (letter) {
    case 'H': case 'h': base = 0; break;
    case 'N': base = 2; break;
    case 'S': base = 4; break;
    default: return -1;
  }
  const bool before = KindAt(position - 1) == letter, after = KindAt(position + 1) == letter;
  // Only a field of exactly two letters has a tens and a units place.
  if (before == after) return -1;
  if (after && KindAt(position + 2) == letter) return -1;
  if (before && KindAt(position - 2) == letter) return -1;
  return base + (before ? 1 : 0);
}

char MaskEngine::CheckHourDigit(int position, char c) {
  const char letter = KindAt(position);
  const int place = TrackerOf(position);
  if (place < 0 || place > 1 || !core::IsAsciiDigit(c)) return 0;
  const bool tens = place == 0;
  const char other = DisplayAt(tens ? position + 1 : position - 1);
  const bool otherFilled = Filled(other);
  if (letter == 'h') {
    if (tens) {
      if (otherFilled) return c == '0' || (c == '1' && other >= '0' && other <= '2') ? c : 0;
      return c == '0' || c == '1' ? c : 0;
    }
    if (other == '1') return c <= '2' ? c : 0;
    return c;
  }
  if (tens) {
    bool ok = otherFilled ? (c == '0' || c == '1' || (c == '2' && other >= '0' && other <= '4')) : c <= '2';
    if (!ok) return 0;
    m_trackers[0] = c;
    return c;
  }
  if (other == '2') {
    if (c >= '5') return 0;
    if (c == '4' && !(m_trackers[2] == '0' && m_trackers[3] == '0' && m_trackers[4] == '0' && m_trackers[5] == '0'))
      return 0;
  }
  m_trackers[1] = c;
  return c;
}

char MaskEngine::CheckMinuteSecondDigit(int position, char c) {
  const int place = TrackerOf(position);
  if (place < 2 || !core::IsAsciiDigit(c)) return 0;
  if (m_trackers[0] == '2' && m_trackers[1] == '4' && c != '0') return 0;
  const bool tens = place % 2 == 0;
  if (tens && c > '5') return 0;
  m_trackers[place] = c;
  return c;
}

// ---- Positions ------------------------------------------------------------------

int MaskEngine::DataIndexOf(int position) const {
  if (position <= 0) return 0;
  if (CurrentMode() == Mode::Numeric) {
    if (!isComma || m_display.empty()) return position;
    int commas = 0;
    const int end = std::min<long long>(position, static_cast<long long>(m_display.size()));
    for (int i = 0; i < end; ++i) {
      char b = m_display[i];
      if (!core::IsAsciiDigit(b) && b != '-' && b != '.') ++commas;
    }
    return position - commas;
  }
  if (m_mask.empty()) return position;
  const int size = static_cast<int>(m_kinds.size());
  if (position >= size) return std::max(0, PlaceholderCount(true) - 1);
  int literals = 0;
  for (int i = 0; i <= position; ++i)
    if (IsLiteralAt(i)) ++literals;
  return std::max(0, position - literals);
}

int MaskEngine::DisplayPosOf(int index) const {
  if (m_mask.empty() || index < 0) return index;
  long long k = index;
  const long long size = static_cast<long long>(m_kinds.size());
  for (long long pos = 0; pos <= k && pos < size; ++pos)
    if (IsLiteralAt(static_cast<int>(pos))) ++k;
  return static_cast<int>(std::min<long long>(k, INT_MAX));
}

void MaskEngine::BuildDisplay() {
  if (m_mask.empty()) {
    m_display = m_value;
  } else {
    std::string display;
    size_t next = 0;
    for (size_t p = 0; p < m_kinds.size(); ++p) {
      const char kind = KindAt(static_cast<int>(p));
      if (kind == kLiteral) {
        display += m_mask[p];
        continue;
      }
      if (next >= m_value.size()) {
        display += m_prompt;
        continue;
      }
      const char b = m_value[next++];
      if (kind == '9' || kind == 'Z')
        display += b;
      else if (b == ' ' || b == 0 || b == m_prompt)
        display += m_prompt;
      else
        display += kind == '*' ? '*' : b;
    }
    display.resize(core::CutToBytes(display, kMaxText, m_codePage));
    m_display = std::move(display);
  }
  dispCaret = DisplayPosOf(dataCaret);
  if (!showLiteral && CurrentMode() == Mode::Mask && !m_mask.empty()) TrimDisplay();
}

bool MaskEngine::CheckLastChar(char c) {
  if (CurrentMode() == Mode::Numeric) {
    const size_t point = m_value.find('.');
    const size_t integer = point == std::string::npos ? m_value.size() : point;
    const bool minus = !m_value.empty() && m_value[0] == '-';
    const long long decimals = point == std::string::npos ? 0 : m_decimals - 1;
    if (integer == m_maxLength + (minus ? 1u : 0u) && decimals == maxDecimalPlace && onLastChar) onLastChar(c);
    return false;
  }
  const int places = PlaceholderCount(false);
  const int filled = static_cast<int>(std::count_if(m_value.begin(), m_value.end(), [&](char b) { return b != m_prompt; }));
  if (places != filled || filled != dataCaret) return false;
  if (onLastChar) onLastChar(c);
  return true;
}

}  // namespace folio::maskedit
