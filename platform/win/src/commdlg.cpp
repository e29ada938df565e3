// The Save As and Open dialogs through the responder.
#include "win/commdlg.h"
#include "win/file_picker.h"

#include <cstring>
#include <vector>

#include "win/msgbox.h"
#include "win/responder.h"

namespace {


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

BOOL AskForFile(OPENFILENAMEW* ofn, const char16_t* title, const char16_t* confirm, bool open) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  folio::win::Question q;
  q.kind = folio::win::QuestionKind::Dialog;
  q.owner = ofn->hwndOwner;
  q.caption = ofn->lpstrTitle ? ofn->lpstrTitle : title;
  // The proposed path, read within the buffer's size.
  size_t proposed = 0;
  while (proposed + 1 < ofn->nMaxFile && ofn->lpstrFile[proposed]) ++proposed;
  q.text.assign(ofn->lpstrFile, proposed);
  q.choices = {{IDOK, confirm}, {IDCANCEL, u"Cancel"}};
  q.defaultAnswer = IDCANCEL;
  std::shared_ptr<folio::win::Responder> responder = folio::win::GetResponder();
  std::optional<std::vector<std::u16string>> picked;
  if (auto* picker = dynamic_cast<folio::win::FilePicker*>(responder.get()); picker && open) picked = picker->PickFiles(q);
  if (!picked) return responder->Answer(q) == IDOK ? TRUE : FALSE;  // the proposed path, as it stands
  const std::vector<std::u16string>& files = *picked;
  if (files.empty()) return FALSE;
  const std::u16string text = ChoiceText(files, ofn->Flags);
  if (text.empty() || text.size() > ofn->nMaxFile) return FALSE;
  std::memcpy(ofn->lpstrFile, text.data(), text.size() * sizeof(char16_t));
  return TRUE;
}

}  // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, u"Save As", u"Save", false); }
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, u"Open", u"Open", true); }
