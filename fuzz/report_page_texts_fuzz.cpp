// The property page's three readers under arbitrary text: the band
// selection, the suppressed columns and the background. What a reader gives
// builds a text that reads back the same (for the lists whose rows carry
// what their builder needs), and every suppressed-column group has a column.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/page_texts.h"

using namespace folio::report;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto bands = ParseBandSelection(text);
  bool readable = true;
  for (const BandRow& row : bands)
    readable = readable && !row.bandId.empty() && !row.value1.empty() &&
               row.value1.find(',') == std::string::npos && row.value2.find(';') == std::string::npos;
  if (readable && ParseBandSelection(BuildBandSelection(bands)) != bands) std::abort();

  const auto groups = ParseSuppressColumns(text);
  for (const SuppressGroup& group : groups)
    if (group.columns.empty()) std::abort();
  auto rows = SuppressRows(groups);
  const std::string built = BuildSuppressColumns(rows);
  ParseSuppressColumns(built);
  if (!rows.empty()) {
    const size_t row = data[0] % rows.size();
    InheritedIndex(rows, row);
    DeleteSuppressRow(rows, row);
  }
  auto merged = SuppressGroups(rows);
  AddSuppressColumn(merged, text.substr(0, 3), size % 2 == 0, size > 3 ? text.substr(3, 5) : std::string("c"));

  if (const auto background = ParseBackground(text)) {
    if (const auto again = BuildBackground(*background)) {
      const auto reread = ParseBackground(*again);
      if (!reread || reread->image != background->image || reread->pos != background->pos) std::abort();
    }
    BackgroundPosition(background->pos);
  }
  return 0;
}
