// The document object: IHTMLDocument2 for scripts and components, the
// container interfaces through which controls find each other, and the
// host's view of it (Document).
#pragma once

#include <vector>

#include "collection_cache.h"
#include "com/ole.h"
#include "dispatch_over.h"
#include "event_target.h"
#include "html/dom.h"
#include "node.h"

namespace folio::html {

// What scripts call beyond IHTMLDocument2.
struct IHTMLDocumentScript : IDispatch {
  FOLIO_IID("0E7C5D21-3B9A-4F62-8D14-6A2F9C0B7E53");
  virtual HRESULT getElementById(BSTR v, IHTMLElement** pel) = 0;
  virtual HRESULT getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) = 0;
  virtual HRESULT get_documentMode(LONG* p) = 0;
  virtual HRESULT get_activeElement(IHTMLElement** p) = 0;
  // A new element of the tag's kind, not yet in the page; the tag may be
  // written as a start tag with attributes ("<input type=radio name=r>").
  virtual HRESULT createElement(BSTR eTag, IHTMLElement** newElem) = 0;
  // The page's FORM elements.
  virtual HRESULT get_forms(IHTMLElementCollection** p) = 0;
  // A new text node, not yet in the page.
  virtual HRESULT createTextNode(BSTR text, IDispatch** node) = 0;
  // A new document begun in place of a complete page, and ended (PageHost).
  virtual HRESULT open(VARIANT url, VARIANT name, VARIANT features, VARIANT replace, IDispatch** document) = 0;
  virtual HRESULT close() = 0;
  virtual HRESULT get_referrer(BSTR* p) = 0;
  // The page's root (its HTML element).
  virtual HRESULT get_documentElement(IHTMLElement** p) = 0;
  // The elements of the page a name stands for: those of that id, and the
  // fields, forms, links, pictures and objects of that name.
  virtual HRESULT getElementsByName(BSTR v, IHTMLElementCollection** pelColl) = 0;

 protected:
  ~IHTMLDocumentScript() = default;
};

