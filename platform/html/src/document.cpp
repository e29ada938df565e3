#include "document_impl.h"

#include "html/axhost.h"

#include "browser.h"
#include "collection.h"
#include "com/snapshot_enum.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "elements.h"
#include "era_members.h"
#include "html/parser.h"
#include "location.h"
#include "text_node.h"
#include "net/moniker.h"
#include "util.h"
#include "window_impl.h"

inline constexpr HRESULT MK_E_NOOBJECT = FOLIO_HR(0x800401E5);

namespace folio::html {

using folio::com::ComPtr;
using folio::core::BstrView;
using folio::core::Variant;

namespace {

const folio::com::DispatchTable& DocumentTable() {
  using namespace folio::com;
  namespace id = dispid::document;
  using D = IHTMLDocument2;
  static const DispatchTable table(
      IHTMLDocument2::iid, u"IHTMLDocument2",
      {
          PropGet(u"Script", id::script, &D::get_Script),
          PropGet(u"all", id::all, &D::get_all),
          PropGet(u"body", id::body, &D::get_body),
          PropGet(u"scripts", id::scripts, &D::get_scripts),
          Prop(u"title", id::title, &D::get_title, &D::put_title),
          PropGet(u"readyState", id::readyState, &D::get_readyState),
          PropGet(u"location", id::location, &D::get_location),
          PropGet(u"URL", id::url, &D::get_URL),
          PropGet(u"charset", id::charset, &D::get_charset),
          PropGet(u"parentWindow", id::parentWindow, &D::get_parentWindow),
          Method(u"write", id::write, &D::write, {Param(u"psarray", VT_ARRAY | VT_VARIANT)}),
          Method(u"writeln", id::writeln, &D::writeln, {Param(u"psarray", VT_ARRAY | VT_VARIANT)}),
      });
  return table;
}

const folio::com::DispatchTable& DocumentScriptTable() {
  using namespace folio::com;
  namespace id = dispid::document;
  using S = IHTMLDocumentScript;
  static const DispatchTable table(IHTMLDocumentScript::iid, u"IHTMLDocumentScript",
                                   {
                                       Method(u"getElementById", id::getElementById, &S::getElementById, {u"v"}),
                                       Method(u"getElementsByTagName", id::getElementsByTagName,
                                              &S::getElementsByTagName, {u"v"}),
                                       PropGet(u"documentMode", id::documentMode, &S::get_documentMode),
                                       PropGet(u"activeElement", id::activeElement, &S::get_activeElement),
                                       Method(u"createElement", id::createElement, &S::createElement, {u"eTag"}),
                                       PropGet(u"forms", id::forms, &S::get_forms),
                                       Method(u"createTextNode", id::createTextNode, &S::createTextNode,
                                              {u"text"}),
                                       Method(u"getElementsByName", id::getElementsByName, &S::getElementsByName,
                                              {u"v"}),
                                       Method(u"open", id::open, &S::open,
                                              {Optional(u"url"), Optional(u"name"), Optional(u"features"),
                                               Optional(u"replace")}),
                                       Method(u"close", id::close, &S::close),
                                       PropGet(u"referrer", id::referrer, &S::get_referrer),
                                       PropGet(u"documentElement", id::documentElement, &S::get_documentElement),
                                       PropGet(u"compatMode", id::compatMode, &S::get_compatMode),
                                   });
  return table;
}

// The elements below `element` in document order, itself first.
void Walk(Element& element, std::vector<ComPtr<Element>>& out) {
  out.emplace_back(&element);
  for (const Element::Child& child : element.Children())
    if (child.element) Walk(*child.element, out);
}

void ForgetExpandosOf(Element& element) {
  ComPtr<IDispatchEx> named;
  if (FAILED(element.QueryInterface(IDispatchEx::iid, named.put_void()))) return;
  // Each from the one deleted before: a name deleted keeps its place, so
  // that starting from the first again would pass every one deleted so far.
  DISPID id = DISPID_STARTENUM;
  while (named->GetNextDispID(fdexEnumAll, id, &id) == S_OK && named->DeleteMemberByDispID(id) == S_OK) {
  }
}

// The values of an array written as text one after the other.
HRESULT ArrayText(SAFEARRAY* array, std::u16string& out) {
  if (!array) return S_OK;
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &vt)) || vt != VT_VARIANT || SafeArrayGetDim(array) != 1) return E_INVALIDARG;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    Variant value;
    HRESULT hr = SafeArrayGetElement(array, &i, &value);
    if (FAILED(hr)) return hr;
    out += TextOfValue(value);
  }
  return S_OK;
}

}  // namespace

