// Paths of the exports' files: pages name them as Windows paths ('\'
// between folders; '/' is taken as well), and the exports make the folders
// a path names before they save into it.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"
#include "core/windef.h"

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
// Whether another program holds the file at the path against writers.
bool ExportFileHeld(std::u16string_view path);

// The work book of the spreadsheet exports' option 0x0020 without a path,
// in the user's own folder ($FOLIO_HOME's local data, "GTETMP"): the one of
// an earlier run that a program still holds open (the new sheet joins it),
// else `freshName` there. Books of earlier runs nobody holds any more are
// removed.
std::u16string ChooseExportWorkBook(std::u16string_view freshName);

// A spreadsheet path given the extension of the save dialog's filter:
// with a program that writes .xlsx, filter 1 ".xlsx", 2 ".xls" (and
// *saveAs97 set), 3 the path as it is; with an older one, filter 1 ".xls",
// 2 the path as it is. An extension the path already ends in (any case)
// is kept; another one stays in front of the one added.
std::u16string FixExcelExtension(std::u16string_view path, int filterIndex, bool xlsxCapable, bool* saveAs97);
// Whether the path ends in "." and the extension (ASCII letters, any case).
bool EndsWithExtension(std::u16string_view path, std::u16string_view extension);

}  // namespace folio::grid
