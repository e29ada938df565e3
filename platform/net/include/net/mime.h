// The media type of a local file, judged by its extension.
#pragma once

#include <string>
#include <string_view>

namespace folio::net {

// The "Content Type" that HKEY_CLASSES_ROOT\.<ext> names, in lower case;
// else "text/html" for ".htm"/".html", "image/png" for ".png", ...
// (extension case ignored); "application/octet-stream" for anything else.
std::u16string MimeTypeForPath(std::u16string_view path);

}  // namespace folio::net
