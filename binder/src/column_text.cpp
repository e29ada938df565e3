#include "binder/column_text.h"

#include <cstdint>

#include "common/valid_date.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::binder {

namespace {

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A sign and digits whose value lies within [low, high].
bool IsWholeNumber(std::u16string_view text, std::int64_t low, std::int64_t high) {
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) text.remove_prefix(1);
  if (text.empty()) return false;
  unsigned long long value = 0;
  const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(low) : static_cast<unsigned long long>(high);
  for (char16_t c : text) {
    if (!IsDigit(c)) return false;
    const unsigned digit = static_cast<unsigned>(c - u'0');
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

// A sign, digits with at most one point among or before them.
bool IsDecimalNumber(std::u16string_view text) {
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char16_t c : text) {
    if (IsDigit(c)) digits = true;
    else if (c == u'.' && !point) point = true;
    else return false;
  }
  return digits;
}

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

ColumnText Refused(bool korean, std::u16string english, std::u16string inKorean) {
  return {false, {}, korean ? std::move(inKorean) : std::move(english)};
}

}  // namespace

ColumnText ColumnTextOf(std::u16string_view typed, LONG columnType, LONG columnSize, UINT codePage) {
  const bool korean = core::ResolveCodePage(codePage) == 949;
  const std::u16string_view trimmed = Trimmed(typed);
  switch (columnType) {
    case 4:
      if (trimmed.empty()) return {true, {}, {}};
      if (std::optional<std::u16string> digits = common::DateDigits(trimmed)) return {true, std::move(*digits), {}};
      return {false, {}, common::NotADateText(typed, codePage)};
    case 2:
    case 9: {
      const bool wide = columnType == 9;
      if (trimmed.empty() ||
          IsWholeNumber(trimmed, wide ? INT64_MIN : INT32_MIN, wide ? INT64_MAX : INT32_MAX))
        return {true, std::u16string(trimmed), {}};
      return Refused(korean, Quoted(typed) + u" is not a whole number this field holds.",
                     Quoted(typed) + u"은(는) 이 항목에 넣을 수 있는 정수가 아닙니다.");
    }
    case 3:
      if (trimmed.empty() || IsDecimalNumber(trimmed)) return {true, std::u16string(trimmed), {}};
      return Refused(korean, Quoted(typed) + u" is not a number.", Quoted(typed) + u"은(는) 숫자가 아닙니다.");
    default: {
      if (!core::CodePageWrites(typed, codePage))
        return Refused(korean, u"This text has characters the page's character set cannot keep.",
                       u"이 텍스트에는 페이지의 문자 집합으로 저장할 수 없는 글자가 있습니다.");
      const size_t bytes = core::ToNarrow(typed, codePage).size();
      if (columnSize > 0 && bytes > static_cast<size_t>(columnSize)) {
        const std::u16string size = core::FormatInt(columnSize), length = core::FormatInt(static_cast<long long>(bytes));
        return Refused(korean, u"This text takes " + length + u" bytes; the field holds " + size + u".",
                       u"이 텍스트는 " + length + u"바이트로, 이 항목에는 " + size + u"바이트까지 넣을 수 있습니다.");
      }
      return {true, std::u16string(typed), {}};
    }
  }
}

}  // namespace folio::binder
