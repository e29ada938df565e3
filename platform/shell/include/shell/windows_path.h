// Windows paths that pages and settings name: "X:\dir\file" is the file
// $FOLIO_HOME/drive_x/dir/file; "/" and "\" both separate; the names reach
// the file system as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace folio::shell {

// The local path of a Windows path. A path that begins with a drive letter
// and a colon lands under $FOLIO_HOME/drive_<letter>; any other path keeps
// its place, with its backslashes turned into slashes.
std::string NativePath(std::u16string_view path);

}  // namespace folio::shell