HtmlDocument::HtmlDocument(PageInfo info, PageHost* host) : m_info(std::move(info)), m_host(host) {
  SetTables({{&DocumentTable(), static_cast<IHTMLDocument2*>(this)},
             {&DocumentScriptTable(), static_cast<IHTMLDocumentScript*>(this)},
             {&NodeTable(), static_cast<DomNode*>(this)},
             {&EventTargetTable(), static_cast<EventTarget*>(this)}});
  m_window = MakeWindow(this);
}

HtmlDocument::~HtmlDocument() { Close(); }

void HtmlDocument::Close() {
  // What scripts stored on the page's objects goes with the page: an
  // expando that holds another object would keep both alive.
  for (const ComPtr<Element>& element : AllElements()) ForgetExpandosOf(*element);
  ForgetExpandos();
  m_host = nullptr;
  if (m_window) ForgetDocument(*m_window);
  m_script = nullptr;
  m_services = nullptr;
  m_active = nullptr;
  m_elements.clear();
  m_elementsValid = false;
  if (ComPtr<Element> root = std::move(m_root)) root->Detach();
}

const std::vector<ComPtr<Element>>& HtmlDocument::AllElements() {
  if (!m_elementsValid) {
    m_elements.clear();
    if (m_root) Walk(*m_root, m_elements);
    m_elementsValid = true;
  }
  return m_elements;
}

ComPtr<Element> HtmlDocument::CreateElement(std::u16string_view tag, std::vector<Attribute> attributes) {
  ComPtr<Element> element = MakeElement(this, tag, std::move(attributes));
  if (element && m_host && element->GetAttribute(u"id")) m_host->ElementIdSet(*element);
  return element;
}

void HtmlDocument::SetRoot(Element* root) {
  if (m_root) m_root->Detach();
  m_root = root;
  TreeChanged();
}

Element* HtmlDocument::Body() const {
  if (!m_root) return nullptr;
  for (const Element::Child& child : m_root->Children())
    if (child.element && child.element->Tag() == u"body") return child.element.get();
  return nullptr;
}

Element* HtmlDocument::FindElementById(std::u16string_view id) {
  for (const ComPtr<Element>& element : AllElements()) {
    std::optional<std::u16string> value = element->GetAttribute(u"id");
    if (value && folio::core::WcsIEqualAscii(*value, id)) return element.get();
  }
  return nullptr;
}

Element* HtmlDocument::ActiveElement() const {
  // A field that left the page no longer has the focus.
  if (m_active && m_active->OwnerDocument() == this) return m_active.get();
  return Body();
}

// --- IHTMLDocument2 ----------------------------------------------------------

HRESULT HtmlDocument::get_Script(IDispatch** p) {
  if (!p) return E_POINTER;
  return m_script.CopyTo(p);
}

HRESULT HtmlDocument::PageCollection(DISPID member, std::u16string_view tag, IHTMLElementCollection** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IDispatch> collection;
  HRESULT hr = m_collections.Get(
      member,
      [this, tag] {
        std::vector<ElementCollection::Condition> conditions;
        if (!tag.empty()) conditions.push_back({ElementCollection::Condition::Kind::Tag, std::u16string(tag), nullptr});
        return folio::com::Make<ElementCollection>(ComPtr<HtmlDocument>(this), std::move(conditions));
      },
      collection.put());
  if (FAILED(hr)) return hr;
  return collection->QueryInterface(IHTMLElementCollection::iid, reinterpret_cast<void**>(out));
}

