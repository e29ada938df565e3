// Texts of fresh GUIDs for request keys.
#pragma once

#include <string>

namespace folio::common {

// Kind 2: all sixteen bytes, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (36
// characters); any other kind: the first 32-bit and the two 16-bit fields,
// 16 characters. Upper-case hexadecimal, zero-padded.
std::string MakeGuidText(int kind);

}  // namespace folio::common
