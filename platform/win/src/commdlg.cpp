// The Save As and Open dialogs through the responder.
#include "win/commdlg.h"
#include "win/file_picker.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialog_impl.h"
#include "win/input.h"
#include "win/list_view_rows.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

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

// What the Open dialog hands back for the files picked, in its buffer's
// form; empty when they cannot be given that way.
std::u16string ChoiceText(const std::vector<std::u16string>& files, DWORD flags) {
  if (files.size() == 1) return files.front() + u'\0';
  if (!(flags & OFN_ALLOWMULTISELECT) || !(flags & OFN_EXPLORER)) return {};
  // Every file names its folder, the same one; the root keeps its
  // separator.
  const size_t cut = files.front().find_last_of(u"/\\");
  if (cut == std::u16string::npos) return {};
  const std::u16string folder = files.front().substr(0, cut == 0 ? 1 : cut);
  std::u16string text = folder + u'\0';
  for (const std::u16string& file : files) {
    const size_t at = file.find_last_of(u"/\\");
    if (at != cut || file.compare(0, cut, files.front(), 0, cut) != 0 || at + 1 >= file.size()) return {};
    text += file.substr(at + 1);
    text += u'\0';
  }
  return text + u'\0';
}

// A file's name as a person types it, a full path: a relative one is taken
// from the current folder. A drive path, a share (\\server\name) or a file:
// URL stays as typed, for the caller to map and check as any it is given.
std::u16string FullPath(std::u16string_view typed) {
  if (folio::core::IsDrivePath(typed) || typed.starts_with(u"\\\\") ||
      folio::core::WcsIEqualAscii(typed.substr(0, 5), u"file:"))
    return std::u16string(typed);
  const std::string name = folio::core::Utf16ToUtf8(typed);
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), failed);
  return failed ? std::u16string(typed) : folio::core::Utf8ToUtf16(path.lexically_normal().string());
}

// The names typed in the dialog's field: with several allowed, each in
// quotes ("a.txt" "b.txt"); else the whole text, blanks around it dropped.
std::vector<std::u16string> TypedFiles(std::u16string_view text, DWORD flags) {
  std::vector<std::u16string> files;
  if ((flags & OFN_ALLOWMULTISELECT) && text.find(u'"') != std::u16string_view::npos) {
    for (size_t open = text.find(u'"'); open != std::u16string_view::npos; open = text.find(u'"', open)) {
      const size_t close = text.find(u'"', open + 1);
      if (close == std::u16string_view::npos) break;
      if (close > open + 1) files.push_back(FullPath(text.substr(open + 1, close - open - 1)));
      open = close + 1;
    }
    return files;
  }
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return files;
  const size_t last = text.find_last_not_of(u" \t");
  files.push_back(FullPath(text.substr(first, last - first + 1)));
  return files;
}

// The dialog a person at a window answers: the file's name in an edit that
// holds the proposed path, the kinds of file of the filters (the one asked
// for chosen), the dialog's button and Cancel. The button takes what the
// edit names and the kind chosen; with nothing named it does nothing.
struct FileNameDialog : folio::win::DialogImpl<FileNameDialog> {
  FileNameDialog(const folio::win::Question& question, DWORD flags, bool saving, DWORD filter)
      : q(question), ofnFlags(flags), save(saving), filterIndex(filter) {}
  INT_PTR Run() {
    std::vector<WORD> bytes = folio::win::EmptyDialogTemplate(q.caption, 240, Kinds() ? 68 : 52);
    auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    dialogTemplate->style |= DS_CENTER;
    return RunModal(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), q.owner);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The filters come as description and pattern: one kind each.
  size_t Kinds() const { return q.filters.size() / 2; }

  const folio::win::Question& q;
  DWORD ofnFlags;
  bool save;
  DWORD filterIndex;  // from 1; 0 for none
  std::vector<std::u16string> files;
};

