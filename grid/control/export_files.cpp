#include "export_files.h"

#include "shell/files.h"

namespace folio::grid {

std::u16string ExportFolderOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

std::u16string ExportNameOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

bool ExportPathHasFolder(std::u16string_view path) { return path.find_first_of(u"\\/") != std::u16string_view::npos; }

void CreateExportFolders(std::u16string_view path) {
  const std::u16string folder = ExportFolderOf(path);
  // Each level in turn; a level that exists (or a drive) stays as it is.
  for (size_t at = folder.find_first_of(u"\\/", 1);; at = folder.find_first_of(u"\\/", at + 1)) {
    const std::u16string level = folder.substr(0, at);
    if (!level.empty() && GetFileAttributesW(level.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(level.c_str(), nullptr);
    if (at == std::u16string::npos) break;
  }
}

bool ExportFileExists(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(std::u16string(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace folio::grid