HRESULT HtmlDocument::get_all(IHTMLElementCollection** p) { return PageCollection(dispid::document::all, u"", p); }
HRESULT HtmlDocument::get_scripts(IHTMLElementCollection** p) {
  return PageCollection(dispid::document::scripts, u"script", p);
}

HRESULT HtmlDocument::get_body(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Element* body = Body()) return ComPtr<IHTMLElement>(body->Html()).CopyTo(p);
  return S_OK;
}

// A page without a TITLE gets one in its head.
HRESULT HtmlDocument::put_title(BSTR v) {
  for (const ComPtr<Element>& element : AllElements())
    if (element->Tag() == u"title") return element->Html()->put_innerText(v);
  if (!m_root) return E_UNEXPECTED;
  Element* head = m_root.get();
  for (const Element::Child& child : m_root->Children())
    if (child.element && child.element->Tag() == u"head") head = child.element.get();
  ComPtr<Element> title = CreateElement(u"title", {});
  if (!title) return E_OUTOFMEMORY;
  head->InsertChildAt(head == m_root.get() ? 0 : head->Children().size(), title.get());
  return title->Html()->put_innerText(v);
}

HRESULT HtmlDocument::get_title(BSTR* p) {
  for (const ComPtr<Element>& element : AllElements())
    if (element->Tag() == u"title") return element->Html()->get_innerText(p);
  return Answer(p, u"");
}

HRESULT HtmlDocument::get_readyState(BSTR* p) { return Answer(p, m_complete ? u"complete" : u"loading"); }

HRESULT HtmlDocument::get_location(IHTMLLocation** p) { return MakeLocation(this, p); }

HRESULT HtmlDocument::get_URL(BSTR* p) { return Answer(p, m_info.url); }

HRESULT HtmlDocument::get_charset(BSTR* p) { return Answer(p, m_info.charset); }

HRESULT HtmlDocument::get_parentWindow(IHTMLWindow2** p) {
  if (!p) return E_POINTER;
  return ComPtr<IHTMLWindow2>(m_window->Html()).CopyTo(p);
}

HRESULT HtmlDocument::WriteText(std::u16string_view text) {
  if (!m_host) return E_UNEXPECTED;
  return m_host->Write(text);
}

HRESULT HtmlDocument::write(SAFEARRAY* psarray) {
  std::u16string text;
  HRESULT hr = ArrayText(psarray, text);
  return FAILED(hr) ? hr : WriteText(text);
}

HRESULT HtmlDocument::writeln(SAFEARRAY* psarray) {
  std::u16string text;
  HRESULT hr = ArrayText(psarray, text);
  return FAILED(hr) ? hr : WriteText(text + u"\r\n");
}

HRESULT HtmlDocument::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, UINT* argErr) {
  if ((id != dispid::document::write && id != dispid::document::writeln) || !(flags & DISPATCH_METHOD) ||
      riid != IID_NULL)
    return DispatchOver::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
  if (result) VariantInit(result);
  std::u16string text;
  const UINT count = params ? params->cArgs : 0;
  for (UINT i = count; i-- > 0;) {
    const VARIANT& arg = params->rgvarg[i];
    if (arg.vt == (VT_ARRAY | VT_VARIANT)) {
      HRESULT hr = ArrayText(arg.parray, text);
      if (FAILED(hr)) return hr;
    } else {
      text += TextOfValue(arg);
    }
  }
  if (id == dispid::document::writeln) text += u"\r\n";
  return WriteText(text);
}

// --- IHTMLDocumentScript --------------------------------------------------------

HRESULT HtmlDocument::getElementById(BSTR v, IHTMLElement** pel) {
  if (!pel) return E_POINTER;
  *pel = nullptr;
  if (Element* element = FindElementById(BstrView(v))) return ComPtr<IHTMLElement>(element->Html()).CopyTo(pel);
  return S_OK;
}

