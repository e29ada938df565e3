#include "xslt_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

#include "libxml.h"

namespace folio::xml {

namespace {

constexpr char kLibrary[] = "libxslt.so.1";

template <class Fn>
bool Resolve(void* library, const char* name, Fn* fn) {
  *fn = reinterpret_cast<Fn>(::dlsym(library, name));
  if (!*fn) std::fprintf(stderr, "folio: %s does not export %s\n", kLibrary, name);
  return *fn != nullptr;
}

bool Load(XsltLibrary* x) {
  // Kept for the life of the process: style sheets and their hooks live in it.
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "folio: cannot load %s: %s\n", kLibrary, why ? why : "");
    return false;
  }
  decltype(&::xsltSetGenericErrorFunc) setGenericErrorFunc = nullptr;
  bool all = true;
  all &= Resolve(library, "xsltParseStylesheetDoc", &x->parseStylesheetDoc);
  all &= Resolve(library, "xsltFreeStylesheet", &x->freeStylesheet);
  all &= Resolve(library, "xsltNewSecurityPrefs", &x->newSecurityPrefs);
  all &= Resolve(library, "xsltFreeSecurityPrefs", &x->freeSecurityPrefs);
  all &= Resolve(library, "xsltSetSecurityPrefs", &x->setSecurityPrefs);
  all &= Resolve(library, "xsltSecurityForbid", &x->securityForbid);
  all &= Resolve(library, "xsltNewTransformContext", &x->newTransformContext);
  all &= Resolve(library, "xsltFreeTransformContext", &x->freeTransformContext);
  all &= Resolve(library, "xsltSetCtxtSecurityPrefs", &x->setCtxtSecurityPrefs);
  all &= Resolve(library, "xsltApplyStylesheetUser", &x->applyStylesheetUser);
  all &= Resolve(library, "xsltSaveResultTo", &x->saveResultTo);
  all &= Resolve(library, "xsltSetGenericErrorFunc", &setGenericErrorFunc);
  if (!all) return false;
  setGenericErrorFunc(nullptr, &NoteXsltError);
  return true;
}

}  // namespace

const XsltLibrary* Xslt() {
  static XsltLibrary library{};
  static const bool loaded = Load(&library);
  return loaded ? &library : nullptr;
}

}  // namespace folio::xml
