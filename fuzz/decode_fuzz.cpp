// Decode expressions: any text parses or fails with a message, and a parsed
// expression evaluates with variables that answer strings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/variant.h"
#include "dochost/maptable/decode.h"

using namespace folio::dochost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  CDecode decode;
  VARIANT v;
  decode.ParseAndEvaluate(text, [](DecodeOperand& o) {
    o.type = o.text.size() % 2 ? DECODE_STRING : DECODE_NUMBER;
    o.number = static_cast<double>(o.text.size());
  }, &v);
  VariantClear(&v);
  return 0;
}
