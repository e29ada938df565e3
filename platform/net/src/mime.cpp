#include "net/mime.h"

#include <array>
#include <utility>

#include "com/registry.h"
#include "core/wtext.h"

namespace folio::net {

std::u16string MimeTypeForPath(std::u16string_view path) {
  static constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 18> kTypes = {{
      {u"htm", u"text/html"},         {u"html", u"text/html"},       {u"txt", u"text/plain"},
      {u"csv", u"text/csv"},          {u"xml", u"text/xml"},         {u"xsl", u"text/xml"},
      {u"css", u"text/css"},          {u"js", u"application/javascript"},
      {u"json", u"application/json"}, {u"gif", u"image/gif"},        {u"jpg", u"image/jpeg"},
      {u"jpeg", u"image/jpeg"},       {u"png", u"image/png"},        {u"bmp", u"image/bmp"},
      {u"ico", u"image/x-icon"},      {u"pdf", u"application/pdf"},  {u"zip", u"application/zip"},
      {u"xls", u"application/vnd.ms-excel"},
  }};
  auto slash = path.rfind(u'/');
  auto dot = path.rfind(u'.');
  if (dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash)) {
    std::u16string ext = core::ToLowerAscii(path.substr(dot + 1));
    // What the machine registers for the extension comes first: a component
    // names the types of its own documents there.
    std::u16string registered;
    if (!ext.empty() &&
        com::RegGetString(HKEY_CLASSES_ROOT, u"." + ext, u"Content Type", &registered) == ERROR_SUCCESS &&
        !registered.empty())
      return core::ToLowerAscii(registered);
    for (const auto& [e, type] : kTypes)
      if (ext == e) return std::u16string(type);
  }
  return u"application/octet-stream";
}

}  // namespace folio::net
