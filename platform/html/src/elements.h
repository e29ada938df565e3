// The kinds of elements: each tag gets the object of its kind.
#pragma once

#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "html/dom.h"

namespace folio::html {

// An element of the kind the tag names (OBJECT, DIV, SCRIPT, the form
// fields, or a plain element), belonging to `document` but not yet placed.
folio::com::ComPtr<Element> MakeElement(Document* document, std::u16string_view tag, std::vector<Attribute> attributes);

folio::com::ComPtr<Element> MakeObjectElement(Document* document, std::vector<Attribute> attributes);
folio::com::ComPtr<Element> MakeFormElement(Document* document, std::u16string_view tag,
                                            std::vector<Attribute> attributes);
// FORM and OPTION.
folio::com::ComPtr<Element> MakeForm(Document* document, std::vector<Attribute> attributes);
folio::com::ComPtr<Element> MakeOption(Document* document, std::vector<Attribute> attributes);

}  // namespace folio::html
