// The spreadsheet documents' readers over arbitrary text: title entries
// (names, values and counts of any length; the documents' and the office
// book's) and columns' number formats (the documents' and the office
// book's) must give a document or a declaration without a crash or an
// overrun, and a bounded one. The first byte chooses the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "grid/export/export_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  const std::u16string text =
      folio::core::ToWide(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), 949);
  using namespace folio::grid;
  if (data[0] % 2 == 0) {
    std::vector<std::u16string> titles;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
      if (i == text.size() || text[i] == u'|') {
        titles.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    // The office book's reader of the same title texts: a bounded skip
    // and font size, and no more keys than pairs.
    for (const std::u16string& title : titles) {
      const std::string narrow = folio::core::ToNarrow(title, 949);
      const OfficeTitleParts parts = ReadOfficeTitle(narrow);
      if (parts.skip < 0 || parts.skip > 65535 || parts.fontSize < -1 || parts.fontSize > 409 ||
          parts.keys.size() > narrow.size() || parts.text.size() > narrow.size())
        __builtin_trap();
    }
    const TitleDocument a = BuildTitleDocument(titles, data[0], 949);
    const TitleDocument b = BuildTitleDocument97(titles, data[0], 949);
    // Each title row and skipped row is a TR of its own, and the rows skipped
    // all together are no more than a sheet holds (the 97 document repeats
    // the texts an entry carries from the one before).
    const size_t rows = kTitleSheetRows * 20 + 1024;
    if (a.rows < 0 || a.text.size() > 64 * text.size() + rows) __builtin_trap();
    if (b.rows < 0 || b.text.size() > (64 + titles.size()) * text.size() + rows) __builtin_trap();
  } else {
    for (NumberFormatForm form : {NumberFormatForm::kStyle, NumberFormatForm::kExcel97, NumberFormatForm::kViroza}) {
      NumberFormatInputs in;
      in.format = text;
      in.summary = data[0] & 2;
      in.dataType = data[0] >> 4;
      in.decimals = static_cast<int>(0x7FFF0000u | data[0]);
      in.cellText = "12.345";
      if (NumberFormatText(form, in).size() > 200) __builtin_trap();
    }
    // The office book's reader: places at most 30 whatever the text asks.
    const OfficeNumberFormatParts office = ReadOfficeNumberFormat(text, data[0] >> 4, data[0] - 1, "1.5");
    if (office.decimals < 0 || office.decimals > 30 || office.option < 0 || office.option > 3) __builtin_trap();
  }
  return 0;
}
