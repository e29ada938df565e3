#include "shell/windows_path.h"

#include "com/registry.h"
#include "core/wtext.h"

namespace folio::shell {

std::string NativePath(std::u16string_view path) {
  std::string native = core::Utf16ToUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  const bool drive = native.size() >= 2 && native[1] == ':' &&
                     ((native[0] >= 'a' && native[0] <= 'z') || (native[0] >= 'A' && native[0] <= 'Z'));
  if (!drive) return native;
  const char letter = static_cast<char>(native[0] | 0x20);
  std::string rest = native.substr(2);
  if (!rest.empty() && rest[0] != '/') rest.insert(rest.begin(), '/');
  return com::FolioHome() + "/drive_" + letter + rest;
}

}  // namespace folio::shell