HRESULT HtmlDocument::getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) {
  if (!pelColl) return E_POINTER;
  *pelColl = nullptr;
  std::u16string_view tag = BstrView(v);
  if (tag.empty()) return E_INVALIDARG;
  auto collection = folio::com::Make<ElementCollection>(
      ComPtr<HtmlDocument>(this),
      std::vector<ElementCollection::Condition>{{ElementCollection::Condition::Kind::Tag, std::u16string(tag), nullptr}});
  if (!collection) return E_OUTOFMEMORY;
  *pelColl = collection.Detach();
  return S_OK;
}

HRESULT HtmlDocument::getElementsByName(BSTR v, IHTMLElementCollection** pelColl) {
  if (!pelColl) return E_POINTER;
  *pelColl = nullptr;
  auto collection = folio::com::Make<ElementCollection>(
      ComPtr<HtmlDocument>(this),
      std::vector<ElementCollection::Condition>{
          {ElementCollection::Condition::Kind::IdOrName, std::u16string(BstrView(v)), nullptr}});
  if (!collection) return E_OUTOFMEMORY;
  *pelColl = collection.Detach();
  return S_OK;
}

HRESULT HtmlDocument::get_documentMode(LONG* p) {
  if (!p) return E_POINTER;
  *p = kDocumentMode;
  return S_OK;
}

HRESULT HtmlDocument::get_activeElement(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  if (Element* element = ActiveElement()) return ComPtr<IHTMLElement>(element->Html()).CopyTo(p);
  return S_OK;
}

namespace {

// A tag name is letters and digits, from a letter.
bool IsTagName(std::u16string_view tag) {
  if (tag.empty() || !((tag[0] >= u'a' && tag[0] <= u'z') || (tag[0] >= u'A' && tag[0] <= u'Z'))) return false;
  for (char16_t c : tag)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
  return true;
}

}  // namespace

HRESULT HtmlDocument::createElement(BSTR eTag, IHTMLElement** newElem) {
  if (!newElem) return E_POINTER;
  *newElem = nullptr;
  std::u16string_view tag = core::TrimHtmlSpace(BstrView(eTag));
  std::vector<Attribute> attributes;
  // A start tag with its attributes, read as the page's text is: the
  // element it starts (what follows the tag is not read).
  if (tag.starts_with(u'<')) {
    const size_t end = tag.find(u'>');
    if (end == std::u16string_view::npos) return E_INVALIDARG;
    std::vector<HtmlNode> nodes = ParseFragment(tag.substr(0, end + 1));
    if (nodes.empty() || nodes.front().kind != HtmlNode::Kind::Element) return E_INVALIDARG;
    const std::u16string name = nodes.front().tag;
    if (!IsTagName(name)) return E_INVALIDARG;
    ComPtr<Element> element = CreateElement(name, std::move(nodes.front().attributes));
    if (!element) return E_OUTOFMEMORY;
    return ComPtr<IHTMLElement>(element->Html()).CopyTo(newElem);
  }
  if (!IsTagName(tag)) return E_INVALIDARG;
  ComPtr<Element> element = CreateElement(tag, std::move(attributes));
  if (!element) return E_OUTOFMEMORY;
  return ComPtr<IHTMLElement>(element->Html()).CopyTo(newElem);
}

HRESULT HtmlDocument::get_forms(IHTMLElementCollection** p) { return PageCollection(dispid::document::forms, u"form", p); }

// document.open("text/html") begins a new document in place of the page.
HRESULT HtmlDocument::open(VARIANT, VARIANT, VARIANT, VARIANT, IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!m_host) return E_UNEXPECTED;
  HRESULT hr = m_host->OpenDocument();
  if (FAILED(hr)) return hr;
  return QueryInterface(IID_IDispatch, reinterpret_cast<void**>(document));
}

