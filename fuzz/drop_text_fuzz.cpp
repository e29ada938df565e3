// Dropped and pasted text: the drop filter over a filter and a dropped text
// (the input split at its first zero byte; the first byte chooses the code
// page, 949 or 1252) must keep a subsequence of the text, never longer than
// the working size; a pasted text cut into lines and tab-separated fields
// must give pieces that stand in the text in order (carriage returns aside).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/drag_objects.h"
#include "core/codepage.h"
#include "grid/text_split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 32 * 1024) return 0;
  const UINT codePage = data[0] & 1 ? 949 : 1252;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t zero = input.find('\0');
  const std::string filter = input.substr(0, zero);
  const std::string text = zero == std::string::npos ? std::string() : input.substr(zero + 1);

  const std::string kept = folio::common::FilterDropText(text, filter, codePage);
  if (kept.size() > folio::common::kDragTextBytes || kept.size() > text.size()) std::abort();
  size_t at = 0;
  for (char c : kept) {
    at = text.find(c, at);
    if (at == std::string::npos) std::abort();
    ++at;
  }

  const std::u16string pasted = folio::core::ToWide(input, codePage);
  // Carriage returns go with the line breaks they stand beside.
  std::u16string plain;
  for (char16_t c : pasted)
    if (c != u'\r') plain += c;
  size_t from = 0;
  for (const std::u16string& line : folio::grid::SplitText(pasted, u"\n", 0, false, false, false))
    for (const std::u16string& field : folio::grid::SplitText(line, u"\t", 0, false, false, false)) {
      if (field.find(u'\t') != std::u16string::npos || field.find(u'\n') != std::u16string::npos) std::abort();
      if (field.empty()) continue;
      const size_t found = plain.find(field, from);
      if (found == std::u16string::npos) std::abort();
      from = found + field.size();
    }
  return 0;
}
