// The Save As and Open dialogs through the responder.
#include "win/commdlg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "win/msgbox.h"
#include "win/responder.h"

namespace {

std::atomic<bool (*)(const char16_t*)> g_exists{nullptr};

bool Exists(const char16_t* path) {
  bool (*exists)(const char16_t*) = g_exists.load();
  return exists && exists(path);
}

// The number of description and pattern pairs of a filter list.
DWORD FilterCount(const char16_t* filter) {
  DWORD texts = 0;
  for (const char16_t* p = filter; p && *p; p += std::char_traits<char16_t>::length(p) + 1) ++texts;
  return texts / 2;
}

// Yes or No to one of the dialog's own questions.
bool Confirm(HWND owner, const std::u16string& text, const char16_t* caption) {
  return MessageBoxW(owner, text.c_str(), caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

BOOL AskForFile(OPENFILENAMEW* ofn, bool save) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  const char16_t* title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? u"Save As" : u"Open";
  for (;;) {
    folio::win::Question q;
    q.kind = folio::win::QuestionKind::Dialog;
    q.owner = ofn->hwndOwner;
    q.caption = title;
    q.text = ofn->lpstrFile;
    q.choices = {{IDOK, save ? u"Save" : u"Open"}, {IDCANCEL, u"Cancel"}};
    q.defaultAnswer = IDCANCEL;
    if (folio::win::GetResponder()->Answer(q) != IDOK) return FALSE;
    const std::u16string path = ofn->lpstrFile;
    if (save) {
      const bool exists = Exists(path.c_str());
      if (exists && (ofn->Flags & OFN_OVERWRITEPROMPT) &&
          !Confirm(ofn->hwndOwner, path + u" already exists.\nDo you want to replace it?", u"Confirm Save As"))
        continue;
      if (!exists && (ofn->Flags & OFN_CREATEPROMPT) &&
          !Confirm(ofn->hwndOwner, path + u"\nThis file does not exist.\nDo you want to create it?", title))
        continue;
    }
    const DWORD filters = FilterCount(ofn->lpstrFilter);
    if (filters > 0 && (ofn->nFilterIndex == 0 || ofn->nFilterIndex > filters)) ofn->nFilterIndex = 1;
    return TRUE;
  }
}

// A zero-terminated list of zero-terminated texts (ended by an empty one).
std::u16string WideList(const char* list) {
  std::u16string wide;
  for (const char* p = list; p && *p; p += std::char_traits<char>::length(p) + 1) {
    wide += folio::core::ToWide(p, CP_ACP);
    wide += u'\0';
  }
  wide += u'\0';
  return wide;
}

}  // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, true); }
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, false); }

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEA) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  using folio::core::ToWide;
  const std::u16string filter = ofn->lpstrFilter ? WideList(ofn->lpstrFilter) : std::u16string();
  const std::u16string initial = ofn->lpstrInitialDir ? ToWide(ofn->lpstrInitialDir, CP_ACP) : std::u16string();
  const std::u16string title = ofn->lpstrTitle ? ToWide(ofn->lpstrTitle, CP_ACP) : std::u16string();
  const std::u16string extension = ofn->lpstrDefExt ? ToWide(ofn->lpstrDefExt, CP_ACP) : std::u16string();
  const std::u16string proposed = ToWide(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)), CP_ACP);
  std::vector<char16_t> file(proposed.begin(), proposed.end());
  file.resize(std::max<size_t>(file.size() + 1, 32768), u'\0');
  OPENFILENAMEW wide{};
  wide.lStructSize = sizeof wide;
  wide.hwndOwner = ofn->hwndOwner;
  wide.lpstrFilter = ofn->lpstrFilter ? filter.c_str() : nullptr;
  wide.nFilterIndex = ofn->nFilterIndex;
  wide.lpstrFile = file.data();
  wide.nMaxFile = static_cast<DWORD>(file.size());
  wide.lpstrInitialDir = ofn->lpstrInitialDir ? initial.c_str() : nullptr;
  wide.lpstrTitle = ofn->lpstrTitle ? title.c_str() : nullptr;
  wide.Flags = ofn->Flags;
  wide.lpstrDefExt = ofn->lpstrDefExt ? extension.c_str() : nullptr;
  if (!GetSaveFileNameW(&wide)) return FALSE;
  const std::string chosen = folio::core::ToNarrow(file.data(), CP_ACP);
  if (chosen.size() + 1 > ofn->nMaxFile) return FALSE;
  std::copy(chosen.begin(), chosen.end(), ofn->lpstrFile);
  ofn->lpstrFile[chosen.size()] = '\0';
  ofn->nFilterIndex = wide.nFilterIndex;
  return TRUE;
}

namespace folio::win {
void SetFileDialogExistence(bool (*exists)(const char16_t* path)) { g_exists.store(exists); }
}  // namespace folio::win
