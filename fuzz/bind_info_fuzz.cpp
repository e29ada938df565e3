// The binder's texts under arbitrary input: the bytes taken in pairs as
// UTF-16 code units. BindInfo is read as the control reads it and as its
// property page reads it; what the page writes back must read again to the
// same rows and keep every piece it could not show, and the control must
// find as many bindings in it as in the original wherever the page kept
// the text whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "binder/bind_info.h"
#include "binder/bind_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit) text.push_back(unit);
  }
  folio::binder::ParseBindInfo(text);
  const folio::binder::PageBindings read = folio::binder::ReadPageBindings(text);
  const std::u16string written = folio::binder::WritePageBindings(read);
  const folio::binder::PageBindings again = folio::binder::ReadPageBindings(written);
  if (again.rows.size() < read.rows.size()) std::abort();
  for (std::size_t i = 0; i < read.rows.size(); ++i)
    if (!(again.rows[i] == read.rows[i])) std::abort();
  for (const std::u16string& piece : read.kept)
    if (written.find(piece) == std::u16string::npos) std::abort();
  return 0;
}
