// file: URLs and the local paths they name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folio::net {

// True for an absolute local path ("/home/user/a.txt"), which the platform
// accepts wherever a URL is expected.
bool IsLocalPath(std::u16string_view text);

// The local path a file: URL names: "file:///home/a%20b.txt",
// "file://localhost/home/a%20b.txt" and "file:/home/a%20b.txt" all give
// "/home/a b.txt" (escapes are UTF-8). Query and fragment are not part of the
// path. Nothing for another scheme, another host, a relative path, or an
// escape that decodes to a NUL.
std::optional<std::u16string> FileUrlToPath(std::u16string_view url);

// "file://" + the absolute path with every character outside the path
// characters of a URL escaped as UTF-8 ("%", "?", "#" and blanks included).
// Nothing for a relative path.
std::optional<std::u16string> PathToFileUrl(std::u16string_view path);

}  // namespace folio::net
