#include "dataset_page/page_texts.h"

#include <algorithm>

#include "core/wtext.h"

namespace folio::dataset::page {

namespace {

// The pieces between separators; empty pieces are left out, as the page's
// tokenizer does.
std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> pieces;
  for (;;) {
    size_t at = text.find(separator);
    if (at != 0 && !text.empty()) pieces.emplace_back(text.substr(0, at));
    if (at == std::u16string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

std::u16string Join(const std::vector<std::u16string>& pieces, std::u16string_view separator) {
  std::u16string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) out += separator;
    out += pieces[i];
  }
  return out;
}

// The value of a level text as the level check reads it: an optional sign,
// then the digits up to the first other character.
long LevelValue(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > 100000) break;  // far past the range already
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::u16string> BuildDataIDBase(std::u16string_view server, std::u16string_view agent,
                                              std::u16string_view key, std::u16string_view service) {
  if (server.empty() || agent.empty() || key.empty() || service.empty()) return std::nullopt;
  std::u16string out(server);
  out += u'/';
  out += agent;
  out += u'?';
  out += key;
  out += u'=';
  out += service;
  return out;
}

std::u16string BuildInputVariables(const std::vector<InputVariable>& rows) {
  std::u16string out;
  for (const InputVariable& row : rows) {
    if (row.id.empty()) break;
    out += u'&';
    out += row.id;
    out += u'=';
    out += row.value;
  }
  return out;
}

std::u16string BuildGroupExpr(const GroupExprParts& parts) {
  std::u16string out;
  if (!parts.y.empty()) out = Join(parts.y, u":") + u",";
  out += parts.group;
  out += u',';
  out += Join(parts.x, u":");
  return out;
}

std::optional<GroupExprParts> ParseGroupExpr(std::u16string_view text) {
  if (std::count(text.begin(), text.end(), u',') != 2) return std::nullopt;
  const size_t first = text.find(u','), second = text.find(u',', first + 1);
  GroupExprParts parts;
  parts.y = Split(text.substr(0, first), u':');
  parts.group = text.substr(first + 1, second - first - 1);
  parts.x = Split(text.substr(second + 1), u':');
  return parts;
}

std::u16string BuildSortExpr(const std::vector<SortRow>& rows) {
  std::u16string out;
  for (const SortRow& row : rows) {
    if (core::WcsIEqualAscii(row.type, kAscending)) out += u'+';
    else if (core::WcsIEqualAscii(row.type, kDescending)) out += u'-';
    out += row.column;
  }
  return out;
}

std::vector<SortItem> ParseSortExpr(std::u16string_view text) {
  if (text.find_first_of(u"+-") == std::u16string_view::npos) return {};
  std::u16string packed;
  for (char16_t c : text)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') packed += c;
  if (packed.empty() || (packed[0] != u'+' && packed[0] != u'-')) return {};
  std::vector<SortItem> items;
  size_t at = 0;
  while (at < packed.size()) {
    size_t next = packed.find_first_of(u"+-", at + 1);
    items.push_back({packed[at] == u'+' ? 1 : 0, packed.substr(at + 1, next == std::u16string::npos ? next : next - at - 1)});
    at = next == std::u16string::npos ? packed.size() : next;
  }
  return items;
}

std::u16string BuildSubsumExpr(bool total, const std::vector<SubsumRow>& rows) {
  std::u16string out = total ? u"total," : u"";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += u',';
    if (!rows[i].level.empty()) out += rows[i].level + u":";
    out += rows[i].columnIds;
  }
  return out;
}

SubsumParts ParseSubsumExpr(std::u16string_view text) {
  SubsumParts parts;
  if (text.size() >= 5 && core::WcsIEqualAscii(text.substr(0, 5), u"total")) {
    parts.total = true;
    text.remove_prefix(std::min<size_t>(6, text.size()));
  }
  for (const std::u16string& item : Split(text, u',')) parts.rows.push_back(ParseSubsumItem(item));
  return parts;
}

SubsumRow ParseSubsumItem(std::u16string_view item) {
  size_t colon = item.find(u':');
  if (colon == std::u16string_view::npos) return {u"", std::u16string(item)};
  std::u16string_view first = item.substr(0, colon);
  const bool signsAndDigits =
      std::all_of(first.begin(), first.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; });
  const long value = LevelValue(first);
  if (signsAndDigits && value >= 1 && value <= 9999) return {std::u16string(first), std::u16string(item.substr(colon + 1))};
  return {u"", std::u16string(item)};
}

std::u16string InsertColumnIdAtSelection(std::u16string_view text, size_t start, size_t end, std::u16string_view id) {
  start = std::min(start, text.size());
  end = std::clamp(end, start, text.size());
  std::u16string_view before = text.substr(0, start), after = text.substr(end);
  std::u16string out(before);
  if (!before.empty()) out += u':';
  out += id;
  if (!after.empty()) out += u':';
  out += after;
  return out;
}

}  // namespace folio::dataset::page
