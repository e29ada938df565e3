// What the page-model tests share: a host that records what the page asks
// of it, a page built from HTML text the plain way (every element in
// order, nothing run), and short readers of properties by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/apartment.h"
#include "com/dispatch.h"
#include "com/message_queue.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "html/dom.h"
#include "html/parser.h"

namespace folio::html::testing {

using folio::com::ComPtr;
using folio::core::Variant;

inline std::string Narrow(std::u16string_view s) { return folio::core::Utf16ToUtf8(s); }

class RecordingHost : public PageHost {
 public:
  void Alert(std::u16string_view text) override { alerts.emplace_back(text); }
  HRESULT SetTimeout(const VARIANT& expression, LONG msec, std::u16string_view, LONG* timerId) override {
    timers.push_back({Variant(expression), msec});
    *timerId = static_cast<LONG>(timers.size());
    return S_OK;
  }
  HRESULT ClearTimeout(LONG timerId) override {
    cleared.push_back(timerId);
    return S_OK;
  }
  HRESULT Close() override {
    ++closes;
    return S_OK;
  }
  HRESULT ExecScript(std::u16string_view code, std::u16string_view language, VARIANT* result) override {
    executed.push_back(std::u16string(code) + u"|" + std::u16string(language));
    if (result) Variant(42).Detach(result);
    return S_OK;
  }
  HRESULT Write(std::u16string_view text) override {
    written.emplace_back(text);
    return S_OK;
  }
  HRESULT Navigate(std::u16string_view url) override {
    navigations.emplace_back(url);
    return S_OK;
  }
  // Handlers run as COM calls their default member; what they answer is
  // the event's.
  bool CallEventHandler(IDispatch* handler, IDispatch*, VARIANT* result) override {
    DISPPARAMS none{};
    return SUCCEEDED(handler->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &none, result, nullptr, nullptr));
  }
  HRESULT RunScriptUrl(std::u16string_view code) override {
    executed.push_back(u"javascript:" + std::u16string(code));
    return S_OK;
  }
  void Unsupported(std::u16string_view what) override { unsupported.emplace_back(what); }
  PageView* View() override { return view; }
  HRESULT OpenWindow(std::u16string_view url, std::u16string_view name, std::u16string_view features,
                     IHTMLWindow2** window) override {
    opened.push_back(std::u16string(url) + u"|" + std::u16string(name) + u"|" + std::u16string(features));
    *window = nullptr;
    return S_OK;
  }

  struct Timer {
    Variant expression;
    LONG msec;
  };
  std::vector<std::u16string> alerts;
  std::vector<Timer> timers;
  std::vector<LONG> cleared;
  int closes = 0;
  std::vector<std::u16string> executed;
  std::vector<std::u16string> written;
  std::vector<std::u16string> navigations;
  std::vector<std::u16string> unsupported;
  std::vector<std::u16string> opened;
  PageView* view = nullptr;
};

class PageTest : public ::testing::Test {
 protected:
  PageTest() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  ~PageTest() override {
    if (document) document->Close();
    document = nullptr;
    folio::com::PumpMessages();
    CoUninitialize();
  }

  // Builds the page of `html` at `url`.
  void Load(std::u16string_view html, std::u16string url = u"http://example.test:8080/app/page.html?x=1#top") {
    document = CreateDocument({std::move(url), 949, u"euc-kr", {}}, &host);
    HtmlNode root = ParsePage(html);
    document->SetCompatMode(CompatModeOf(root.doctype));
    ComPtr<Element> element = document->CreateElement(root.tag, root.attributes);
    document->SetRoot(element.get());
    InsertNodes(*document, *element, 0, root.children);
  }

  // The element of that id as IDispatch, as the page's `all` gives it.
  ComPtr<IDispatch> ById(std::u16string_view id) {
    Element* element = document->FindElementById(id);
    EXPECT_TRUE(element) << Narrow(id);
    ComPtr<IDispatch> dispatch;
    if (element) element->QueryInterface(IID_IDispatch, dispatch.put_void());
    return dispatch;
  }

  static Variant Get(IDispatch* object, std::u16string_view name) {
    folio::com::DispArgs none;
    Variant value;
    EXPECT_EQ(folio::com::InvokeByName(object, name, DISPATCH_PROPERTYGET, none, &value), S_OK) << Narrow(name);
    return value;
  }
  static std::string Text(IDispatch* object, std::u16string_view name) {
    return Narrow(folio::core::VariantToText(Get(object, name)));
  }
  static HRESULT Put(IDispatch* object, std::u16string_view name, Variant value) {
    folio::com::DispArgs args{std::move(value)};
    args.AsPut();
    return folio::com::InvokeByName(object, name, DISPATCH_PROPERTYPUT, args, nullptr);
  }
  static HRESULT Call(IDispatch* object, std::u16string_view name, std::vector<Variant> args, Variant* result = nullptr) {
    folio::com::DispArgs list(std::move(args));
    return folio::com::InvokeByName(object, name, DISPATCH_METHOD, list, result);
  }

  RecordingHost host;
  ComPtr<Document> document;
};

}  // namespace folio::html::testing
