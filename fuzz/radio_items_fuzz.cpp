// The radio group's item-list text, read in a double-byte and a single-byte
// code page: every item's fields stay within their 127 bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/types.h"
#include "radio/radio_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (UINT codePage : {949u, 1252u}) {
    folio::radio::ItemList items;
    folio::radio::ParseItems(text, codePage, items);
    for (const auto& item : items) {
      if (item->Text().size() > folio::radio::kItemFieldBytes || item->Code().size() > folio::radio::kItemFieldBytes)
        __builtin_trap();
    }
  }
  return 0;
}