INT_PTR FileNameDialog::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      using folio::win::AddDialogControl;
      // The fields start after the longer label of the kinds' line.
      const int field = Kinds() ? 110 : 84;
      AddDialogControl(m_hWnd, u"Static", u"File name:", SS_LEFTNOWORDWRAP, {10, 14, field - 2, 32}, -1);
      HWND edit = AddDialogControl(m_hWnd, u"Edit", q.text.c_str(), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                   {field, 10, 350, 32}, folio::win::kFileDialogEdit);
      const int buttons = Kinds() ? 72 : 44;
      if (Kinds()) {
        AddDialogControl(m_hWnd, u"Static", save ? u"Save as type:" : u"Files of type:", SS_LEFTNOWORDWRAP,
                         {10, 44, field - 2, 62}, -1);
        HWND kinds = AddDialogControl(m_hWnd, u"ComboBox", u"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                      {field, 40, 350, 180}, folio::win::kFileDialogType);
        for (size_t i = 0; i < Kinds(); ++i)
          SendMessageW(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(q.filters[2 * i].c_str()));
        const DWORD chosen = filterIndex >= 1 && filterIndex <= Kinds() ? filterIndex : 1;
        SendMessageW(kinds, CB_SETCURSEL, chosen - 1, 0);
      }
      AddDialogControl(m_hWnd, u"Button", q.choices.front().label.c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON,
                       {194, buttons, 264, buttons + 24}, IDOK);
      AddDialogControl(m_hWnd, u"Button", u"Cancel", WS_TABSTOP, {280, buttons, 350, buttons + 24}, IDCANCEL);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        files = TypedFiles(folio::win::WholeWindowText(GetDlgItem(m_hWnd, folio::win::kFileDialogEdit)), ofnFlags);
        if (HWND kinds = GetDlgItem(m_hWnd, folio::win::kFileDialogType)) {
          const LRESULT chosen = SendMessageW(kinds, CB_GETCURSEL, 0, 0);
          if (chosen >= 0) filterIndex = static_cast<DWORD>(chosen) + 1;
        }
        if (!files.empty()) EndDialog(m_hWnd, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

BOOL AskForFile(OPENFILENAMEW* ofn, bool save) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  const char16_t* title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? u"Save As" : u"Open";
  std::shared_ptr<folio::win::Responder> responder = folio::win::GetResponder();
  for (;;) {
    folio::win::Question q;
    q.kind = folio::win::QuestionKind::Dialog;
    q.owner = ofn->hwndOwner;
    q.caption = title;
    // The proposed path, read within the buffer's size.
    size_t proposed = 0;
    while (proposed + 1 < ofn->nMaxFile && ofn->lpstrFile[proposed]) ++proposed;
    q.text.assign(ofn->lpstrFile, proposed);
    q.choices = {{IDOK, save ? u"Save" : u"Open"}, {IDCANCEL, u"Cancel"}};
    q.defaultAnswer = IDCANCEL;
    for (const char16_t* p = ofn->lpstrFilter; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
      q.filters.emplace_back(p);
    // A user who picks files (an input file's `choose` line) answers the
    // Open dialog with them; otherwise the proposed path is taken as it stands.
    std::optional<std::vector<std::u16string>> picked;
    if (auto* picker = dynamic_cast<folio::win::FilePicker*>(responder.get()); picker && !save) picked = picker->PickFiles(q);
    if (!picked) {
      // A person at a window answers the dialog there, typing the name.
      const int answer = responder->Answer(q);
      if (answer == folio::win::kActedOnDialog) {
        FileNameDialog dialog(q, ofn->Flags, save, ofn->nFilterIndex);
        picked = dialog.Run() == IDOK ? dialog.files : std::vector<std::u16string>();
        if (!picked->empty()) ofn->nFilterIndex = dialog.filterIndex;
      } else if (answer != IDOK) {
        return FALSE;
      }
    }
    if (picked) {
      const std::vector<std::u16string>& files = *picked;
      if (files.empty()) return FALSE;
      const std::u16string text = ChoiceText(files, ofn->Flags);
      if (text.empty() || text.size() > ofn->nMaxFile) return FALSE;
      std::memcpy(ofn->lpstrFile, text.data(), text.size() * sizeof(char16_t));
      proposed = std::char_traits<char16_t>::length(ofn->lpstrFile);
    }
    if (save) {
      const std::u16string path(ofn->lpstrFile, proposed);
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
