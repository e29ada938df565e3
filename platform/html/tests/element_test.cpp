// Elements, their collections and styles as components and scripts use them.
#include <gtest/gtest.h>

#include "com/connection_point.h"
#include "com/dispatchex.h"
#include "page_fixture.h"

namespace folio::html::testing {
namespace {

using folio::core::Bstr;

class ElementTest : public PageTest {
 protected:
  ComPtr<IHTMLElementCollection> All() {
    ComPtr<IHTMLElementCollection> all;
    EXPECT_EQ(document->Html()->get_all(all.put()), S_OK);
    return all;
  }
  std::u16string IdOf(IDispatch* item) {
    ComPtr<IHTMLElement> element = ComPtr<IDispatch>(item).As<IHTMLElement>();
    Bstr id;
    if (element) element->get_id(&id);
    return std::u16string(id.view());
  }
};

TEST_F(ElementTest, AllListsTheElementsInDocumentOrderByIndexAndById) {
  Load(u"<html><head><title>t</title></head><body><div id=Grid1><span id=s>x</span></div>"
       u"<p id=twice>a</p><p id=TWICE>b</p></body></html>");
  ComPtr<IHTMLElementCollection> all = All();
  LONG length = 0;
  ASSERT_EQ(all->get_length(&length), S_OK);
  std::vector<std::u16string> tags;
  for (LONG i = 0; i < length; ++i) {
    ComPtr<IDispatch> item;
    // Components index with any integer type; unsigned 32 bits included.
    Variant index;
    index.vt = VT_UI4;
    index.ulVal = static_cast<ULONG>(i);
    ASSERT_EQ(all->item(index, Variant(), item.put()), S_OK);
    ComPtr<IHTMLElement> element = item.As<IHTMLElement>();
    ASSERT_TRUE(element);
    Bstr tag;
    element->get_tagName(&tag);
    tags.emplace_back(tag.view());
  }
  EXPECT_EQ(tags, (std::vector<std::u16string>{u"HTML", u"HEAD", u"TITLE", u"BODY", u"DIV", u"SPAN", u"P", u"P"}));

  ComPtr<IDispatch> item;
  ASSERT_EQ(all->item(Variant(100), Variant(), item.put()), S_OK);
  EXPECT_FALSE(item);
  // By id, ASCII case ignored.
  ASSERT_EQ(all->item(Variant(u"grid1"), Variant(), item.put()), S_OK);
  EXPECT_EQ(IdOf(item.get()), u"Grid1");
  ASSERT_EQ(all->item(Variant(u"nothing"), Variant(), item.put()), S_OK);
  EXPECT_FALSE(item);
  // Two elements with the id: their collection, or one of them by position.
  ASSERT_EQ(all->item(Variant(u"twice"), Variant(), item.put()), S_OK);
  ComPtr<IHTMLElementCollection> both = item.As<IHTMLElementCollection>();
  ASSERT_TRUE(both);
  EXPECT_FALSE(item.As<IHTMLElement>());
  both->get_length(&length);
  EXPECT_EQ(length, 2);
  ASSERT_EQ(all->item(Variant(u"twice"), Variant(1), item.put()), S_OK);
  EXPECT_EQ(IdOf(item.get()), u"TWICE");

  // Scripts: all("id"), all.length, all.tags("p").length.
  ComPtr<IDispatch> allDispatch = all.As<IDispatch>();
  Variant byCall;
  ASSERT_EQ(Call(allDispatch.get(), u"item", {Variant(u"S")}, &byCall), S_OK);
  EXPECT_EQ(IdOf(byCall.pdispVal), u"s");
  Variant paragraphs;
  ASSERT_EQ(Call(allDispatch.get(), u"tags", {Variant(u"P")}, &paragraphs), S_OK);
  EXPECT_EQ(Text(paragraphs.pdispVal, u"length"), "2");
}

TEST_F(ElementTest, AllIsLiveAndKnowsOnlyWhatIsInThePage) {
  Load(u"<body><div id=box><b id=inner>x</b></div></body>");
  ComPtr<IHTMLElementCollection> all = All();
  LONG before = 0, after = 0;
  all->get_length(&before);
  ComPtr<IHTMLElement> box = ComPtr<IDispatch>(ById(u"box")).As<IHTMLElement>();
  ASSERT_EQ(box->put_innerText(Bstr(u"plain").get()), S_OK);
  all->get_length(&after);
  EXPECT_EQ(after, before - 1);
  EXPECT_EQ(document->FindElementById(u"inner"), nullptr);
  Bstr text;
  box->get_innerText(&text);
  EXPECT_EQ(text.view(), u"plain");
}

// Line feeds set through innerText are line breaks, read back as CR LF.
TEST_F(ElementTest, InnerTextLineFeedsAreLineBreaks) {
  Load(u"<body><div id=box></div><p id=p>a <br>  b<br><br>c</p></body>");
  EXPECT_EQ(Text(ById(u"p").get(), u"innerText"), "a\r\nb\r\n\r\nc");
  ComPtr<IHTMLElement> box = ComPtr<IDispatch>(ById(u"box")).As<IHTMLElement>();
  struct Case {
    const char16_t* set;
    const char* read;
    size_t breaks;
  };
  for (const Case& c : {Case{u"a\nb", "a\r\nb", 1}, Case{u"a\r\nb", "a\r\nb", 1}, Case{u"a\rb", "a\r\nb", 1},
                        Case{u"a\n\nb", "a\r\n\r\nb", 2}, Case{u"\na\r\n", "\r\na\r\n", 2},
                        Case{u"a  b", "a b", 0}, Case{u"", "", 0}}) {
    ASSERT_EQ(box->put_innerText(Bstr(c.set).get()), S_OK);
    size_t breaks = 0;
    for (const Element::Child& child : document->FindElementById(u"box")->Children())
      breaks += child.element && child.element->Tag() == u"br";
    EXPECT_EQ(breaks, c.breaks) << c.read;
    EXPECT_EQ(Text(ById(u"box").get(), u"innerText"), c.read);
  }
}

// A text area's value and a title are their text: a line feed set through
// innerText stays a line feed there, no BR.
TEST_F(ElementTest, InnerTextLineFeedsStayTextWhereTheTextIsTheValue) {
  Load(u"<head><title id=t>x</title></head><body><textarea id=ta></textarea></body>");
  for (const char16_t* id : {u"ta", u"t"}) {
    SCOPED_TRACE(id[1] ? "textarea" : "title");
    ComPtr<IHTMLElement> element = ComPtr<IDispatch>(ById(id)).As<IHTMLElement>();
    ASSERT_EQ(element->put_innerText(Bstr(u"one\ntwo").get()), S_OK);
    const Element* kept = document->FindElementById(id);
    ASSERT_EQ(kept->Children().size(), 1u);
    EXPECT_EQ(kept->Children()[0].text, u"one\ntwo");
  }
  EXPECT_EQ(Text(ById(u"ta").get(), u"value"), "one\ntwo");
}

TEST_F(ElementTest, AttributesTextAndParent) {
  Load(u"<body><div id=d class=\"a b\" data-x=\"1\">  Hello\n  <b>big</b>   world </div></body>");
  ComPtr<IDispatch> div = ById(u"d");
  ComPtr<IHTMLElement> element = div.As<IHTMLElement>();
  EXPECT_EQ(Text(div.get(), u"className"), "a b");
  EXPECT_EQ(Text(div.get(), u"innerText"), "Hello big world");
  EXPECT_EQ(Text(div.get(), u"tagName"), "DIV");

  Variant value;
  ASSERT_EQ(element->getAttribute(Bstr(u"DATA-X").get(), 0, &value), S_OK);
  EXPECT_EQ(folio::core::VariantToText(value), u"1");
  value.Clear();
  ASSERT_EQ(element->getAttribute(Bstr(u"missing").get(), 0, &value), S_OK);
  EXPECT_EQ(value.vt, VT_NULL);
  ASSERT_EQ(element->setAttribute(Bstr(u"title").get(), Variant(12), 0), S_OK);
  EXPECT_EQ(document->FindElementById(u"d")->GetAttribute(u"title"), u"12");
  VARIANT_BOOL removed = VARIANT_FALSE;
  ASSERT_EQ(element->removeAttribute(Bstr(u"Title").get(), 0, &removed), S_OK);
  EXPECT_EQ(removed, VARIANT_TRUE);
  ASSERT_EQ(element->put_id(Bstr(u"renamed").get()), S_OK);
  EXPECT_TRUE(document->FindElementById(u"RENAMED"));

  ComPtr<IHTMLElement> parent;
  ASSERT_EQ(element->get_parentElement(parent.put()), S_OK);
  Bstr tag;
  parent->get_tagName(&tag);
  EXPECT_EQ(tag.view(), u"BODY");
  ComPtr<IDispatch> owner;
  ASSERT_EQ(element->get_document(owner.put()), S_OK);
  EXPECT_TRUE(folio::com::IsSameObject(owner.get(), document->Html()));
}

TEST_F(ElementTest, StyleReadsTheAttributeAndTakesChanges) {
  Load(u"<body><div id=tab1 style=\"DISPLAY: none; width:120px;color : red\">x</div></body>");
  ComPtr<IHTMLElement> element = ComPtr<IDispatch>(ById(u"tab1")).As<IHTMLElement>();
  ComPtr<IHTMLStyle> style;
  ASSERT_EQ(element->get_style(style.put()), S_OK);
  Bstr display;
  style->get_display(&display);
  EXPECT_EQ(display.view(), u"none");
  Variant width;
  style->get_width(&width);
  EXPECT_EQ(folio::core::VariantToText(width), u"120px");

  // What the tab control does to show a page: display, visibility.
  ASSERT_EQ(style->put_display(Bstr(u"").get()), S_OK);
  ASSERT_EQ(style->put_visibility(Bstr(u"hidden").get()), S_OK);
  // A number is a length in pixels; texts keep their unit.
  ASSERT_EQ(style->put_height(Variant(30)), S_OK);
  ASSERT_EQ(style->put_fontSize(Variant(u"9pt")), S_OK);
  Bstr css;
  style->get_cssText(&css);
  EXPECT_EQ(css.view(), u"width: 120px; color: red; visibility: hidden; height: 30px; font-size: 9pt;");
  Variant attribute;
  element->getAttribute(Bstr(u"style").get(), 0, &attribute);
  EXPECT_EQ(folio::core::VariantToText(attribute), css.view());

  // Scripts: element.style.visibility.
  Variant byName = Get(ById(u"tab1").get(), u"style");
  EXPECT_EQ(Text(byName.pdispVal, u"visibility"), "hidden");
  ASSERT_EQ(element->setAttribute(Bstr(u"style").get(), Variant(u"left: 5px"), 0), S_OK);
  EXPECT_EQ(Text(byName.pdispVal, u"left"), "5px");
}

TEST_F(ElementTest, StyleMembersByTheirScriptNamesWriteTheDeclarations) {
  Load(u"<body><div id=box style=\"left: 4px; width: 50%\">x</div></body>");
  Variant style = Get(ById(u"box").get(), u"style");
  ASSERT_EQ(style.vt, VT_DISPATCH);
  struct Case {
    const char16_t* member;
    Variant value;
    const char* reads;  // as the script reads it back
  };
  const Case cases[] = {
      {u"color", Variant(u"red"), "red"},
      {u"backgroundColor", Variant(u" #00ff00 "), "#00ff00"},
      {u"cursor", Variant(u"hand"), "hand"},
      {u"fontWeight", Variant(u"bold"), "bold"},
      {u"marginTop", Variant(12), "12px"},      // a number is pixels
      {u"paddingLeft", Variant(u"1em"), "1em"},  // a text keeps its unit
      {u"zIndex", Variant(u"3"), "3"},
      {u"styleFloat", Variant(u"left"), "left"},
      {u"pixelTop", Variant(7), "7"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Put(style.pdispVal, c.member, c.value), S_OK) << Narrow(c.member);
    EXPECT_EQ(Text(style.pdispVal, c.member), c.reads) << Narrow(c.member);
  }
  // zIndex and the pixel lengths read as numbers; a length not in pixels
  // is 0 pixels.
  EXPECT_EQ(Get(style.pdispVal, u"zIndex").vt, VT_I4);
  EXPECT_EQ(Get(style.pdispVal, u"pixelLeft").lVal, 4);
  EXPECT_EQ(Get(style.pdispVal, u"pixelWidth").lVal, 0);
  EXPECT_EQ(Text(style.pdispVal, u"cssText"),
            "left: 4px; width: 50%; color: red; background-color: #00ff00; cursor: hand; font-weight: bold; "
            "margin-top: 12px; padding-left: 1em; z-index: 3; float: left; top: 7px;");
  // Emptied, a declaration goes.
  ASSERT_EQ(Put(style.pdispVal, u"color", Variant(u"")), S_OK);
  EXPECT_EQ(Text(style.pdispVal, u"cssText").find("color: red"), std::string::npos);
  // JavaScript asks by the name's case: fontweight is none of them.
  ComPtr<IDispatchEx> named;
  ASSERT_EQ(style.pdispVal->QueryInterface(IDispatchEx::iid, named.put_void()), S_OK);
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(named->GetDispID(Bstr(u"fontweight").get(), fdexNameCaseSensitive, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(named->GetDispID(Bstr(u"fontWeight").get(), fdexNameCaseSensitive, &id), S_OK);
}

class NotifySink final : public folio::com::Object<IPropertyNotifySink> {
 public:
  HRESULT OnChanged(DISPID id) override {
    changes.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }
  std::vector<DISPID> changes;
};

TEST_F(ElementTest, FormFieldsKeepValueCheckedAndDisabledAndTellWatchers) {
  Load(u"<body><input id=name value=\"Kim\"><input id=r1 type=radio name=g checked><input id=r2 type=radio name=G>"
       u"<input id=c type=checkbox><select id=s><option value=1>One<option selected>Two</select>"
       u"<textarea id=t>line</textarea><input id=off disabled></body>");
  ComPtr<IDispatch> name = ById(u"name");
  EXPECT_EQ(Text(name.get(), u"value"), "Kim");
  EXPECT_EQ(Text(ById(u"c").get(), u"value"), "on");
  EXPECT_EQ(Text(ById(u"t").get(), u"value"), "line");
  EXPECT_EQ(Text(ById(u"s").get(), u"value"), "Two");
  EXPECT_EQ(Text(ById(u"s").get(), u"selectedIndex"), "1");
  EXPECT_EQ(Get(ById(u"off").get(), u"disabled").boolVal, VARIANT_TRUE);
  EXPECT_EQ(Get(name.get(), u"disabled").boolVal, VARIANT_FALSE);

  // A bound control watches the field through its connection point.
  auto sink = folio::com::Make<NotifySink>();
  ComPtr<IConnectionPointContainer> container = name.As<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(sink.get()), &cookie), S_OK);
  ASSERT_EQ(Put(name.get(), u"value", Variant(u"Lee")), S_OK);
  ASSERT_EQ(Put(name.get(), u"disabled", Variant(true)), S_OK);
  DISPID valueId = DISPID_UNKNOWN, disabledId = DISPID_UNKNOWN;
  folio::com::GetDispId(name.get(), u"value", &valueId);
  folio::com::GetDispId(name.get(), u"disabled", &disabledId);
  EXPECT_EQ(sink->changes, (std::vector<DISPID>{valueId, disabledId}));
  EXPECT_EQ(Text(name.get(), u"value"), "Lee");
  EXPECT_EQ(Get(name.get(), u"disabled").boolVal, VARIANT_TRUE);
  point->Unadvise(cookie);

  // One radio button of a group (names compared without case) is on.
  ASSERT_EQ(Put(ById(u"r2").get(), u"checked", Variant(true)), S_OK);
  EXPECT_EQ(Get(ById(u"r1").get(), u"checked").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Get(ById(u"r2").get(), u"checked").boolVal, VARIANT_TRUE);
  // A select takes the value of an option, or none.
  ASSERT_EQ(Put(ById(u"s").get(), u"value", Variant(u"1")), S_OK);
  EXPECT_EQ(Text(ById(u"s").get(), u"selectedIndex"), "0");
  ASSERT_EQ(Put(ById(u"s").get(), u"value", Variant(u"9")), S_OK);
  EXPECT_EQ(Text(ById(u"s").get(), u"selectedIndex"), "-1");
  EXPECT_EQ(Text(ById(u"s").get(), u"value"), "");

  // focus() gives the field the page's focus.
  ASSERT_EQ(Call(name.get(), u"focus", {}), S_OK);
  EXPECT_EQ(document->ActiveElement(), document->FindElementById(u"name"));
  ASSERT_EQ(Call(name.get(), u"blur", {}), S_OK);
  EXPECT_EQ(document->ActiveElement(), document->Body());
}

TEST_F(ElementTest, DivAndScriptElementsAnswerTheirInterfaces) {
  Load(u"<body><div id=page align=left>x</div><span id=sp>y</span>"
       u"<script id=sc for=folio event=onload language=javascript>f();</script></body>");
  ComPtr<IDispatch> div = ById(u"page");
  ComPtr<IHTMLDivElement> asDiv = div.As<IHTMLDivElement>();
  ASSERT_TRUE(asDiv);
  Bstr align;
  asDiv->get_align(&align);
  EXPECT_EQ(align.view(), u"left");
  EXPECT_FALSE(ById(u"sp").As<IHTMLDivElement>());

  ComPtr<IDispatch> script = ById(u"sc");
  ASSERT_TRUE(script.As<IHTMLScriptElement>());
  EXPECT_EQ(Text(script.get(), u"htmlFor"), "folio");
  EXPECT_EQ(Text(script.get(), u"event"), "onload");
  EXPECT_EQ(Text(script.get(), u"text"), "f();");
  // One identity, whichever interface it was reached through.
  EXPECT_TRUE(folio::com::IsSameObject(div.get(), asDiv.get()));
}

// A text child is a node of its own to scripts: one object however often
// it is reached, a text apart from text written after it, and its text its
// own once taken out. A child a script holds outlives its parent as no
// one's child.
TEST_F(ElementTest, TextsAreNodesAndChildrenOutliveTheirParents) {
  Load(u"<body><div id=d>one<b>two</b></div></body>");
  ComPtr<IDispatch> div = ById(u"d");
  Variant first = Get(div.get(), u"firstChild");
  ASSERT_EQ(first.vt, VT_DISPATCH);
  EXPECT_EQ(Get(div.get(), u"firstChild").pdispVal, first.pdispVal);
  EXPECT_EQ(Text(first.pdispVal, u"nodeType") + Text(first.pdispVal, u"nodeName") + Text(first.pdispVal, u"nodeValue"),
            "3#textone");
  Element* element = document->FindElementById(u"d");
  element->InsertTextAt(1, u"+");
  EXPECT_EQ(element->Children().size(), 3u);
  ASSERT_EQ(Put(first.pdispVal, u"nodeValue", Variant(u"uno")), S_OK);
  EXPECT_EQ(Text(div.get(), u"innerHTML"), "uno+<b>two</b>");
  ASSERT_EQ(Call(div.get(), u"removeChild", {Variant(first.pdispVal)}), S_OK);
  EXPECT_EQ(Text(div.get(), u"innerHTML"), "+<b>two</b>");
  EXPECT_EQ(Text(first.pdispVal, u"data"), "uno");
  EXPECT_EQ(Get(first.pdispVal, u"parentNode").pdispVal, nullptr);
  ASSERT_EQ(Call(div.get(), u"appendChild", {Variant(first.pdispVal)}), S_OK);
  EXPECT_EQ(Text(div.get(), u"innerHTML"), "+<b>two</b>uno");

  ComPtr<Element> child = document->CreateElement(u"span", {});
  {
    ComPtr<Element> parent = document->CreateElement(u"p", {});
    parent->AppendChild(child.get());
    parent->AppendChild(element);
  }
  EXPECT_EQ(child->Parent(), nullptr);
  ComPtr<IDispatch> held;
  child->QueryInterface(IID_IDispatch, held.put_void());
  EXPECT_EQ(Get(held.get(), u"parentElement").pdispVal, nullptr);
}

}  // namespace
}  // namespace folio::html::testing
