// The page's location (document.location, window.location) and navigator.
#pragma once

#include <string>

#include "html/mshtml.h"

namespace folio::html {

HRESULT MakeLocation(const std::u16string& url, IHTMLLocation** out);
HRESULT MakeNavigator(IOmNavigator** out);

}  // namespace folio::html