HRESULT HtmlDocument::close() { return m_host ? m_host->CloseDocument() : E_UNEXPECTED; }

HRESULT HtmlDocument::get_documentElement(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  return m_root ? ComPtr<IHTMLElement>(m_root->Html()).CopyTo(p) : S_OK;
}

HRESULT HtmlDocument::get_compatMode(BSTR* p) {
  return Answer(p, m_compatMode == CompatMode::Standards ? u"CSS1Compat" : u"BackCompat");
}

HRESULT HtmlDocument::get_referrer(BSTR* p) { return Answer(p, m_host ? m_host->Referrer() : std::u16string()); }

HRESULT HtmlDocument::createTextNode(BSTR text, IDispatch** node) {
  if (!node) return E_POINTER;
  *node = nullptr;
  ComPtr<TextNode> made = MakeTextNode(std::u16string(BstrView(text)));
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(node));
}

// --- The document as a node --------------------------------------------------

HRESULT HtmlDocument::get_nodeType(LONG* p) { return Answer(p, kDocumentNode); }
HRESULT HtmlDocument::get_nodeName(BSTR* p) { return Answer(p, u"#document"); }
HRESULT HtmlDocument::get_nodeValue(VARIANT* p) {
  if (!p) return E_POINTER;
  VariantInit(p);
  p->vt = VT_NULL;
  return S_OK;
}
HRESULT HtmlDocument::put_nodeValue(VARIANT) { return S_OK; }
HRESULT HtmlDocument::get_parentNode(IDispatch** p) { return AnswerNode(nullptr, p); }
HRESULT HtmlDocument::get_childNodes(IDispatch** p) {
  // The root's parent is the document: its one child.
  return m_collections.Get(
      dispid::node::childNodes,
      [this] { return folio::com::Make<ElementCollection>(ComPtr<HtmlDocument>(this), ElementCollection::Range::Root); },
      p);
}
HRESULT HtmlDocument::get_firstChild(IDispatch** p) { return ElementDispatch(m_root.get(), p); }
HRESULT HtmlDocument::get_lastChild(IDispatch** p) { return ElementDispatch(m_root.get(), p); }
HRESULT HtmlDocument::get_previousSibling(IDispatch** p) { return AnswerNode(nullptr, p); }
HRESULT HtmlDocument::get_nextSibling(IDispatch** p) { return AnswerNode(nullptr, p); }
HRESULT HtmlDocument::hasChildNodes(VARIANT_BOOL* p) { return Answer(p, m_root != nullptr); }
namespace {
// The document keeps its one root, and is not copied.
HRESULT Refused(IDispatch** node, HRESULT why) {
  if (node) *node = nullptr;
  return why;
}
}  // namespace

HRESULT HtmlDocument::appendChild(IDispatch*, IDispatch** node) { return Refused(node, E_INVALIDARG); }
HRESULT HtmlDocument::insertBefore(IDispatch*, VARIANT, IDispatch** node) { return Refused(node, E_INVALIDARG); }
HRESULT HtmlDocument::removeChild(IDispatch*, IDispatch** node) { return Refused(node, E_INVALIDARG); }
HRESULT HtmlDocument::replaceChild(IDispatch*, IDispatch*, IDispatch** node) { return Refused(node, E_INVALIDARG); }
HRESULT HtmlDocument::cloneNode(VARIANT_BOOL, IDispatch** clone) { return Refused(clone, E_NOTIMPL); }

namespace {
// The forms a name finds among the page's elements.
std::vector<Element*> FormsNamed(const std::vector<ComPtr<Element>>& elements, std::u16string_view name) {
  std::vector<Element*> out;
  for (const ComPtr<Element>& element : elements)
    if (element->Tag() == u"form" && folio::core::WcsIEqualAscii(element->GetAttribute(u"name").value_or(u""), name))
      out.push_back(element.get());
  return out;
}
}  // namespace

