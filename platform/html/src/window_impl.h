// The page's window.
#pragma once

#include "com/ptr.h"
#include "html/dom.h"

namespace folio::html {

class HtmlDocument;

// The window of `document`; it keeps a plain pointer to the document, which
// owns it and tells it when it goes (ForgetDocument).
folio::com::ComPtr<Window> MakeWindow(HtmlDocument* document);
void ForgetDocument(Window& window);

}  // namespace folio::html
