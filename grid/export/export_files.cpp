#include "grid/export/export_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/wtext.h"
#include "office/held_book.h"
#include "shell/files.h"
#include "shell/folders.h"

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

bool ExportFileHeld(std::u16string_view path) { return office::FileHeldByWriter(path); }

std::u16string ChooseExportWorkBook(std::u16string_view freshName) {
  const std::u16string folder = core::Utf8ToUtf16(shell::FolderPath(shell::Folder::LocalAppData)) + u"/GTETMP/";
  const std::u16string fresh = folder + std::u16string(freshName);
  std::error_code error;
  const std::filesystem::path place(core::Utf16ToUtf8(folder));
  if (!std::filesystem::is_directory(place, error)) {
    std::filesystem::create_directories(place, error);
    return fresh;
  }
  std::u16string held;
  std::vector<std::u16string> stale;
  for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::u16string file = folder + core::Utf8ToUtf16(entry.path().filename().string());
    if (held.empty() && ExportFileHeld(file)) held = file;
    else if (!ExportFileHeld(file)) stale.push_back(file);
  }
  for (const std::u16string& file : stale) DeleteFileW(file.c_str());
  return held.empty() ? fresh : held;
}

bool EndsWithExtension(std::u16string_view path, std::u16string_view extension) {
  const size_t dot = path.rfind(u'.');
  return dot != std::u16string_view::npos && core::WcsIEqualAscii(path.substr(dot + 1), extension);
}

std::u16string FixExcelExtension(std::u16string_view path, int filterIndex, bool xlsxCapable, bool* saveAs97) {
  std::u16string fixed(path);
  auto ensure = [&](std::u16string_view extension) {
    if (!EndsWithExtension(fixed, extension)) (fixed += u'.') += extension;
  };
  if (xlsxCapable) {
    if (filterIndex == 1) ensure(u"xlsx");
    if (filterIndex == 2) {
      if (saveAs97) *saveAs97 = true;
      ensure(u"xls");
    }
  } else if (filterIndex == 1) {
    ensure(u"xls");
  }
  return fixed;
}

}  // namespace folio::grid
