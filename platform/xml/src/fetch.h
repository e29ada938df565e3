// Reading the bytes a document is loaded from: local paths and file: URLs
// directly, every other URL through the platform's transport.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"

namespace folio::xml {

// On failure, *reason says why for people.
HRESULT FetchBytes(std::u16string_view url, std::string* bytes, std::u16string* reason);

}  // namespace folio::xml
