// OBJECT elements and the container interfaces, the document and the window.
#include <gtest/gtest.h>

#include <map>

#include "html/axhost.h"

#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "com/ole.h"
#include "page_fixture.h"

struct ITestPeer : IDispatch {
  FOLIO_IID("4C7E1B93-2A60-4F1D-8E25-3B9D7A0C6E11");
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT Twice(LONG n, LONG* result) = 0;
};

namespace folio::html::testing {
namespace {

using folio::core::Bstr;

const folio::com::DispatchTable& PeerTable() {
  using namespace folio::com;
  static const DispatchTable table(ITestPeer::iid, u"ITestPeer",
                                   {
                                       PropGet(u"Name", 1, &ITestPeer::get_Name),
                                       Method(u"Twice", 2, &ITestPeer::Twice, {u"n"}),
                                   });
  return table;
}

// Stands for a control on the page.
class Peer final : public folio::com::Object<folio::com::DispatchImpl<ITestPeer, PeerTable>> {
 public:
  explicit Peer(std::u16string name) : m_name(std::move(name)) {}
  HRESULT get_Name(BSTR* value) override {
    *value = SysAllocString(m_name.c_str());
    return S_OK;
  }
  HRESULT Twice(LONG n, LONG* result) override {
    *result = 2 * n;
    return S_OK;
  }

 private:
  std::u16string m_name;
};

class ObjectTest : public PageTest {
 protected:
  void SetUp() override {
    Load(u"<body><object id=DataSet1 classid=\"clsid:00000000-0000-0000-0000-000000000001\"></object>"
         u"<object id=broken classid=\"clsid:00000000-0000-0000-0000-000000000002\"></object>"
         u"<div id=Page1>x</div></body>");
    peer = folio::com::Make<Peer>(u"first");
    document->FindElementById(u"DataSet1")->AsObject()->SetControl(static_cast<ITestPeer*>(peer.get()));
  }
  void TearDown() override {
    for (const char16_t* id : {u"DataSet1", u"broken"}) document->FindElementById(id)->AsObject()->SetControl(nullptr);
  }
  ComPtr<IOleItemContainer> Container() { return ComPtr<IHTMLDocument2>(document->Html()).As<IOleItemContainer>(); }

