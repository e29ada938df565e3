// What scripts read of an element's laid-out box, from the page's view of
// its layout (html/dom.h, PageView): the browser's offset, client and
// scroll members. Pages of the time are read as the browser read pages
// without a standards doctype: the body is the window's area.
#include "core/wtext.h"
#include "dispids.h"
#include "document_impl.h"
#include "element_impl.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;

const folio::com::DispatchTable& ElementLayoutTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using L = IHTMLElementLayout;
  static const DispatchTable table(IHTMLElementLayout::iid, u"IHTMLElementLayout",
                                   {
                                       PropGet(u"offsetLeft", id::offsetLeft, &L::get_offsetLeft),
                                       PropGet(u"offsetTop", id::offsetTop, &L::get_offsetTop),
                                       PropGet(u"offsetWidth", id::offsetWidth, &L::get_offsetWidth),
                                       PropGet(u"offsetHeight", id::offsetHeight, &L::get_offsetHeight),
                                       PropGet(u"offsetParent", id::offsetParent, &L::get_offsetParent),
                                       PropGet(u"clientWidth", id::clientWidth, &L::get_clientWidth),
                                       PropGet(u"clientHeight", id::clientHeight, &L::get_clientHeight),
                                       PropGet(u"clientLeft", id::clientLeft, &L::get_clientLeft),
                                       PropGet(u"clientTop", id::clientTop, &L::get_clientTop),
                                       PropGet(u"scrollWidth", id::scrollWidth, &L::get_scrollWidth),
                                       PropGet(u"scrollHeight", id::scrollHeight, &L::get_scrollHeight),
                                       Prop(u"scrollTop", id::scrollTop, &L::get_scrollTop, &L::put_scrollTop),
                                       Prop(u"scrollLeft", id::scrollLeft, &L::get_scrollLeft, &L::put_scrollLeft),
                                   });
  return table;
}

std::vector<TableBinding> HtmlElementImpl::TablesWith(std::vector<TableBinding> kind) {
  std::vector<TableBinding> tables{{&ElementTable(), static_cast<IHTMLElement*>(this)},
                                   {&ElementLayoutTable(), static_cast<IHTMLElementLayout*>(this)}};
  tables.insert(tables.end(), kind.begin(), kind.end());
  tables.push_back({&NodeTable(), static_cast<DomNode*>(this)});
  tables.push_back({&ElementTreeTable(), static_cast<ElementTreeMembers*>(this)});
  tables.push_back({&ElementEventsTable(), static_cast<EventTarget*>(this)});
  return tables;
}

namespace {

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Table cells and tables are measured from, as positioned elements are.
bool MeasuredFrom(const Element& element, const PageView::Box& box) {
  const std::u16string& tag = element.Tag();
  return box.positioned || tag == u"td" || tag == u"th" || tag == u"table";
}

}  // namespace

PageView* HtmlElementImpl::View() const {
  auto* document = static_cast<HtmlDocument*>(OwnerDocument());
  PageHost* host = document ? document->Host() : nullptr;
  return host ? host->View() : nullptr;
}

std::optional<PageView::Box> HtmlElementImpl::LaidOutBox() const {
  PageView* view = View();
  return view ? view->BoxOf(*this) : std::nullopt;
}

bool HtmlElementImpl::IsBody() const { return OwnerDocument() && OwnerDocument()->Body() == this; }

Element* HtmlElementImpl::OffsetParent(POINT* origin) const {
  *origin = POINT{0, 0};
  PageView* view = View();
  if (!view || IsBody() || !view->BoxOf(*this)) return nullptr;
  for (Element* up = Parent(); up; up = up->Parent()) {
    if (up == OwnerDocument()->Body()) return up;  // measured from the page's corner
    std::optional<PageView::Box> box = view->BoxOf(*up);
    if (box && MeasuredFrom(*up, *box)) {
      *origin = POINT{box->padding.left, box->padding.top};
      return up;
    }
  }
  return nullptr;
}

HRESULT HtmlElementImpl::get_offsetLeft(LONG* p) {
  POINT origin{};
  std::optional<PageView::Box> box = LaidOutBox();
  if (!box) return Answer(p, 0);
  OffsetParent(&origin);
  return Answer(p, box->border.left - origin.x);
}

HRESULT HtmlElementImpl::get_offsetTop(LONG* p) {
  POINT origin{};
  std::optional<PageView::Box> box = LaidOutBox();
  if (!box) return Answer(p, 0);
  OffsetParent(&origin);
  return Answer(p, box->border.top - origin.y);
}

HRESULT HtmlElementImpl::get_offsetWidth(LONG* p) {
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Width(box->border) : 0);
}

HRESULT HtmlElementImpl::get_offsetHeight(LONG* p) {
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Height(box->border) : 0);
}

HRESULT HtmlElementImpl::get_offsetParent(IHTMLElement** p) {
  if (!p) return E_POINTER;
  *p = nullptr;
  POINT origin{};
  if (Element* parent = OffsetParent(&origin)) return ComPtr<IHTMLElement>(parent->Html()).CopyTo(p);
  return S_OK;
}

HRESULT HtmlElementImpl::get_clientWidth(LONG* p) {
  if (IsBody()) return Answer(p, View() ? View()->AreaSize().cx : 0);
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Width(box->padding) : 0);
}

HRESULT HtmlElementImpl::get_clientHeight(LONG* p) {
  if (IsBody()) return Answer(p, View() ? View()->AreaSize().cy : 0);
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Height(box->padding) : 0);
}

HRESULT HtmlElementImpl::get_clientLeft(LONG* p) {
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? box->padding.left - box->border.left : 0);
}

HRESULT HtmlElementImpl::get_clientTop(LONG* p) {
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? box->padding.top - box->border.top : 0);
}

HRESULT HtmlElementImpl::get_scrollWidth(LONG* p) {
  if (IsBody()) return Answer(p, View() ? View()->LaidOutSize().cx : 0);
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Width(box->scroll) : 0);
}

HRESULT HtmlElementImpl::get_scrollHeight(LONG* p) {
  if (IsBody()) return Answer(p, View() ? View()->LaidOutSize().cy : 0);
  std::optional<PageView::Box> box = LaidOutBox();
  return Answer(p, box ? Height(box->scroll) : 0);
}

// Only the page scrolls: an element's own content is never clipped to it.
HRESULT HtmlElementImpl::put_scrollTop(LONG v) {
  if (PageView* view = View(); view && IsBody()) view->ScrollPageTo(POINT{view->PageScroll().x, v});
  return S_OK;
}

HRESULT HtmlElementImpl::get_scrollTop(LONG* p) {
  PageView* view = View();
  return Answer(p, view && IsBody() ? view->PageScroll().y : 0);
}

HRESULT HtmlElementImpl::put_scrollLeft(LONG v) {
  if (PageView* view = View(); view && IsBody()) view->ScrollPageTo(POINT{v, view->PageScroll().y});
  return S_OK;
}

HRESULT HtmlElementImpl::get_scrollLeft(LONG* p) {
  PageView* view = View();
  return Answer(p, view && IsBody() ? view->PageScroll().x : 0);
}

}  // namespace folio::html
