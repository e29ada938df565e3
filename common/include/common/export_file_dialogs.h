// What the exports ask the user about their files: the Save As dialog (or
// the Open dialog, for a book to add to) over the path a page gave, and
// the program's own question before an existing file is replaced.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"
#include "core/windef.h"

namespace folio::common {

// The Save As dialog proposing `path` (the whole path when its folder
// exists, else only its name), starting at filter *filterIndex (1-based;
// the user's choice comes back in it when given); the chosen path in
// `path`, false when cancelled or when the chosen path needs `maxPath`
// characters or more.
bool AskExportSavePath(HWND owner, const char16_t* filter, std::u16string* path, int* filterIndex = nullptr,
                       size_t maxPath = 4096);
// The Open dialog the same way.
bool AskExportOpenPath(HWND owner, const char16_t* filter, std::u16string* path, size_t maxPath = 4096);
// "<path> already exists. Do you want to replace it?"; true for OK.
bool MayReplaceExportFile(HWND owner, const std::u16string& path);

}  // namespace folio::common