  ComPtr<Peer> peer;
};

TEST_F(ObjectTest, TheElementAnswersForItsControl) {
  ComPtr<IDispatch> element = ById(u"dataset1");
  // The control's own interfaces through the element.
  ComPtr<ITestPeer> asPeer = element.As<ITestPeer>();
  ASSERT_TRUE(asPeer);
  EXPECT_EQ(asPeer.get(), static_cast<ITestPeer*>(peer.get()));
  // One IDispatch for both: the element's members and then the control's.
  EXPECT_EQ(Text(element.get(), u"id"), "DataSet1");
  EXPECT_EQ(Text(element.get(), u"Name"), "first");
  Variant twice;
  ASSERT_EQ(Call(element.get(), u"Twice", {Variant(21)}, &twice), S_OK);
  EXPECT_EQ(twice.lVal, 42);
  Variant object = Get(element.get(), u"object");
  ASSERT_EQ(object.vt, VT_DISPATCH);
  EXPECT_TRUE(folio::com::IsSameObject(object.pdispVal, static_cast<ITestPeer*>(peer.get())));
  EXPECT_EQ(Text(element.get(), u"classid"), "clsid:00000000-0000-0000-0000-000000000001");

  // An OBJECT without a control has none of it.
  ComPtr<IDispatch> broken = ById(u"broken");
  EXPECT_FALSE(broken.As<ITestPeer>());
  EXPECT_EQ(Get(broken.get(), u"object").pdispVal, nullptr);
  DISPID id;
  EXPECT_EQ(folio::com::GetDispId(broken.get(), u"Name", &id), DISP_E_UNKNOWNNAME);
}

TEST_F(ObjectTest, ContainerFindsControlsByElementIdAndListsThem) {
  ComPtr<IOleItemContainer> container = Container();
  ASSERT_TRUE(container);
  ComPtr<IUnknown> found;
  ASSERT_EQ(container->GetObject(const_cast<LPOLESTR>(u"DATASET1"), BINDSPEED_IMMEDIATE, nullptr, IID_IUnknown,
                                 found.put_void()),
            S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(found.get(), static_cast<ITestPeer*>(peer.get())));
  // An element without a control is found as itself.
  ASSERT_EQ(container->GetObject(const_cast<LPOLESTR>(u"page1"), BINDSPEED_IMMEDIATE, nullptr, IHTMLDivElement::iid,
                                 found.put_void()),
            S_OK);
  EXPECT_NE(container->GetObject(const_cast<LPOLESTR>(u"nobody"), BINDSPEED_IMMEDIATE, nullptr, IID_IUnknown,
                                 found.put_void()),
            S_OK);
  EXPECT_FALSE(found);
  EXPECT_EQ(container->IsRunning(const_cast<LPOLESTR>(u"dataset1")), S_OK);
  EXPECT_EQ(container->IsRunning(const_cast<LPOLESTR>(u"broken")), S_FALSE);

  ComPtr<IEnumUnknown> objects;
  ASSERT_EQ(container->EnumObjects(OLECONTF_EMBEDDINGS | OLECONTF_ONLYIFRUNNING, objects.put()), S_OK);
  IUnknown* items[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(objects->Next(4, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_TRUE(folio::com::IsSameObject(items[0], static_cast<ITestPeer*>(peer.get())));
  items[0]->Release();
}

// A name as JavaScript asks for it (by its case) or as VBScript does; with
// `make`, made when the object lacks it.
DISPID Find(IDispatchEx* object, std::u16string_view name, bool exactCase, bool make = false) {
  DISPID id = DISPID_UNKNOWN;
  const DWORD flags = (exactCase ? fdexNameCaseSensitive : 0) | (make ? fdexNameEnsure : 0);
  if (FAILED(object->GetDispID(Bstr(name).get(), flags, &id))) return DISPID_UNKNOWN;
  return id;
}

TEST_F(ObjectTest, NamesAreMatchedByCaseWhenAskedSoAndNewNamesStayOnTheirObject) {
  ComPtr<IDispatchEx> object = ById(u"DataSet1").As<IDispatchEx>();
  ComPtr<IDispatchEx> div = ById(u"Page1").As<IDispatchEx>();
  ComPtr<IDispatchEx> page = ComPtr<IHTMLDocument2>(document->Html()).As<IDispatchEx>();
  ComPtr<IDispatchEx> window = ComPtr<IHTMLWindow2>(document->GetWindow().Html()).As<IDispatchEx>();
  ASSERT_TRUE(object && div && page && window);
  DISPID elementId = DISPID_UNKNOWN;
  ASSERT_EQ(folio::com::GetDispId(div.get(), u"id", &elementId), S_OK);
  // The element's own names by their case; the control's as it matches them.
  EXPECT_EQ(Find(object.get(), u"id", true), elementId);
  EXPECT_EQ(Find(object.get(), u"ID", true), DISPID_UNKNOWN);
  EXPECT_EQ(Find(object.get(), u"ID", false), elementId);
  EXPECT_EQ(Find(object.get(), u"Name", true), 1);
  EXPECT_EQ(Find(object.get(), u"twice", true), 2);
  EXPECT_EQ(Find(div.get(), u"innertext", true), DISPID_UNKNOWN);
  EXPECT_NE(Find(div.get(), u"innertext", false), DISPID_UNKNOWN);

  // A new name, on each kind of object: its own, by its case, and found
  // with case ignored by GetIDsOfNames as VBScript asks.
  for (IDispatchEx* on : {static_cast<IDispatchEx*>(div.get()), object.get(), page.get(), window.get()}) {
    EXPECT_EQ(Find(on, u"total", true), DISPID_UNKNOWN);
    const DISPID made = Find(on, u"total", true, true);
    ASSERT_NE(made, DISPID_UNKNOWN);
    EXPECT_EQ(folio::com::PutProperty(on, made, Variant(3)), S_OK);
    EXPECT_EQ(Text(on, u"TOTAL"), "3");
    EXPECT_EQ(Find(on, u"Total", true), DISPID_UNKNOWN);
    Bstr name;
    ASSERT_EQ(on->GetMemberName(made, &name), S_OK);
    EXPECT_EQ(name.view(), u"total");
  }
  // Each object keeps its own.
  ASSERT_EQ(folio::com::PutProperty(div.get(), Find(div.get(), u"total", true), Variant(u"div's")), S_OK);
  EXPECT_EQ(Text(page.get(), u"total"), "3");

  // A removed name is gone; the names left are listed in the order made.
  ASSERT_EQ(folio::com::PutProperty(div.get(), Find(div.get(), u"twice", true, true), Variant(2)), S_OK);
  ASSERT_EQ(div->DeleteMemberByName(Bstr(u"total").get(), fdexNameCaseSensitive), S_OK);
  EXPECT_EQ(Find(div.get(), u"total", false), DISPID_UNKNOWN);
  DISPID next = DISPID_UNKNOWN;
  ASSERT_EQ(div->GetNextDispID(fdexEnumAll, DISPID_STARTENUM, &next), S_OK);
  EXPECT_EQ(next, Find(div.get(), u"twice", true));
  EXPECT_EQ(div->GetNextDispID(fdexEnumAll, next, &next), S_FALSE);
}

// The script object stands in for the page's script: names the window does
// not know are its.
class ScriptObject final : public folio::com::Object<folio::com::DispatchImpl<ITestPeer, PeerTable>> {
 public:
  HRESULT get_Name(BSTR* value) override {
    *value = SysAllocString(u"script");
    return S_OK;
  }
  HRESULT Twice(LONG n, LONG* result) override {
    *result = 2 * n;
    return S_OK;
  }
};

TEST_F(PageTest, DocumentWritesGoToTheHostAsText) {
  Load(u"<body></body>");
  ComPtr<IDispatch> doc = ComPtr<IHTMLDocument2>(document->Html()).As<IDispatch>();
  // Scripts write any number of values of any kind.
  ASSERT_EQ(Call(doc.get(), u"write", {Variant(u"<p>"), Variant(1.5), Variant(true), Variant::Null()}), S_OK);
  ASSERT_EQ(Call(doc.get(), u"writeln", {Variant(u"x")}), S_OK);
  // Components write an array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG index = 0;
  Variant text(u"<html></html>");
  SafeArrayPutElement(array, &index, &text);
  ASSERT_EQ(document->Html()->write(array), S_OK);
  SafeArrayDestroy(array);
  EXPECT_EQ(host.written, (std::vector<std::u16string>{u"<p>1.5truenull", u"x\r\n", u"<html></html>"}));
}

TEST_F(PageTest, DocumentTellsItsUrlLocationAndState) {
  Load(u"<head><title>Orders</title></head><body></body>");
  IHTMLDocument2* doc = document->Html();
  Bstr text;
  doc->get_URL(&text);
  EXPECT_EQ(text.view(), u"http://example.test:8080/app/page.html?x=1#top");
  doc->get_title(&text);
  EXPECT_EQ(text.view(), u"Orders");
  doc->get_charset(&text);
  EXPECT_EQ(text.view(), u"euc-kr");
  doc->get_readyState(&text);
  EXPECT_EQ(text.view(), u"loading");
  document->SetComplete();
  doc->get_readyState(&text);
  EXPECT_EQ(text.view(), u"complete");

  ComPtr<IHTMLLocation> location;
  ASSERT_EQ(doc->get_location(location.put()), S_OK);
  const struct {
    HRESULT (IHTMLLocation::*get)(BSTR*);
    const char16_t* expected;
  } parts[] = {
      {&IHTMLLocation::get_protocol, u"http:"},   {&IHTMLLocation::get_host, u"example.test:8080"},
      {&IHTMLLocation::get_hostname, u"example.test"}, {&IHTMLLocation::get_port, u"8080"},
      {&IHTMLLocation::get_pathname, u"/app/page.html"}, {&IHTMLLocation::get_search, u"?x=1"},
      {&IHTMLLocation::get_hash, u"#top"},
  };
  for (const auto& part : parts) {
    ASSERT_EQ((location.get()->*part.get)(&text), S_OK);
    EXPECT_EQ(text.view(), part.expected);
  }
  ComPtr<IHTMLWindow2> window;
  ASSERT_EQ(doc->get_parentWindow(window.put()), S_OK);
  ComPtr<IHTMLDocument2> back;
  window->get_document(back.put());
  EXPECT_EQ(back.get(), doc);

  // The script object, through the base interface components ask for.
  auto script = folio::com::Make<ScriptObject>();
  document->SetScriptObject(static_cast<ITestPeer*>(script.get()));
  ComPtr<IHTMLDocument> base = ComPtr<IHTMLDocument2>(doc).As<IHTMLDocument>();
  ASSERT_TRUE(base);
  ComPtr<IDispatch> scriptObject;
  ASSERT_EQ(base->get_Script(scriptObject.put()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(scriptObject.get(), static_cast<ITestPeer*>(script.get())));
}

TEST_F(PageTest, DocumentFindsElementsForScripts) {
  Load(u"<head><script>a</script></head><body><p id=First>1</p><p>2</p><script>b</script></body>");
  ComPtr<IDispatch> doc = ComPtr<IHTMLDocument2>(document->Html()).As<IDispatch>();
  Variant found;
  ASSERT_EQ(Call(doc.get(), u"getElementById", {Variant(u"first")}, &found), S_OK);
  EXPECT_EQ(Text(found.pdispVal, u"innerText"), "1");
  Variant paragraphs;
  ASSERT_EQ(Call(doc.get(), u"getElementsByTagName", {Variant(u"P")}, &paragraphs), S_OK);
  EXPECT_EQ(Text(paragraphs.pdispVal, u"length"), "2");
  EXPECT_EQ(Text(Get(doc.get(), u"scripts").pdispVal, u"length"), "2");
  EXPECT_EQ(Text(Get(doc.get(), u"body").pdispVal, u"tagName"), "BODY");
  EXPECT_EQ(Text(Get(doc.get(), u"activeElement").pdispVal, u"tagName"), "BODY");
  EXPECT_EQ(Text(doc.get(), u"documentMode"), "8");
}

TEST_F(PageTest, WindowHandsAlertsTimersCloseAndScriptsToTheHost) {
  Load(u"<body></body>");
  ComPtr<IDispatch> window = document->GetWindow().Html();
  ASSERT_EQ(Call(window.get(), u"alert", {Variant(u"hello")}), S_OK);
  ASSERT_EQ(Call(window.get(), u"alert", {Variant(3.0)}), S_OK);
  ASSERT_EQ(Call(window.get(), u"alert", {}), S_OK);
  EXPECT_EQ(host.alerts, (std::vector<std::u16string>{u"hello", u"3", u""}));

  Variant id;
  ASSERT_EQ(Call(window.get(), u"setTimeout", {Variant(u"go()"), Variant(250)}, &id), S_OK);
  EXPECT_EQ(id.lVal, 1);
  ASSERT_EQ(Call(window.get(), u"clearTimeout", {id}), S_OK);
  ASSERT_EQ(host.timers.size(), 1u);
  EXPECT_EQ(folio::core::VariantToText(host.timers[0].expression), u"go()");
  EXPECT_EQ(host.timers[0].msec, 250);
  EXPECT_EQ(host.cleared, (std::vector<LONG>{1}));

  Variant result;
  ASSERT_EQ(Call(window.get(), u"execScript", {Variant(u"var a = 1;"), Variant(u"javascript")}, &result), S_OK);
  EXPECT_EQ(host.executed, (std::vector<std::u16string>{u"var a = 1;|javascript"}));
  ASSERT_EQ(Call(window.get(), u"close", {}), S_OK);
  EXPECT_EQ(host.closes, 1);

  // onload keeps what scripts assign to it.
  auto handler = folio::com::Make<ScriptObject>();
  ASSERT_EQ(Put(window.get(), u"onload", Variant(static_cast<IDispatch*>(handler.get()))), S_OK);
  Variant onload = document->GetWindow().Onload();
  ASSERT_EQ(onload.vt, VT_DISPATCH);
  EXPECT_TRUE(folio::com::IsSameObject(onload.pdispVal, static_cast<IDispatch*>(handler.get())));
  EXPECT_EQ(Put(window.get(), u"onload", Variant(5)), DISP_E_TYPEMISMATCH);

  // The window's parent and top are itself; what it does not know is the script's.
  EXPECT_TRUE(folio::com::IsSameObject(Get(window.get(), u"top").pdispVal, window.get()));
  DISPID unknown;
  EXPECT_EQ(folio::com::GetDispId(window.get(), u"Twice", &unknown), DISP_E_UNKNOWNNAME);
  document->SetScriptObject(static_cast<ITestPeer*>(folio::com::Make<ScriptObject>().get()));
  Variant twice;
  ASSERT_EQ(Call(window.get(), u"Twice", {Variant(4)}, &twice), S_OK);
  EXPECT_EQ(twice.lVal, 8);

  // Once the page closed, the window has no host to turn to.
  document->Close();
  EXPECT_EQ(Call(window.get(), u"alert", {Variant(u"late")}), E_UNEXPECTED);
  EXPECT_EQ(host.alerts.size(), 3u);
}

TEST_F(PageTest, EveryFormOfNavigationGoesToTheHostAsTheScriptGaveIt) {
  Load(u"<body></body>");
  ComPtr<IDispatch> window = document->GetWindow().Html();
  Variant location = Get(window.get(), u"location");
  ASSERT_EQ(location.vt, VT_DISPATCH);
  ComPtr<IHTMLDocument2> html(document->Html());
  ComPtr<IHTMLLocation> documentLocation;
  ASSERT_EQ(html->get_location(documentLocation.put()), S_OK);

  ASSERT_EQ(Put(location.pdispVal, u"href", Variant(u"a.html")), S_OK);
  ASSERT_EQ(Call(location.pdispVal, u"assign", {Variant(u"b.html")}), S_OK);
  ASSERT_EQ(Call(location.pdispVal, u"replace", {Variant(u"/c.html")}), S_OK);
  ASSERT_EQ(Put(window.get(), u"location", Variant(u"d.html#x")), S_OK);
  ASSERT_EQ(Call(window.get(), u"navigate", {Variant(u"http://other.test/e")}), S_OK);
  ASSERT_EQ(Put(documentLocation.As<IDispatch>().get(), u"href", Variant(u"f.html")), S_OK);
  EXPECT_EQ(host.navigations, (std::vector<std::u16string>{u"a.html", u"b.html", u"/c.html", u"d.html#x",
                                                           u"http://other.test/e", u"f.html"}));
  // Reading the location still reads the page's.
  EXPECT_EQ(Text(location.pdispVal, u"href"), "http://example.test:8080/app/page.html?x=1#top");

  document->Close();
  EXPECT_EQ(Put(location.pdispVal, u"href", Variant(u"late.html")), E_UNEXPECTED);
  EXPECT_EQ(host.navigations.size(), 6u);
}

TEST_F(PageTest, TheOpenerIsNullUntilSetAndOpenShowsTheWindowItNames) {
  Load(u"<body></body>");
  ComPtr<IDispatch> window = document->GetWindow().Html();
  EXPECT_EQ(Get(window.get(), u"opener").vt, VT_NULL);
  ASSERT_EQ(Put(window.get(), u"opener", Variant(u"x")), S_OK);
  EXPECT_EQ(Text(window.get(), u"opener"), "x");

  Variant self;
  ASSERT_EQ(Call(window.get(), u"open", {Variant(u""), Variant(u"_self"), Variant(u"")}, &self), S_OK);
  ASSERT_EQ(self.vt, VT_DISPATCH);
  EXPECT_TRUE(folio::com::IsSameObject(self.pdispVal, window.get()));
  // The page's own window (a top window: its parent and top too) shows the
  // URL; any other name is a window the host opens.
  for (const char16_t* target : {u"_self", u"_PARENT", u"_top"}) {
    Variant shown;
    ASSERT_EQ(Call(window.get(), u"open", {Variant(u"a.html"), Variant(target)}, &shown), S_OK) << Narrow(target);
    EXPECT_TRUE(shown.vt == VT_DISPATCH && folio::com::IsSameObject(shown.pdispVal, window.get()));
  }
  EXPECT_EQ(host.navigations, (std::vector<std::u16string>{u"a.html", u"a.html", u"a.html"}));
  for (const auto& [url, target] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"b.html", u"_blank"}, {u"", u"named"}}) {
    Variant opened;
    EXPECT_EQ(Call(window.get(), u"open", {Variant(url), Variant(target), Variant(u"width=300")}, &opened), S_OK)
        << Narrow(url) << " " << Narrow(target);
  }
  EXPECT_EQ(host.opened, (std::vector<std::u16string>{u"b.html|_blank|width=300", u"|named|width=300"}));
  // The page's window is the document's service.
  ComPtr<IHTMLWindow2> service;
  ASSERT_EQ(document->QueryService(SID_SHTMLWindow, IHTMLWindow2::iid, service.put_void()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(service.get(), window.get()));
}

// The page as a window would show it: boxes given by the test.
class BoxesView final : public PageView {
 public:
  std::optional<Box> BoxOf(const Element& element) override {
    auto found = boxes.find(&element);
    if (found == boxes.end()) return std::nullopt;
    return found->second;
  }
  SIZE AreaSize() override { return SIZE{800, 600}; }
  SIZE LaidOutSize() override { return SIZE{800, 1500}; }
  POINT PageScroll() override { return scroll; }
  void ScrollPageTo(POINT to) override { scroll = to; }

  std::map<const Element*, Box> boxes;
  POINT scroll{0, 0};
};

TEST_F(PageTest, MetricsAreTheBoxesOfTheLayoutMeasuredFromTheOffsetParent) {
  Load(u"<body><div id=pos><table id=t><tr><td id=c><span id=s>x</span></td></tr></table></div>"
       u"<p id=hidden>h</p></body>");
  BoxesView view;
  host.view = &view;
  auto place = [&](const char16_t* id, RECT border, RECT padding, bool positioned = false) {
    view.boxes[document->FindElementById(id)] = PageView::Box{border, padding, positioned, padding};
  };
  view.boxes[document->Body()] = PageView::Box{{0, 0, 800, 1500}, {0, 0, 800, 1500}, false, {0, 0, 800, 1500}};
  place(u"pos", {100, 50, 300, 250}, {102, 52, 298, 248}, true);
  place(u"t", {102, 52, 200, 100}, {103, 53, 199, 99});
  place(u"c", {105, 55, 150, 80}, {106, 56, 149, 79});
  place(u"s", {110, 60, 120, 70}, {110, 60, 120, 70});
  struct Case {
    const char16_t* id;
    LONG left, top, width, height;
    const char* parent;  // the offsetParent's tag, "" for none
  };
  const Case cases[] = {
      {u"s", 4, 4, 10, 10, "TD"},        // from the cell's edge within its border
      {u"c", 2, 2, 45, 25, "TABLE"},
      {u"t", 0, 0, 98, 48, "DIV"},       // from the positioned element
      {u"pos", 100, 50, 200, 200, "BODY"},  // from the page's corner
      {u"hidden", 0, 0, 0, 0, ""},       // not shown
  };
  for (const Case& c : cases) {
    ComPtr<IDispatch> element = ById(c.id);
    EXPECT_EQ(Get(element.get(), u"offsetLeft").lVal, c.left) << Narrow(c.id);
    EXPECT_EQ(Get(element.get(), u"offsetTop").lVal, c.top) << Narrow(c.id);
    EXPECT_EQ(Get(element.get(), u"offsetWidth").lVal, c.width) << Narrow(c.id);
    EXPECT_EQ(Get(element.get(), u"offsetHeight").lVal, c.height) << Narrow(c.id);
    Variant parent = Get(element.get(), u"offsetParent");
    EXPECT_EQ(parent.pdispVal ? Text(parent.pdispVal, u"tagName") : "", c.parent) << Narrow(c.id);
  }
  ComPtr<IDispatch> positioned = ById(u"pos");
  EXPECT_EQ(Get(positioned.get(), u"clientWidth").lVal, 196);
  EXPECT_EQ(Get(positioned.get(), u"clientLeft").lVal, 2);
  // The body is the window: its area, the page's size, its scrolling.
  ComPtr<IDispatch> body(document->Body()->Html());
  EXPECT_EQ(Get(body.get(), u"offsetParent").pdispVal, nullptr);
  EXPECT_EQ(Get(body.get(), u"clientWidth").lVal, 800);
  EXPECT_EQ(Get(body.get(), u"clientHeight").lVal, 600);
  EXPECT_EQ(Get(body.get(), u"scrollHeight").lVal, 1500);
  ASSERT_EQ(Put(body.get(), u"scrollTop", Variant(300)), S_OK);
  ASSERT_EQ(Put(positioned.get(), u"scrollTop", Variant(9)), S_OK);  // only the page scrolls
  EXPECT_EQ(view.scroll.y, 300);
  EXPECT_EQ(Get(body.get(), u"scrollTop").lVal, 300);
  EXPECT_EQ(Get(positioned.get(), u"scrollTop").lVal, 0);
  host.view = nullptr;
}

}  // namespace
}  // namespace folio::html::testing
