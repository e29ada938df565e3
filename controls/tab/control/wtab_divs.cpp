// Showing and hiding the page's DIVs: the active tab's DIV is shown, the
// others' are hidden and keep their place in the page's layout.
#include "core/codepage.h"
#include "html/mshtml.h"
#include "tab/tab_messages.h"
#include "wtab.h"

namespace folio::tab {

namespace {

HRESULT PutStyle(IHTMLStyle* style, HRESULT (IHTMLStyle::*put)(BSTR), const char16_t* value) {
  core::Bstr text(value);
  return (style->*put)(text.get());
}

}  // namespace

// Only DIV elements: an id naming another element, or several, is not found.
com::ComPtr<IDispatch> CPaxelWTab::FindDiv(const std::u16string& id) {
  IOleClientSite* site = ClientSite();
  if (!site) return nullptr;
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return nullptr;
  if (com::ComPtr<IHTMLDocument2> document = container.As<IHTMLDocument2>()) {
    com::ComPtr<IHTMLElementCollection> all;
    LONG count = 0;
    if (FAILED(document->get_all(all.put())) || !all || FAILED(all->get_length(&count)) || count == 0) return nullptr;
    com::ComPtr<IDispatch> item;
    core::Variant name(id);
    core::Variant none;
    if (FAILED(all->item(name, none, item.put())) || !item) return nullptr;
    return item.As<IHTMLDivElement>() ? item : nullptr;
  }
  if (com::ComPtr<IOleItemContainer> items = container.As<IOleItemContainer>()) {
    std::u16string name = id;
    com::ComPtr<IUnknown> object;
    if (FAILED(items->GetObject(name.data(), 3, nullptr, IID_IUnknown, object.put_void())) || !object) return nullptr;
    if (com::ComPtr<IHTMLDivElement> div = object.As<IHTMLDivElement>()) return object.As<IDispatch>();
  }
  return nullptr;
}

// A DIV that cannot be found is reported and the others still switch.
void CPaxelWTab::SwitchDivs(int index, bool quiet) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const std::u16string id = m_tabs[i].divId;
    if (id.empty()) continue;
    com::ComPtr<IDispatch> div = FindDiv(id);
    com::ComPtr<IHTMLElement> element = div ? div.As<IHTMLElement>() : nullptr;
    com::ComPtr<IHTMLStyle> style;
    if (!element || FAILED(element->get_style(style.put())) || !style) {
      const UINT codePage = PageCodePage();
      SetError(kErrDivNotFound, u"<Div> ID=" + core::ToWide(core::ToNarrow(id, codePage), codePage));
      continue;
    }
    if (static_cast<int>(i) == index) {
      PutStyle(style.get(), &IHTMLStyle::put_display, u"none");
      PutStyle(style.get(), &IHTMLStyle::put_visibility, u"inherit");
      PutStyle(style.get(), &IHTMLStyle::put_display, u"");
    } else {
      PutStyle(style.get(), &IHTMLStyle::put_visibility, u"hidden");
    }
  }
  if (!quiet) FireEvent(event::kOnSelChanged, {core::Variant(static_cast<LONG>(index + 1))});
}

}  // namespace folio::tab
