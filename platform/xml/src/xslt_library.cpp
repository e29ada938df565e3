#include "xslt_library.h"

#include "core/system_library.h"
#include "libxml.h"

namespace folio::xml {

namespace {

constexpr char kLibrary[] = "libxslt.so.1";

bool Load(XsltLibrary* x) {
  void* library = core::LoadSystemLibrary(kLibrary);
  if (!library) return false;
  decltype(&::xsltSetGenericErrorFunc) setGenericErrorFunc = nullptr;
  bool all = true;
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltParseStylesheetDoc", &x->parseStylesheetDoc);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltFreeStylesheet", &x->freeStylesheet);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltNewSecurityPrefs", &x->newSecurityPrefs);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltFreeSecurityPrefs", &x->freeSecurityPrefs);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltSetSecurityPrefs", &x->setSecurityPrefs);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltSecurityForbid", &x->securityForbid);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltNewTransformContext", &x->newTransformContext);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltFreeTransformContext", &x->freeTransformContext);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltSetCtxtSecurityPrefs", &x->setCtxtSecurityPrefs);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltApplyStylesheetUser", &x->applyStylesheetUser);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltSaveResultTo", &x->saveResultTo);
  all &= core::SystemLibraryEntry(library, kLibrary, "xsltSetGenericErrorFunc", &setGenericErrorFunc);
  if (!all) return false;
  setGenericErrorFunc(nullptr, &NoteXsltError);
  return true;
}

}  // namespace

const XsltLibrary* Xslt() { return core::SystemLibraryTable<XsltLibrary, Load>(); }

}  // namespace folio::xml