HRESULT HtmlDocument::FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) {
  const std::u16string name(names[0]);
  if (FormsNamed(AllElements(), name).empty()) return DispatchOver::FindOtherName(names, count, grfdex, ids);
  return AskedName(m_names, name, dispid::document::named, count, ids);
}

HRESULT HtmlDocument::InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                                  UINT* argErr) {
  const size_t at = static_cast<size_t>(id - dispid::document::named);
  if (id < dispid::document::named || at >= m_names.size() || !(flags & DISPATCH_PROPERTYGET))
    return DispatchOver::InvokeOther(id, flags, params, result, excepInfo, argErr);
  if (result) VariantInit(result);
  std::vector<Element*> forms = FormsNamed(AllElements(), m_names[at]);
  if (forms.empty() || !result) return S_OK;
  result->vt = VT_DISPATCH;
  if (forms.size() == 1) return ElementDispatch(forms.front(), &result->pdispVal);
  // Several forms of one name: their collection.
  ComPtr<IHTMLElementCollection> all;
  HRESULT hr = get_forms(all.put());
  if (FAILED(hr)) return hr;
  folio::com::DispArgs args{Variant(std::u16string_view(m_names[at]))};
  VariantInit(result);
  return folio::com::InvokeMethod(all.get(), DISPID_VALUE, args, result);
}

void HtmlDocument::NameNotFound(std::u16string_view name) {
  if (m_host && IsMissingEraMember(EraObject::Document, name)) m_host->MissingMember(u"document", name);
}

// --- The container --------------------------------------------------------------

HRESULT HtmlDocument::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG* pchEaten, IMoniker** ppmkOut) {
  if (pchEaten) *pchEaten = 0;
  if (ppmkOut) *ppmkOut = nullptr;
  return E_NOTIMPL;
}

HRESULT HtmlDocument::EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = nullptr;
  std::vector<IUnknown*> objects;
  if (grfFlags & OLECONTF_EMBEDDINGS)
    for (const ComPtr<Element>& element : AllElements())
      if (ObjectElement* object = element->AsObject())
        if (ComPtr<IUnknown> control = object->Control()) objects.push_back(control.Detach());
  using UnknownEnum = folio::com::SnapshotEnum<IEnumUnknown, IUnknown*, folio::com::InterfaceItemTraits<IUnknown>>;
  *ppenum = folio::com::Make<UnknownEnum>(std::move(objects)).Detach();
  return *ppenum ? S_OK : E_OUTOFMEMORY;
}

HRESULT HtmlDocument::LockContainer(BOOL) { return S_OK; }

HRESULT HtmlDocument::GetObject(LPOLESTR pszItem, DWORD, IBindCtx*, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  Element* element = pszItem ? FindElementById(pszItem) : nullptr;
  if (!element) return MK_E_NOOBJECT;
  if (ObjectElement* object = element->AsObject())
    if (ComPtr<IUnknown> control = object->Control()) return control->QueryInterface(riid, ppvObject);
  return element->QueryInterface(riid, ppvObject);
}

HRESULT HtmlDocument::GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void** ppvStorage) {
  if (ppvStorage) *ppvStorage = nullptr;
  return MK_E_NOSTORAGE;
}

HRESULT HtmlDocument::IsRunning(LPOLESTR pszItem) {
  Element* element = pszItem ? FindElementById(pszItem) : nullptr;
  if (!element) return MK_E_NOOBJECT;
  ObjectElement* object = element->AsObject();
  return object && object->Control() ? S_OK : S_FALSE;
}

HRESULT HtmlDocument::QueryService(REFGUID service, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (service == SID_SHTMLWindow) return m_window ? m_window->QueryInterface(riid, ppv) : E_NOINTERFACE;
  if (!m_services) return E_NOINTERFACE;
  return m_services->QueryService(service, riid, ppv);
}

ComPtr<Document> CreateDocument(PageInfo info, PageHost* host) {
  return folio::com::Make<HtmlDocument>(std::move(info), host);
}

}  // namespace folio::html
