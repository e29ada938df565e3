#include "common/answer_text.h"

#include <climits>

#include "common/text_splitter.h"
#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::common::answer {
namespace {

TextSplitter<char> FieldSplitter(UINT codePage) {
  SplitRule rule;
  rule.quoteAware = true;
  rule.stripQuotes = true;
  rule.codePage = codePage == CP_ACP ? GetACP() : codePage;
  return TextSplitter<char>(",", '\\', rule);
}

}  // namespace

int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

bool FieldNumber(std::string_view field, bool allowSign, long long& value) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (allowSign && i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  const std::size_t digits = i;
  long long v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = v * 10 + (field[i] - '0');
  if (i == digits || i - digits > 18) return false;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i != field.size()) return false;
  value = negative ? -v : v;
  return true;
}

bool BeginsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && core::StrIEqualAscii(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> Fields(std::string_view line, UINT codePage) {
  std::vector<std::string> fields;
  FieldSplitter(codePage).Whole(line, [&fields](std::string_view field) { fields.emplace_back(field); });
  return fields;
}

std::string FirstField(std::string_view line, UINT codePage) {
  std::string first;
  bool got = false;
  FieldSplitter(codePage).Whole(line, [&](std::string_view field) {
    if (!got) first = field;
    got = true;
  });
  return first;
}

}  // namespace folio::common::answer
