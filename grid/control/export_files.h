// Paths of the exports' files: pages name them as Windows paths ('\'
// between folders; '/' is taken as well), and the exports make the folders
// a path names before they save into it.
#pragma once

#include <string>
#include <string_view>

namespace folio::grid {

// The folder part of a path (before its last '\' or '/'), empty for none;
// the name after it.
std::u16string ExportFolderOf(std::u16string_view path);
std::u16string ExportNameOf(std::u16string_view path);
// Whether the path names a folder at all.
bool ExportPathHasFolder(std::u16string_view path);
// Makes every missing folder of the path's folder part, level by level.
void CreateExportFolders(std::u16string_view path);
// Whether a file (not a folder) is at the path.
bool ExportFileExists(std::u16string_view path);

}  // namespace folio::grid
