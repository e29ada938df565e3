// libxslt, loaded on the first transformation rather than with the program:
// most programs that hold XML documents never transform one, and loading
// the library (its relocations, its pages) is a cost every start would pay.
#pragma once

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace folio::xml {

// The entry points the transformations call.
struct XsltLibrary {
  decltype(&::xsltParseStylesheetDoc) parseStylesheetDoc;
  decltype(&::xsltFreeStylesheet) freeStylesheet;
  decltype(&::xsltNewSecurityPrefs) newSecurityPrefs;
  decltype(&::xsltFreeSecurityPrefs) freeSecurityPrefs;
  decltype(&::xsltSetSecurityPrefs) setSecurityPrefs;
  decltype(&::xsltSecurityForbid) securityForbid;
  decltype(&::xsltNewTransformContext) newTransformContext;
  decltype(&::xsltFreeTransformContext) freeTransformContext;
  decltype(&::xsltSetCtxtSecurityPrefs) setCtxtSecurityPrefs;
  decltype(&::xsltApplyStylesheetUser) applyStylesheetUser;
  decltype(&::xsltSaveResultTo) saveResultTo;
};

// The library, loaded once and kept, its reports routed to the error
// collectors; null when it cannot be loaded (the reason on standard error).
const XsltLibrary* Xslt();

}  // namespace folio::xml
