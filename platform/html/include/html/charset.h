// Which code page a page's bytes are in: from the charset of its
// Content-Type, or of a META tag near its start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::html {

// The code page of a character set name, ASCII case ignored: euc-kr and
// ks_c_5601-1987 949, shift_jis 932, windows-1252 and iso-8859-1 1252,
// utf-8 65001; nothing for another name.
std::optional<UINT> CodePageOfCharset(std::u16string_view charset);

// The charset parameter of a Content-Type value ("text/html; charset=euc-kr"),
// without quotes; nothing when it has none.
std::optional<std::u16string> CharsetOfContentType(std::u16string_view contentType);

// The charset a page declares in its first 1024 bytes: <meta charset="...">
// or <meta http-equiv="Content-Type" content="...; charset=...">.
std::optional<std::u16string> FindMetaCharset(std::string_view bytes);

}  // namespace folio::html
