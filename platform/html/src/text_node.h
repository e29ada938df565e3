// The texts of the page as nodes scripts hold: made for a text child when
// a script first reaches it, or by document.createTextNode.
#pragma once

#include <string>

#include "com/ptr.h"
#include "html/dom.h"

namespace folio::html {

// A text node that is no one's child yet.
folio::com::ComPtr<TextNode> MakeTextNode(std::u16string text);
// The text node behind a script's object; null for anything else.
TextNode* TextNodeOfDispatch(IDispatch* object);

}  // namespace folio::html
