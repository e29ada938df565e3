// Element collections: the page's `all`, and the collections made from it
// by tag name or by id. They are live: each call looks at the page as it is.
#pragma once

#include <string>
#include <vector>

#include "com/dispatch.h"
#include "document_impl.h"

namespace folio::html {

const folio::com::DispatchTable& CollectionTable();

class ElementCollection final
    : public folio::com::Object<folio::com::DispatchImpl<IHTMLElementCollection, CollectionTable>> {
 public:
  // What an element must match to be in the collection; every condition
  // must hold (a collection by tag of a collection by id, ...).
  struct Condition {
    // Tag: the tag name; Id: the id; IdOrName: the id, or the name of a
    // field, form, link, picture or object; Field: a form field of the
    // FORM `element`.
    enum class Kind { Tag, Id, IdOrName, Field };
    Kind kind;
    std::u16string value;
    folio::com::ComPtr<Element> element;
  };

  ElementCollection(folio::com::ComPtr<HtmlDocument> document, std::vector<Condition> conditions)
      : m_document(std::move(document)), m_conditions(std::move(conditions)) {}

  std::vector<Element*> Members() const;

  HRESULT get_length(LONG* p) override;
  HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) override;
  HRESULT tags(VARIANT tagName, IDispatch** pdisp) override;

 private:
  folio::com::ComPtr<ElementCollection> Narrowed(Condition condition) const;

  folio::com::ComPtr<HtmlDocument> m_document;
  std::vector<Condition> m_conditions;
};

// The element's IDispatch for a caller (what collections hand out).
HRESULT ElementDispatch(Element* element, IDispatch** out);

}  // namespace folio::html
