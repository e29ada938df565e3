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
folio::com::ComPtr<Element> MakeFrameElement(Document* document, std::vector<Attribute> attributes);
// TABLE, THEAD, TBODY, TFOOT, TR, TD and TH; null for another tag.
folio::com::ComPtr<Element> MakeTableElement(Document* document, std::u16string_view tag,
                                             std::vector<Attribute> attributes);

class HtmlDocument;
// Whether pages at two URLs may script each other: of one origin, or one
// of them of none (about:blank is its opener's).
bool SameOrigin(std::u16string_view a, std::u16string_view b);
// The window of the page an IFRAME shows (null before it has one);
// E_ACCESSDENIED when that page is of another origin than the frame's own.
HRESULT FrameWindow(Element& frame, IHTMLWindow2** window);
// window.frames of the document: its IFRAMEs' windows by index or name.
HRESULT MakeFrames(HtmlDocument* document, IDispatch** frames);

}  // namespace folio::html
