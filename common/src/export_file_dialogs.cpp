#include "common/export_file_dialogs.h"

#include <algorithm>
#include <vector>

#include "shell/files.h"
#include "win/commdlg.h"
#include "win/msgbox.h"

namespace folio::common {

namespace {

bool AskExportPath(HWND owner, const char16_t* filter, std::u16string* path, int* filterIndex, size_t maxPath,
                   bool save) {
  const size_t slash = path->find_last_of(u"\\/");
  const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path->substr(0, slash);
  const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  const bool folderExists = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  const std::u16string proposed = folderExists || slash == std::u16string::npos ? *path : path->substr(slash + 1);
  std::vector<char16_t> buffer(proposed.begin(), proposed.end());
  buffer.resize(std::max<size_t>(buffer.size() + 1, maxPath), u'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = filterIndex && *filterIndex > 0 ? static_cast<DWORD>(*filterIndex) : 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.Flags = OFN_OVERWRITEPROMPT;
  if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;
  *path = buffer.data();
  if (filterIndex) *filterIndex = static_cast<int>(dialog.nFilterIndex);
  return true;
}

}  // namespace

bool AskExportSavePath(HWND owner, const char16_t* filter, std::u16string* path, int* filterIndex, size_t maxPath) {
  return AskExportPath(owner, filter, path, filterIndex, maxPath, true);
}

bool AskExportOpenPath(HWND owner, const char16_t* filter, std::u16string* path, size_t maxPath) {
  return AskExportPath(owner, filter, path, nullptr, maxPath, false);
}

bool MayReplaceExportFile(HWND owner, const std::u16string& path) {
  const std::u16string question = path + u" already exists.   \nDo you want to replace it?";
  return MessageBoxW(owner, question.c_str(), u"Save As", MB_OKCANCEL | MB_ICONINFORMATION) != IDCANCEL;
}

}  // namespace folio::common
