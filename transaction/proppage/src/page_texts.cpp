#include "transaction_page/page_texts.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::transaction::page {

namespace {

std::u16string WithoutBlanks(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (!core::IsBlank(c)) out += c;
  return out;
}

std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  for (size_t start = 0;;) {
    const size_t comma = text.find(u',', start);
    parts.push_back(text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
    if (comma == std::u16string_view::npos) return parts;
    start = comma + 1;
  }
}

// "I:R=D" of a group; nothing for a part without ":" and "=" after it.
std::optional<PageBinding> ReadBinding(std::u16string_view part) {
  const size_t colon = part.find(u':');
  if (colon == std::u16string_view::npos) return std::nullopt;
  const size_t equals = part.find(u'=', colon + 1);
  if (equals == std::u16string_view::npos) return std::nullopt;
  PageBinding b;
  b.direction = !part.empty() && part.front() == u'I' ? u"I" : u"O";
  b.recordSetId = part.substr(colon + 1, equals - colon - 1);
  b.dataSetId = part.substr(equals + 1);
  return b;
}

}  // namespace

std::vector<PageServiceEntry> ParseKeyValueText(std::u16string_view original) {
  const std::u16string text = WithoutBlanks(original);
  std::vector<PageServiceEntry> entries;
  if (std::count(text.begin(), text.end(), u'(') != std::count(text.begin(), text.end(), u')')) return entries;
  std::u16string_view rest = text;
  if (rest.find(u'(') == std::u16string_view::npos) {
    // ServiceName=DataSetID,...: one input binding each.
    for (std::u16string_view part : SplitAtCommas(rest)) {
      const size_t equals = part.find(u'=');
      if (equals == std::u16string_view::npos) continue;
      entries.push_back({std::u16string(part.substr(0, equals)), {{u"I", u"input1", std::u16string(part.substr(equals + 1))}}});
    }
    return entries;
  }
  for (size_t open; (open = rest.find(u'(')) != std::u16string_view::npos;) {
    const size_t close = rest.find(u')', open);
    if (close == std::u16string_view::npos) break;
    PageServiceEntry entry;
    for (char16_t c : rest.substr(0, open))
      if (c != u',') entry.name += c;
    for (std::u16string_view part : SplitAtCommas(rest.substr(open + 1, close - open - 1)))
      if (std::optional<PageBinding> binding = ReadBinding(part)) entry.bindings.push_back(std::move(*binding));
    entries.push_back(std::move(entry));
    rest.remove_prefix(close + 1);
  }
  return entries;
}

std::u16string WriteKeyValueText(const std::vector<PageServiceEntry>& entries) {
  std::u16string text;
  for (const PageServiceEntry& entry : entries) {
    if (!text.empty()) text += u", ";
    text += entry.name + u"(";
    for (size_t i = 0; i < entry.bindings.size(); ++i) {
      const PageBinding& b = entry.bindings[i];
      if (i) text += u", ";
      text += b.direction + u":" + b.recordSetId + u"=" + b.dataSetId;
    }
    text += u")";
  }
  return text;
}

void AddBinding(std::vector<PageServiceEntry>& entries, std::u16string_view service, const PageBinding& binding) {
  bool added = false;
  for (PageServiceEntry& entry : entries)
    if (entry.name == service) {
      entry.bindings.push_back(binding);
      added = true;
    }
  if (!added) entries.push_back({std::u16string(service), {binding}});
  OrderInputsFirst(entries);
}

void OrderInputsFirst(std::vector<PageServiceEntry>& entries) {
  for (PageServiceEntry& entry : entries)
    std::stable_partition(entry.bindings.begin(), entry.bindings.end(),
                          [](const PageBinding& b) { return b.direction == u"I"; });
}

std::vector<PageParameter> ParseParametersText(std::u16string_view text) {
  std::vector<PageParameter> parameters;
  for (std::u16string_view part : SplitAtCommas(text)) {
    const size_t equals = part.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    parameters.push_back({std::u16string(core::Trim(part.substr(0, equals))), std::u16string(core::Trim(part.substr(equals + 1)))});
  }
  return parameters;
}

std::u16string WriteParametersText(const std::vector<PageParameter>& parameters) {
  std::u16string text;
  for (const PageParameter& p : parameters) {
    if (!text.empty()) text += u",";
    text += p.variable + u"=" + p.value;
  }
  return text;
}

std::u16string BuildServiceAction(const common::ServiceDescription& d) {
  const std::u16string first = common::WithoutOuterSlashes(d.firstPath);
  const std::u16string second = common::WithoutOuterSlashes(d.secondPath);
  std::u16string action;
  if (!d.firstPath.empty()) action += u"/" + first;
  if (!d.secondPath.empty()) action += (d.firstPath.empty() ? u"" : u"/") + second;
  const std::u16string_view file = d.serviceFile;
  const size_t dot = file.rfind(u'.');
  const std::u16string_view extension = dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot + 1);
  const bool page = core::WcsIEqualAscii(extension, u"JSP") || core::WcsIEqualAscii(extension, u"ASPX");
  action += page || d.secondPath.empty() ? u"/" : u".";
  return action + d.serviceFile;
}

ServiceFields FieldsOfServiceDescription(const common::ServiceDescription& d) {
  ServiceFields f;
  f.serverIp = common::WithoutOuterSlashes(d.server);
  if (d.kind == 1) f.action = BuildServiceAction(d);
  f.serviceName = d.serviceFile;
  f.recordSetIds = d.recordSetIds;
  const bool recordSetChosen =
      d.chosenRecordSet >= 0 && static_cast<size_t>(d.chosenRecordSet) < d.recordSetIds.size();
  if (recordSetChosen) {
    f.recordSetId = d.recordSetIds[static_cast<size_t>(d.chosenRecordSet)];
    if (static_cast<size_t>(d.chosenRecordSet) < d.directions.size()) {
      const LONG direction = d.directions[static_cast<size_t>(d.chosenRecordSet)];
      if (direction == 1 || direction == 0) f.input = direction == 1;
    }
  }
  if (d.chosenVariable >= 0) {
    f.variables = d.kind == 1 ? d.variables : d.secondVariables;
    // The chosen variable's text comes from the first list for a service
    // of kind 1 or with a chosen record set, from the second otherwise.
    const std::vector<std::u16string>& from = d.kind == 1 || recordSetChosen ? d.variables : d.secondVariables;
    if (static_cast<size_t>(d.chosenVariable) < from.size()) f.variable = from[static_cast<size_t>(d.chosenVariable)];
  }
  return f;
}

}  // namespace folio::transaction::page