class HtmlDocument final : public folio::com::Object<DispatchOver<IHTMLDocument2, IHTMLDocumentScript>,
                                                     IOleItemContainer, IServiceProvider, Document>,
                           public EventTarget,
                           public DomNode {
 public:
  HtmlDocument(PageInfo info, PageHost* host);
  ~HtmlDocument() override;

  // Every element of the page in document order; kept until the tree changes.
  const std::vector<folio::com::ComPtr<Element>>& AllElements();

  // Document
  IHTMLDocument2* Html() override { return this; }
  const PageInfo& Info() const override { return m_info; }
  Window& GetWindow() override { return *m_window; }
  folio::com::ComPtr<Element> CreateElement(std::u16string_view tag, std::vector<Attribute> attributes) override;
  void SetRoot(Element* root) override;
  CompatMode GetCompatMode() const override { return m_compatMode; }
  void SetCompatMode(CompatMode mode) override { m_compatMode = mode; }
  Element* Root() const override { return m_root.get(); }
  Element* Body() const override;
  std::vector<folio::com::ComPtr<Element>> Elements() override { return AllElements(); }
  Element* FindElementById(std::u16string_view id) override;
  Element* ActiveElement() const override;
  void SetActiveElement(Element* element) override { m_active = element; }
  void SetScriptObject(IDispatch* script) override { m_script = script; }
  void SetServices(IServiceProvider* services) override { m_services = services; }
  void SetComplete() override { m_complete = true; }
  void Close() override;
  void TreeChanged() override {
    m_elementsValid = false;
    Changed();
  }
  std::uint64_t Changes() const override { return m_changes; }
  void Changed() override { ++m_changes; }

  IDispatch* ScriptObject() const { return m_script.get(); }
  PageHost* Host() const override { return m_host; }
  std::vector<folio::com::ComPtr<IDispatch>> EventHandlers(std::u16string_view type) override {
    return HandlersOf(type);
  }

  // IHTMLDocument
  HRESULT get_Script(IDispatch** p) override;
  // IHTMLDocument2
  HRESULT get_all(IHTMLElementCollection** p) override;
  HRESULT get_body(IHTMLElement** p) override;
  HRESULT get_scripts(IHTMLElementCollection** p) override;
  HRESULT put_title(BSTR v) override;
  HRESULT get_title(BSTR* p) override;
  HRESULT get_readyState(BSTR* p) override;
  HRESULT get_location(IHTMLLocation** p) override;
  HRESULT get_URL(BSTR* p) override;
  HRESULT get_charset(BSTR* p) override;
  HRESULT get_parentWindow(IHTMLWindow2** p) override;
  HRESULT write(SAFEARRAY* psarray) override;
  HRESULT writeln(SAFEARRAY* psarray) override;
  // IHTMLDocumentScript
  HRESULT getElementById(BSTR v, IHTMLElement** pel) override;
  HRESULT getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override;
  HRESULT get_documentMode(LONG* p) override;
  HRESULT get_activeElement(IHTMLElement** p) override;
  HRESULT createElement(BSTR eTag, IHTMLElement** newElem) override;
  HRESULT get_forms(IHTMLElementCollection** p) override;
  HRESULT createTextNode(BSTR text, IDispatch** node) override;
  HRESULT open(VARIANT url, VARIANT name, VARIANT features, VARIANT replace, IDispatch** document) override;
  HRESULT close() override;
  HRESULT get_referrer(BSTR* p) override;
  HRESULT get_documentElement(IHTMLElement** p) override;
  HRESULT getElementsByName(BSTR v, IHTMLElementCollection** pelColl) override;

  // DomNode: the document holds the page's root.
  HRESULT get_nodeType(LONG* p) override;
  HRESULT get_nodeName(BSTR* p) override;
  HRESULT get_nodeValue(VARIANT* p) override;
  HRESULT put_nodeValue(VARIANT v) override;
  HRESULT get_parentNode(IDispatch** p) override;
  HRESULT get_childNodes(IDispatch** p) override;
  HRESULT get_firstChild(IDispatch** p) override;
  HRESULT get_lastChild(IDispatch** p) override;
  HRESULT get_previousSibling(IDispatch** p) override;
  HRESULT get_nextSibling(IDispatch** p) override;
  HRESULT hasChildNodes(VARIANT_BOOL* p) override;
  HRESULT appendChild(IDispatch* newChild, IDispatch** node) override;
  HRESULT insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) override;
  HRESULT removeChild(IDispatch* oldChild, IDispatch** node) override;
  HRESULT replaceChild(IDispatch* newChild, IDispatch* oldChild, IDispatch** node) override;
  HRESULT cloneNode(VARIANT_BOOL deep, IDispatch** clone) override;

  // Scripts write any number of values: document.write(a, b, ...).
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

  // IParseDisplayName, IOleContainer, IOleItemContainer
  HRESULT ParseDisplayName(IBindCtx* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IMoniker** ppmkOut) override;
  HRESULT EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum) override;
  HRESULT LockContainer(BOOL fLock) override;
  HRESULT GetObject(LPOLESTR pszItem, DWORD dwSpeedNeeded, IBindCtx* pbc, REFIID riid, void** ppvObject) override;
  HRESULT GetObjectStorage(LPOLESTR pszItem, IBindCtx* pbc, REFIID riid, void** ppvStorage) override;
  HRESULT IsRunning(LPOLESTR pszItem) override;

  // IServiceProvider
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override;

 protected:
  // The page's forms by name are the document's members (document.NAME).
  HRESULT FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) override;
  HRESULT InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override;
  void NameNotFound(std::u16string_view name) override;
  // EventTarget
  Element* TargetElement() override { return nullptr; }
  PageHost* TargetHost() override { return m_host; }

 private:
  HRESULT WriteText(std::u16string_view text);
  // The page's elements (of `tag`, or all), one collection while it is held
  // for each member that hands one out.
  HRESULT PageCollection(DISPID member, std::u16string_view tag, IHTMLElementCollection** out);

  PageInfo m_info;
  CompatMode m_compatMode = CompatMode::Quirks;
  PageHost* m_host;
  folio::com::ComPtr<Window> m_window;
  folio::com::ComPtr<Element> m_root;
  folio::com::ComPtr<Element> m_active;
  folio::com::ComPtr<IDispatch> m_script;
  folio::com::ComPtr<IServiceProvider> m_services;
  bool m_complete = false;
  std::vector<folio::com::ComPtr<Element>> m_elements;
  bool m_elementsValid = false;
  std::uint64_t m_changes = 0;
  std::vector<std::u16string> m_names;  // asked by name, by DISPID from dispid::document::named
  CollectionCache m_collections;
};

}  // namespace folio::html
