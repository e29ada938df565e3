#include "grid/input/edit_rules.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "core/codepage.h"
#include "grid/grid_column.h"

namespace folio::grid {

namespace {

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }

// Bytes of the text in the page's code page.
int ByteLength(const EditRules& rules, std::u16string_view text) {
  return static_cast<int>(core::ToNarrow(text, rules.codePage).size());
}

std::u16string Replaced(std::u16string_view text, int start, int end, char16_t ch) {
  std::u16string out(text.substr(0, static_cast<size_t>(start)));
  out += ch;
  out += text.substr(static_cast<size_t>(end));
  return out;
}

// '-' only at the start, and not before a '-' that stays.
bool SignAllowed(std::u16string_view text, int start, int end) {
  if (start != 0) return false;
  return !(!text.empty() && text[0] == u'-' && end == 0);
}

}  // namespace

void EditRules::Set(int newKind, int newInputMode, int newMaxLength, int newDecimals) {
  kind = newKind;
  inputMode = newInputMode;
  decimals = newDecimals < 0 ? 0 : newDecimals;
  maxLength = newMaxLength;
  if (kind == kKindInteger) {
    decimals = 0;
    if (maxLength > 10) maxLength = 10;
  } else if (kind == kKindBigInteger) {
    decimals = 0;
    if (maxLength > 19) maxLength = 19;
  }
}

int CountDigits(const EditRules& rules, std::u16string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (i == 0 && c == u'-') continue;
    if (c == u'.' && rules.kind == kKindDecimal) continue;
    if (c == u',' && rules.autoComma) continue;
    ++count;
  }
  return count;
}

int CountDecimalDigits(std::u16string_view text) {
  const size_t point = text.find(u'.');
  return point == std::u16string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

char16_t FilterTypedChar(const EditRules& rules, std::u16string_view text, int start, int end, char16_t ch) {
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  end = std::clamp(end, start, static_cast<int>(text.size()));
  switch (rules.inputMode) {
    case kEditUpper:
    case kEditAlphaUpper:
      if (IsLower(ch)) ch = static_cast<char16_t>(ch - u'a' + u'A');
      break;
    case kEditLower:
    case kEditAlphaLower:
      if (IsUpper(ch)) ch = static_cast<char16_t>(ch - u'A' + u'a');
      break;
    default: break;
  }
  bool accepted = true;
  switch (rules.inputMode) {
    case kEditRealNumeric: accepted = core::IsAsciiDigit(ch) || ch == u'.' || ch == u'-'; break;
    case kEditNumeric: accepted = core::IsAsciiDigit(ch); break;
    case kEditAlpha: accepted = IsUpper(ch) || IsLower(ch); break;
    case kEditAlphaNum: accepted = core::IsAsciiDigit(ch) || IsUpper(ch) || IsLower(ch); break;
    case kEditAlphaUpper: accepted = IsUpper(ch); break;
    case kEditAlphaLower: accepted = IsLower(ch); break;
    case kEditAlphaEtc: accepted = ch >= 0x20 && ch <= 0x7E && !core::IsAsciiDigit(ch); break;
    default: break;
  }
  if (!accepted) return 0;
  const int selected = end - start;
  switch (rules.kind) {
    case kKindInteger:
    case kKindBigInteger:
      if (ch == u'-') return SignAllowed(text, start, end) ? ch : 0;
      if (!core::IsAsciiDigit(ch)) return 0;
      return CountDigits(rules, Replaced(text, start, end, ch)) > rules.maxLength ? 0 : ch;
    case kKindDate:
      if (!core::IsAsciiDigit(ch)) return 0;
      return ByteLength(rules, text) - ByteLength(rules, text.substr(start, selected)) >= rules.maxLength ? 0 : ch;
    case kKindDecimal: {
      if (ch == u'-') return SignAllowed(text, start, end) ? ch : 0;
      if (ch == u'.') {
        if (rules.decimals <= 0) return 0;
        const size_t point = text.find(u'.');
        if (point != std::u16string_view::npos && !(static_cast<int>(point) >= start && static_cast<int>(point) < end))
          return 0;
        int after = 0;
        for (size_t i = static_cast<size_t>(end); i < text.size(); ++i)
          if (!(rules.autoComma && text[i] == u',')) ++after;
        return after > rules.decimals ? 0 : ch;
      }
      if (!core::IsAsciiDigit(ch)) return 0;
      const std::u16string next = Replaced(text, start, end, ch);
      const int digits = CountDigits(rules, next);
      const int decimals = CountDecimalDigits(next);
      if (digits > rules.maxLength || decimals > rules.decimals || digits - decimals > rules.maxLength - rules.decimals)
        return 0;
      return ch;
    }
    default:
      return ByteLength(rules, text) - ByteLength(rules, text.substr(start, selected)) >= rules.maxLength &&
                     rules.maxLength > 0
                 ? 0
                 : ch;
  }
}

std::u16string RemoveCommas(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u',') out += c;
  return out;
}

