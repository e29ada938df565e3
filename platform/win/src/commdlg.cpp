// The Save As dialog through the responder.
#include "win/commdlg.h"

#include "win/msgbox.h"
#include "win/responder.h"

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAMEW) || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  folio::win::Question q;
  q.kind = folio::win::QuestionKind::Dialog;
  q.owner = ofn->hwndOwner;
  q.caption = ofn->lpstrTitle ? ofn->lpstrTitle : u"Save As";
  q.text = ofn->lpstrFile;
  q.choices = {{IDOK, u"Save"}, {IDCANCEL, u"Cancel"}};
  q.defaultAnswer = IDCANCEL;
  return folio::win::GetResponder()->Answer(q) == IDOK ? TRUE : FALSE;
}
