#include "transaction/str_array.h"

#include "common/text_functions.h"

namespace folio::transaction {

namespace {

constexpr std::string_view kDelimiters = "()=,;:\n";

bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

}  // namespace

std::optional<std::string_view> NextKeyValueToken(KeyValueCursor& cursor) {
  const std::string_view text = cursor.text;
  size_t& at = cursor.position;
  if (at >= text.size()) return std::nullopt;
  const size_t start = at;
  if (IsDelimiter(text[at])) {
    ++at;
  } else {
    while (at < text.size() && !IsDelimiter(text[at])) ++at;
  }
  return text.substr(start, at - start);
}

std::string TrimToken(std::string_view token) {
  std::string trimmed(token);
  common::TxtUnquoteTrimA(trimmed.data(), false);
  trimmed.resize(common::TxtLenA(trimmed.c_str()));
  return trimmed;
}

int CPaxelStrArray::ParsePairs(std::string_view text) {
  KeyValueCursor cursor(text);
  if (auto name = NextKeyValueToken(cursor)) m_items.emplace_back(*name);
  for (;;) {
    auto equals = NextKeyValueToken(cursor);
    if (!equals || *equals != "=") return 0;
    auto value = NextKeyValueToken(cursor);
    m_items.emplace_back(value ? *value : std::string_view());
    NextKeyValueToken(cursor);  // whatever separates the pairs
    auto name = NextKeyValueToken(cursor);
    if (!name) return 1;
    m_items.emplace_back(*name);
  }
}

int CPaxelStrArray::ParseGroups(std::string_view text) {
  KeyValueCursor cursor(text);
  auto first = NextKeyValueToken(cursor);
  if (!first) return 0;
  std::string group = TrimToken(*first);
  for (;;) {
    auto token = NextKeyValueToken(cursor);
    if (!token) return 1;
    std::string last = TrimToken(*token);
    group += last;
    if (last == ")") {
      m_items.push_back(group);
      auto after = NextKeyValueToken(cursor);
      last = after ? TrimToken(*after) : std::string();
      if (!last.empty() && last[0] != ',') return 0;
      group.clear();
    }
    // A blank between a ")" and its "," (or a blank word) ends the list.
    if (last.empty()) return 1;
  }
}

}  // namespace folio::transaction
