// The texts the data set's property page composes and splits: the DataID
// it builds from its fields, and the GroupExpr, SortExpr and SubsumExpr it
// builds from its lists. The expression languages are the data set's own;
// these routines only take their texts apart into the page's editors and
// put them together again, with the page's own rules (which differ from
// the data set's readers on purpose: a text the page cannot split leaves its
// editors empty).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::dataset::page {

// server "/" agent "?" key "=" service; nothing when any of the four is
// empty.
std::optional<std::u16string> BuildDataIDBase(std::u16string_view server, std::u16string_view agent,
                                              std::u16string_view key, std::u16string_view service);

struct InputVariable {
  std::u16string id;
  std::u16string value;
};
// "&" id "=" value for each row, up to the first row without id.
std::u16string BuildInputVariables(const std::vector<InputVariable>& rows);

struct GroupExprParts {
  std::vector<std::u16string> y;
  std::u16string group;
  std::vector<std::u16string> x;
};
// Y ids joined by ":" and a "," (nothing at all without Y ids), the group
// column, ",", the X ids joined by ":".
std::u16string BuildGroupExpr(const GroupExprParts& parts);
// Only a text with exactly two commas.
std::optional<GroupExprParts> ParseGroupExpr(std::u16string_view text);

inline constexpr std::u16string_view kAscending = u"Ascending";
inline constexpr std::u16string_view kDescending = u"Descending";

struct SortRow {
  std::u16string type;  // as shown: "Ascending", "Descending" or what was typed
  std::u16string column;
};
// "+" for Ascending, "-" for Descending (ASCII case ignored; another type
// adds no sign), then the column id; rows run together.
std::u16string BuildSortExpr(const std::vector<SortRow>& rows);

struct SortItem {
  int direction = 1;  // 1 ascending, 0 descending
  std::u16string column;
};
// Blanks, tabs and line breaks removed, the text must begin with "+" or
// "-"; each column id runs to the next sign. Nothing is read otherwise.
std::vector<SortItem> ParseSortExpr(std::u16string_view text);

struct SubsumRow {
  std::u16string level;      // empty: no level
  std::u16string columnIds;  // as shown: the ids joined by ":"
};
// "total," when the total is asked for, then each row: the level and ":"
// when there is a level, then its column ids; rows joined by ",".
std::u16string BuildSubsumExpr(bool total, const std::vector<SubsumRow>& rows);

struct SubsumParts {
  bool total = false;
  std::vector<SubsumRow> rows;
};
// "total" (any case) at the start asks for the total and drops six
// characters; the rest is cut at every "," into items (ParseSubsumItem).
SubsumParts ParseSubsumExpr(std::u16string_view text);
// Cut at ":": the first piece is the level when it is made only of digits
// and signs and its value lies in 1..9999; otherwise it is the first column
// id.
SubsumRow ParseSubsumItem(std::u16string_view item);

// The text before the selection, ":", the id, ":", the text after the
// selection, each colon only where there is text on its side.
std::u16string InsertColumnIdAtSelection(std::u16string_view text, size_t start, size_t end, std::u16string_view id);

}  // namespace folio::dataset::page
