// An element's childNodes: its children, texts among them (not those of
// blanks only), as a live collection (length, item, For Each); a text's is
// empty.
#pragma once

#include "collection_cache.h"
#include "com/dispatch.h"
#include "html/dom.h"

namespace folio::html {

struct IHTMLDOMChildrenCollection : IDispatch {
  FOLIO_IID("3050F5AB-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT get__newEnum(IUnknown** p) = 0;
  // The child at `index` (a number); null past the end.
  virtual HRESULT item(VARIANT index, IDispatch** ppItem) = 0;

 protected:
  ~IHTMLDOMChildrenCollection() = default;
};

const folio::com::DispatchTable& ChildNodesTable();

class ChildNodes final
    : public folio::com::Object<folio::com::DispatchImpl<IHTMLDOMChildrenCollection, ChildNodesTable>>,
      public CollectionCache::Kept {
 public:
  // `parent` null: no children (a text's).
  explicit ChildNodes(folio::com::ComPtr<Element> parent) : m_parent(std::move(parent)) {}

  HRESULT get_length(LONG* p) override;
  HRESULT get__newEnum(IUnknown** p) override;
  HRESULT item(VARIANT index, IDispatch** ppItem) override;

 private:
  folio::com::ComPtr<Element> m_parent;
};

}  // namespace folio::html
