// For in-process tests with the tests' security plug-in: where its library
// is, and a page document (the page model, without the page host) holding
// controls in OBJECT elements, as components find them through their
// client site's container.
#pragma once

#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "html/dom.h"

namespace security_plugin {

#ifdef QVSECURITYTEST_LIBRARY
inline std::string LibraryPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVSECURITYTEST_LIBRARY, resolved) ? resolved : QVSECURITYTEST_LIBRARY;
}
#endif

class PluginPage final : folio::html::PageHost {
 public:
  struct Placed {
    std::u16string tag;  // "object", "div", ...
    std::u16string id;
    IUnknown* control = nullptr;  // an OBJECT's control
  };

  explicit PluginPage(const std::vector<Placed>& elements) {
    m_document = folio::html::CreateDocument({u"http://example.test/page.html", 949, u"euc-kr", {}}, this);
    folio::com::ComPtr<folio::html::Element> root = m_document->CreateElement(u"html", {});
    m_document->SetRoot(root.get());
    for (const Placed& placed : elements) {
      folio::com::ComPtr<folio::html::Element> element = m_document->CreateElement(placed.tag, {{u"id", placed.id}});
      if (placed.control) element->AsObject()->SetControl(placed.control);
      root->AppendChild(element.get());
    }
    m_document->QueryInterface(IOleContainer::iid, m_container.put_void());
  }
  // The controls are let go before the document closes.
  ~PluginPage() override {
    m_container = nullptr;
    for (auto& element : m_document->Elements())
      if (auto* object = element->AsObject()) object->SetControl(nullptr);
    m_document->Close();
  }
  PluginPage(const PluginPage&) = delete;
  PluginPage& operator=(const PluginPage&) = delete;

  // The document as a client site's container.
  IOleContainer* Container() const { return m_container.get(); }

 private:
  void Alert(std::u16string_view) override {}
  HRESULT SetTimeout(const VARIANT&, LONG, std::u16string_view, LONG*) override { return E_NOTIMPL; }
  HRESULT ClearTimeout(LONG) override { return E_NOTIMPL; }
  HRESULT Close() override { return S_OK; }
  HRESULT ExecScript(std::u16string_view, std::u16string_view, VARIANT*) override { return E_NOTIMPL; }
  HRESULT Write(std::u16string_view) override { return E_NOTIMPL; }
  HRESULT Navigate(std::u16string_view) override { return E_NOTIMPL; }

  folio::com::ComPtr<folio::html::Document> m_document;
  folio::com::ComPtr<IOleContainer> m_container;
};

}  // namespace security_plugin
