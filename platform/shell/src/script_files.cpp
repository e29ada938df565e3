#include "shell/script_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "net/file_url.h"
#include "net/page_reach.h"
#include "win/commdlg.h"

namespace folio::shell {
namespace {

constexpr std::size_t kDialogPathCapacity = 1024;

}  // namespace

bool PageMayNameFiles(std::u16string_view pageUrl) { return net::PageReachesAll(pageUrl); }

std::string LocalPath(std::u16string_view path) {
  if (auto local = net::FileUrlToPath(path)) return core::Utf16ToUtf8(*local);
  std::u16string text(path);
  std::replace(text.begin(), text.end(), u'\\', u'/');
  if (!core::IsDrivePath(path)) return core::Utf16ToUtf8(text);
  char16_t letter = path[0];
  if (letter >= u'A' && letter <= u'Z') letter = static_cast<char16_t>(letter - u'A' + u'a');
  const std::string drive = com::FolioHome() + "/drive_" + static_cast<char>(letter);
  ::mkdir(com::FolioHome().c_str(), 0700);
  ::mkdir(drive.c_str(), 0700);
  // The names under the drive, "." and ".." taken as Windows takes them: a
  // ".." at the drive's root stays there (C:\.. is C:\), so no drive path
  // leads out of its folder.
  const std::string rest = core::Utf16ToUtf8(std::u16string_view(text).substr(2));
  std::vector<std::string_view> names;
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    const std::string_view name = std::string_view(rest).substr(start, slash - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = slash + 1;
  }
  std::string out = drive;
  for (std::string_view name : names) (out += '/') += name;
  if (rest.ends_with('/') || names.empty()) out += '/';
  return out;
}

std::optional<std::string> ScriptFilePath(const ScriptFileRequest& request) {
  if (PageMayNameFiles(request.pageUrl)) return LocalPath(request.path);
  // The user decides, starting from what the script asked for.
  std::vector<WCHAR> file(std::max(kDialogPathCapacity, request.path.size() + 1), u'\0');
  std::copy(request.path.begin(), request.path.end(), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = request.owner;
  dialog.lpstrFilter = request.filter;
  dialog.nFilterIndex = request.filter ? 1 : 0;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrDefExt = request.defaultExtension;
  const bool write = request.access == ScriptFileAccess::kWrite;
  dialog.Flags = write ? OFN_OVERWRITEPROMPT : request.access == ScriptFileAccess::kRead ? OFN_FILEMUSTEXIST : 0;
  if (!(write ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return std::nullopt;
  const std::u16string chosen(file.data());
  if (chosen.empty()) return std::nullopt;
  return LocalPath(chosen);
}

}  // namespace folio::shell
