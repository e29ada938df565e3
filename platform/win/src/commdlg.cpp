// The Save As and Open dialogs through the responder.
#include "win/commdlg.h"

#include "win/msgbox.h"
#include "win/responder.h"

namespace {

BOOL AskForFile(OPENFILENAMEW* ofn, const char16_t* title, const char16_t* confirm) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  folio::win::Question q;
  q.kind = folio::win::QuestionKind::Dialog;
  q.owner = ofn->hwndOwner;
  q.caption = ofn->lpstrTitle ? ofn->lpstrTitle : title;
  q.text = ofn->lpstrFile;
  q.choices = {{IDOK, confirm}, {IDCANCEL, u"Cancel"}};
  q.defaultAnswer = IDCANCEL;
  return folio::win::GetResponder()->Answer(q) == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, u"Save As", u"Save"); }
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return AskForFile(ofn, u"Open", u"Open"); }
