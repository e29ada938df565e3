// Element collections: the page's `all` and the collections made from it
// by tag name, id or name; an element's children and the elements below
// it; a table's rows and bodies, a row's cells. They are live: each call
// looks at the page as it is.
#pragma once

#include <string>
#include <vector>

#include "collection_cache.h"
#include "com/dispatch.h"
#include "document_impl.h"

namespace folio::html {

const folio::com::DispatchTable& CollectionTable();

class ElementCollection final
    : public folio::com::Object<folio::com::DispatchImpl<IHTMLElementCollection, CollectionTable>>,
      public CollectionCache::Kept {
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
  // The elements the conditions choose from: every element of the page, in
  // document order; the children of `root`, or every element below it; a
  // table's rows (its own and those of its head, bodies and foot, in the
  // order written) or a table section's; a row's cells; a table's bodies;
  // the page's root (the document's child).
  enum class Range { Page, Children, Below, Rows, Cells, Bodies, Root };

  ElementCollection(folio::com::ComPtr<HtmlDocument> document, std::vector<Condition> conditions)
      : m_document(std::move(document)), m_conditions(std::move(conditions)) {}
  ElementCollection(folio::com::ComPtr<HtmlDocument> document, Range range)
      : m_range(range), m_document(std::move(document)) {}
  ElementCollection(Range range, folio::com::ComPtr<Element> root, std::vector<Condition> conditions = {})
      : m_range(range), m_root(std::move(root)), m_conditions(std::move(conditions)) {}

  std::vector<Element*> Members() const;

  HRESULT get_length(LONG* p) override;
  HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) override;
  HRESULT tags(VARIANT tagName, IDispatch** pdisp) override;
  HRESULT get__newEnum(IUnknown** p) override;

  // The collection's elements are its members by id or name as well
  // (`document.all.txtName`, `form.elements.r(1)`); each name asked takes
  // a DISPID of its own from here on.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

 private:
  folio::com::ComPtr<ElementCollection> Narrowed(Condition condition) const;

  Range m_range = Range::Page;
  folio::com::ComPtr<HtmlDocument> m_document;  // Range::Page and Range::Root
  folio::com::ComPtr<Element> m_root;           // the others
  std::vector<Condition> m_conditions;
  std::vector<std::u16string> m_names;  // the names asked as members, by DISPID
};

// THEAD, TBODY and TFOOT.
bool IsTableSection(std::u16string_view tag);
// The rows of a table or of one of its sections, in the order written; the
// cells of a row.
std::vector<Element*> RowsOf(const Element& tableOrSection);
std::vector<Element*> CellsOf(const Element& row);

// The element's IDispatch for a caller (what collections hand out).
HRESULT ElementDispatch(Element* element, IDispatch** out);

// An optional argument not given (VT_EMPTY, or missing).
bool Missing(const VARIANT& v);
// A whole number a VARIANT gives (a position); nothing for anything else.
std::optional<LONG> PositionOf(const VARIANT& value);

// An enumerator (IEnumVARIANT) of the elements, for For Each.
HRESULT ElementEnum(const std::vector<Element*>& elements, IUnknown** out);

}  // namespace folio::html
