#include "common/designer_selection.h"

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::common {

namespace {

constexpr LONG kMaxEntries = 65536;
constexpr size_t kMaxTextLength = 65536;

// A text of the record, or nothing when it does not end in time.
std::optional<std::u16string> Text(LPCWSTR text) {
  if (!text) return std::u16string();
  for (size_t i = 0; i <= kMaxTextLength; ++i)
    if (text[i] == 0) return std::u16string(text, i);
  return std::nullopt;
}

bool List(LONG count, const LPCWSTR* items, std::vector<std::u16string>& out) {
  if (count < 0 || count > kMaxEntries || (count > 0 && !items)) return false;
  for (LONG i = 0; i < count; ++i) {
    std::optional<std::u16string> text = Text(items[i]);
    if (!text) return false;
    out.push_back(std::move(*text));
  }
  return true;
}

std::optional<std::u16string> At(const std::vector<std::u16string>& list, LONG index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return std::nullopt;
  return list[static_cast<size_t>(index)];
}

}  // namespace

std::optional<std::u16string> DesignerSelection::SelectedName() const { return At(names, selectedIndex); }
std::optional<std::u16string> DesignerSelection::SelectedColumnId() const { return At(columnIds, selectedIndex); }

std::optional<DesignerSelection> ReadDesignerSelection(LPARAM lParam) {
  const auto* record = reinterpret_cast<const DesignerSelectionRecord*>(lParam);
  if (!record || record->cbSize != sizeof(DesignerSelectionRecord)) return std::nullopt;
  DesignerSelection out;
  std::optional<std::u16string> servicePath = Text(record->servicePath), server = Text(record->server),
                                folder = Text(record->folder), package = Text(record->package);
  if (!servicePath || !server || !folder || !package) return std::nullopt;
  out.servicePath = std::move(*servicePath);
  out.server = std::move(*server);
  out.folder = std::move(*folder);
  out.package = std::move(*package);
  out.kind = record->kind;
  out.columnPosition = record->columnPosition;
  out.selectedIndex = record->selectedIndex;
  if (!List(record->nameCount, record->names, out.names) || !List(record->columnIdCount, record->columnIds, out.columnIds))
    return std::nullopt;
  return out;
}

std::optional<ServiceDescription> ReadServiceDescription(LPARAM lParam) {
  const auto* record = reinterpret_cast<const ServiceDescriptionRecord*>(lParam);
  if (!record || record->cbSize != sizeof(ServiceDescriptionRecord)) return std::nullopt;
  ServiceDescription out;
  std::optional<std::u16string> file = Text(record->serviceFile), server = Text(record->server),
                                first = Text(record->firstPath), second = Text(record->secondPath);
  if (!file || !server || !first || !second) return std::nullopt;
  out.serviceFile = std::move(*file);
  out.server = std::move(*server);
  out.firstPath = std::move(*first);
  out.secondPath = std::move(*second);
  out.kind = record->kind;
  out.chosenRecordSet = record->chosenRecordSet;
  out.chosenVariable = record->chosenVariable;
  if (!List(record->recordSetCount, record->recordSetIds, out.recordSetIds) ||
      !List(record->variableCount, record->variables, out.variables) ||
      !List(record->secondVariableCount, record->secondVariables, out.secondVariables))
    return std::nullopt;
  const LONG directions = record->directionCount;
  if (directions < 0 || directions > kMaxEntries || (directions > 0 && !record->directions)) return std::nullopt;
  out.directions.assign(record->directions, record->directions + directions);
  return out;
}

std::u16string SplitAtChar(std::u16string_view text, int position, char16_t character) {
  if (position < 0 || static_cast<size_t>(position) >= text.size() || text[position] != character)
    return std::u16string(text);
  std::u16string out(text.substr(0, static_cast<size_t>(position)));
  out += text.substr(static_cast<size_t>(position) + 1);
  return out;
}

std::u16string SplitAtChar(std::string_view text, int position, char character) {
  if (position < 0 || static_cast<size_t>(position) >= text.size() || text[position] != character)
    return core::ToWide(text, CP_ACP);
  std::string out(text.substr(0, static_cast<size_t>(position)));
  out += text.substr(static_cast<size_t>(position) + 1);
  return core::ToWide(out, CP_ACP);
}

std::u16string WithoutOuterSlashes(std::u16string_view text) {
  const std::u16string head = SplitAtChar(text, 0, u'/');
  return SplitAtChar(head, static_cast<int>(head.size()) - 1, u'/');
}

std::u16string BuildDesignerAgent(const DesignerSelection& s) {
  std::u16string agent = s.folder.empty() ? s.package : s.folder + u"/" + s.package;
  std::u16string_view path = s.servicePath;
  size_t dot = path.rfind(u'.');
  std::u16string_view extension = dot == std::u16string_view::npos ? std::u16string_view() : path.substr(dot + 1);
  const bool page = core::WcsIEqualAscii(extension, u"JSP") || core::WcsIEqualAscii(extension, u"ASPX");
  agent += page || s.package.empty() ? u"/" : u".";
  agent += path;
  return WithoutOuterSlashes(agent);
}

}  // namespace folio::common