std::u16string GroupThousands(std::u16string_view text) {
  if (text.empty() || text == u"-") return std::u16string(text);
  const std::u16string plain = RemoveCommas(text);
  const size_t sign = !plain.empty() && plain[0] == u'-' ? 1 : 0;
  size_t point = plain.find(u'.');
  if (point == std::u16string::npos) point = plain.size();
  const std::u16string integer = plain.substr(sign, point - sign);
  std::u16string out = plain.substr(0, sign);
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out += u',';
    out += integer[i];
  }
  out += plain.substr(point);
  return out;
}

bool DecimalWithinLimits(const EditRules& rules, std::u16string_view text) {
  const int decimals = CountDecimalDigits(text);
  const int integer = CountDigits(rules, text) - decimals;
  return integer <= rules.maxLength - rules.decimals && decimals <= rules.decimals;
}

std::u16string ApplyDateRule(std::u16string_view text, std::u16string_view before) {
  if (text.empty()) return std::u16string(text);
  if (!core::IsAsciiDigit(text.back()) || text.size() > 8) return std::u16string(text.substr(0, text.size() - 1));
  auto digit = [&](size_t i) { return text[i] - u'0'; };
  const size_t n = text.size();
  if (n == 5 && digit(4) > 1) return std::u16string(text.substr(0, 4));
  if (n == 6 && ((digit(4) == 1 && digit(5) > 2) || (digit(4) == 0 && digit(5) == 0)))
    return std::u16string(text.substr(0, 5));
  if (n == 7 && (digit(6) > 3 || (digit(6) == 3 && digit(4) == 0 && digit(5) == 2)))
    return std::u16string(text.substr(0, 6));
  if (n < 4) return std::u16string(text);
  auto number = [&](size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) v = v * 10 + digit(i);
    return v;
  };
  const int year = number(0, 4);
  const int month = n >= 6 ? number(4, 2) : 1;
  const int day = n >= 8 ? number(6, 2) : 1;
  if (!IsValidDate(year, month, day)) return std::u16string(before);
  return std::u16string(text);
}

std::u16string TrimToLimits(const EditRules& rules, std::u16string_view text) {
  if (rules.kind == kKindDate) {
    const size_t limit = std::min(text.size(), static_cast<size_t>(std::max(rules.maxLength, 0)));
    for (size_t i = 0; i < limit; ++i)
      if (!core::IsAsciiDigit(text[i])) return std::u16string(text.substr(0, i));
    return std::u16string(text);
  }
  if (rules.kind != kKindDecimal) return std::u16string(text);
  const int integerLimit = rules.maxLength - rules.decimals;
  bool point = false;
  int integer = 0, decimals = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (i == 0 && c == u'-') continue;
    if (c == u'.') {
      if (point) return std::u16string(text.substr(0, i));
      point = true;
      continue;
    }
    if (c == u',' && rules.autoComma) continue;
    if (point ? ++decimals > rules.decimals : ++integer > integerLimit) return std::u16string(text.substr(0, i));
  }
  return std::u16string(text);
}

std::u16string CutDecimalDigits(std::u16string_view text, int size, int decimals) {
  std::u16string out;
  bool point = false;
  int integer = 0, fraction = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (i == 0 && c == u'-') {
      out += c;
      continue;
    }
    if (c == u'.') {
      if (point) break;
      point = true;
      out += c;
      continue;
    }
    if (point) {
      if (++fraction > decimals) continue;
    } else if (++integer > size - decimals) {
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace folio::grid
