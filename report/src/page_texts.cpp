#include "report/page_texts.h"

#include <algorithm>
#include <iterator>

#include "common/text_functions.h"
#include "core/wtext.h"

namespace folio::report {

namespace {

// The pieces between the separators, the piece after the last one included.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
  return out;
}

bool SameNoCase(std::string_view a, std::string_view b) { return core::StrIEqualAscii(a, b); }

bool IsTrue(std::string_view text) { return SameNoCase(text, "TRUE"); }

// Where the piece's only ":" is; nothing when it has none or more.
std::optional<size_t> OnlyColon(std::string_view piece) {
  const size_t colon = piece.find(':');
  if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
  return colon;
}

}  // namespace

std::string BuildBandSelection(const std::vector<BandRow>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    const BandRow& row = rows[i];
    if (i > 0) text += ';';
    if (!row.bandId.empty()) text += row.bandId + ':';
    if (!row.value1.empty()) text += row.value1;
    if (!row.value2.empty()) text += ',' + row.value2;
  }
  return text;
}

std::vector<BandRow> ParseBandSelection(std::string_view text) {
  std::vector<BandRow> rows;
  for (std::string_view segment : Pieces(text, ';')) {
    const auto found = OnlyColon(segment);
    if (!found) break;
    const size_t colon = *found;
    BandRow row;
    row.bandId = segment.substr(0, colon);
    const std::string_view rest = segment.substr(colon + 1);
    const size_t comma = rest.find(',');
    row.value1 = rest.substr(0, comma);
    if (comma != std::string_view::npos) row.value2 = rest.substr(comma + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string BuildSuppressColumns(const std::vector<SuppressRow>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SuppressRow& row = rows[i];
    if (!row.index.empty()) {
      if (i > 0) text += ';';
      text += row.index + ':';
      if (IsTrue(row.pageSkip)) text += "PageSkip,";
      text += row.column;
    } else if (!row.column.empty()) {
      text += ',' + row.column;
    }
  }
  return text;
}

std::vector<SuppressGroup> ParseSuppressColumns(std::string_view text) {
  std::vector<SuppressGroup> groups;
  for (std::string_view piece : Pieces(text, ';')) {
    const auto found = OnlyColon(piece);
    if (!found) break;
    const size_t colon = *found;
    SuppressGroup group;
    group.index = piece.substr(0, colon);
    std::string rest = WithoutBlanks(piece.substr(colon + 1));
    int position = -1;
    if (common::TxtFindNoCaseA(rest.c_str(), "PageSkip", &position)) {
      // The word and the one character after it (its comma) go.
      group.pageSkip = true;
      const size_t from = static_cast<size_t>(position) + 8;
      rest = from < rest.size() ? rest.substr(from) : std::string();
    }
    for (std::string_view column : Pieces(rest, ',')) group.columns.emplace_back(column);
    groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<SuppressRow> SuppressRows(const std::vector<SuppressGroup>& groups) {
  std::vector<SuppressRow> rows;
  for (const SuppressGroup& group : groups)
    for (size_t c = 0; c < group.columns.size(); ++c)
      rows.push_back(c == 0 ? SuppressRow{group.index, group.pageSkip ? "TRUE" : "FALSE", group.columns[c]}
                            : SuppressRow{"", "", group.columns[c]});
  return rows;
}

std::vector<SuppressGroup> SuppressGroups(const std::vector<SuppressRow>& rows) {
  std::vector<SuppressGroup> groups;
  for (const SuppressRow& row : rows) {
    if (!row.index.empty() || groups.empty()) groups.push_back({row.index, IsTrue(row.pageSkip), {}});
    groups.back().columns.push_back(row.column);
  }
  return groups;
}

void AddSuppressColumn(std::vector<SuppressGroup>& groups, const std::string& index, bool pageSkip,
                       const std::string& column) {
  for (SuppressGroup& group : groups)
    if (SameNoCase(group.index, index)) {
      group.columns.push_back(column);
      return;
    }
  groups.push_back({index, pageSkip, {column}});
}

std::string InheritedIndex(const std::vector<SuppressRow>& rows, size_t row) {
  for (size_t i = std::min(row + 1, rows.size()); i-- > 0;)
    if (!rows[i].index.empty()) return rows[i].index;
  return {};
}

void DeleteSuppressRow(std::vector<SuppressRow>& rows, size_t row) {
  if (row >= rows.size()) return;
  if (!rows[row].index.empty() && row + 1 < rows.size() && rows[row + 1].index.empty())
    rows[row + 1].index = rows[row].index;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
}

std::optional<std::string> BuildBackground(const BackgroundFields& f) {
  if (f.pos.empty() || f.src.empty()) return std::nullopt;
  std::string text = std::string("Type=") + (f.image ? "I" : "T") + ",Pos=" + f.pos + ",Src=" + f.src;
  if (!f.image) {
    if (!f.fontName.empty()) text += ",FontName=" + f.fontName;
    if (!f.fontSize.empty()) text += ",FontSize=" + f.fontSize;
    if (!f.color.empty()) text += ",Color=" + f.color;
  }
  return text;
}

std::optional<BackgroundFields> ParseBackground(std::string_view text) {
  if (std::count(text.begin(), text.end(), ',') < 2) return std::nullopt;
  BackgroundFields fields;
  for (std::string_view raw : Pieces(text, ',')) {
    const std::string piece = WithoutBlanks(raw);
    const size_t equals = piece.find('=');
    if (equals == std::string::npos) break;
    const std::string key = piece.substr(0, equals), value = piece.substr(equals + 1);
    if (SameNoCase(key, "Type")) fields.image = SameNoCase(value, "I");
    else if (SameNoCase(key, "Pos")) fields.pos = value;
    else if (SameNoCase(key, "Src")) fields.src = value;
    else if (SameNoCase(key, "FontName")) fields.fontName = value;
    else if (SameNoCase(key, "FontSize")) fields.fontSize = value;
    else if (SameNoCase(key, "Color")) fields.color = value;
    else break;
  }
  return fields;
}

int BackgroundPosition(std::string_view text) {
  for (int i = 0; i < 9; ++i)
    if (SameNoCase(text, kBackgroundPositions[i])) return i;
  return -1;
}

}  // namespace folio::report
