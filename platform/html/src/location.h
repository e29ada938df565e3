// The page's location (document.location, window.location), navigator and
// screen.
#pragma once

#include <string>

#include "html/mshtml.h"

namespace folio::html {

class HtmlDocument;

// The location of `document`'s page; setting it asks the document's host
// to navigate (while the document has one).
HRESULT MakeLocation(HtmlDocument* document, IHTMLLocation** out);
HRESULT MakeNavigator(IOmNavigator** out);
HRESULT MakeScreen(IHTMLScreen** out);

}  // namespace folio::html
