// The three small texts the report's property page edits as lists and
// fields: the band selection ("band:value1,value2;..."), the suppressed
// columns ("index:PageSkip,column,...;...") and the background
// ("Type=I,Pos=...,Src=..."). The page builds them from its rows and fields
// and reads them back into rows; texts are narrow, in the page's code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio::report {

// A row of the band list.
struct BandRow {
  std::string bandId, value1, value2;
  bool operator==(const BandRow&) const = default;
};

// "band:value1,value2" a row, ";" between rows; a row without a band id
// gives its values alone (which cannot be read back).
std::string BuildBandSelection(const std::vector<BandRow>& rows);
// The rows of a text up to its first segment without exactly one ":".
std::vector<BandRow> ParseBandSelection(std::string_view text);

// A row of the suppressed-column list: a group's first row carries its
// index, "TRUE" or "FALSE" and its first column; each further column of
// the group is a row with index and page skip empty.
struct SuppressRow {
  std::string index, pageSkip, column;
  bool operator==(const SuppressRow&) const = default;
};
struct SuppressGroup {
  std::string index;
  bool pageSkip = false;
  std::vector<std::string> columns;
  bool operator==(const SuppressGroup&) const = default;
};

std::string BuildSuppressColumns(const std::vector<SuppressRow>& rows);
// The groups of a text up to its first group without exactly one ":";
// every group read has at least one column (perhaps empty).
std::vector<SuppressGroup> ParseSuppressColumns(std::string_view text);
// Groups as list rows, and list rows as groups.
std::vector<SuppressRow> SuppressRows(const std::vector<SuppressGroup>& groups);
std::vector<SuppressGroup> SuppressGroups(const std::vector<SuppressRow>& rows);
// The column joins the group of that index (ASCII case ignored), which
// keeps its own page skip; or starts a new group at the end.
void AddSuppressColumn(std::vector<SuppressGroup>& groups, const std::string& index, bool pageSkip,
                       const std::string& column);
// The index of the nearest row at or above `row` that has one.
std::string InheritedIndex(const std::vector<SuppressRow>& rows, size_t row);
// Removes a row; a group's first row hands its index (not its page skip) to
// the column row under it.
void DeleteSuppressRow(std::vector<SuppressRow>& rows, size_t row);

// The background's fields as the page shows them.
struct BackgroundFields {
  bool image = true;
  std::string pos, src, fontName, fontSize, color;
  bool operator==(const BackgroundFields&) const = default;
};
// The text of the fields; nothing when the position or the source is
// empty (the text stays as it was).
std::optional<std::string> BuildBackground(const BackgroundFields& fields);
// The fields of a text with at least two ","; reading stops at the first
// piece of another key or without "=". Nothing for a shorter text.
std::optional<BackgroundFields> ParseBackground(std::string_view text);

// The nine background positions, and the index of a position's text
// (ASCII case ignored), -1 for any other text.
inline constexpr const char* kBackgroundPositions[] = {"TopLeft",    "Top",    "TopRight",
                                                       "Left",       "Center", "Right",
                                                       "BottomLeft", "Bottom", "BottomRight"};
int BackgroundPosition(std::string_view text);

}  // namespace folio::report
