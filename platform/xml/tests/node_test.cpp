#include "com/object.h"
#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

class NodeTest : public XmlTest {
 protected:
  void SetUp() override {
    XmlTest::SetUp();
    ASSERT_TRUE(LoadXml(u"<list><a id='1' kind='x'>one</a><!--note--><b>two<![CDATA[<raw>]]></b><?pi data?></list>"));
  }
  std::u16string ChildNames(IXMLDOMNode* parent) {
    ComPtr<IXMLDOMNodeList> children;
    parent->get_childNodes(&children);
    std::u16string names;
    for (ComPtr<IXMLDOMNode> child; children->nextNode(&child) == S_OK;) names += NameOf(child) + u" ";
    return names;
  }
};

TEST_F(NodeTest, NavigatesChildrenSiblingsAndParents) {
  auto root = Root();
  EXPECT_EQ(u"a #comment b pi ", ChildNames(root.get()));
  ComPtr<IXMLDOMNode> first, last, next, previous, parent;
  root->get_firstChild(&first);
  root->get_lastChild(&last);
  first->get_nextSibling(&next);
  last->get_previousSibling(&previous);
  EXPECT_EQ(u"a", NameOf(first));
  EXPECT_EQ(u"pi", NameOf(last));
  EXPECT_EQ(u"#comment", NameOf(next));
  EXPECT_EQ(u"b", NameOf(previous));
  first->get_parentNode(&parent);
  EXPECT_TRUE(folio::com::IsSameObject(parent.get(), root.get()));
  root->get_parentNode(&parent);
  EXPECT_TRUE(folio::com::IsSameObject(parent.get(), doc.get()));
  EXPECT_EQ(S_FALSE, doc->get_parentNode(&parent));
  EXPECT_FALSE(parent);
  ComPtr<IXMLDOMDocument> owner;
  first->get_ownerDocument(&owner);
  EXPECT_TRUE(folio::com::IsSameObject(owner.get(), doc.get()));
}

TEST_F(NodeTest, ReportsTypesNamesValuesAndText) {
  struct Case {
    const char16_t* query;
    DOMNodeType type;
    const char16_t* name;
    const char16_t* value;  // null: VT_NULL
    const char16_t* typeString;
  };
  const Case cases[] = {
      {u"/list/a", NODE_ELEMENT, u"a", nullptr, u"element"},
      {u"/list/a/@kind", NODE_ATTRIBUTE, u"kind", u"x", u"attribute"},
      {u"/list/a/text()", NODE_TEXT, u"#text", u"one", u"text"},
      {u"/list/comment()", NODE_COMMENT, u"#comment", u"note", u"comment"},
      {u"/list/b/text()[2]", NODE_CDATA_SECTION, u"#cdata-section", u"<raw>", u"cdatasection"},
      {u"/list/processing-instruction()", NODE_PROCESSING_INSTRUCTION, u"pi", u"data", u"processinginstruction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.query));
    auto node = Select(c.query);
    ASSERT_TRUE(node);
    DOMNodeType type{};
    node->get_nodeType(&type);
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.name, NameOf(node));
    EXPECT_EQ(c.typeString, Get(&IXMLDOMNode::get_nodeTypeString, node));
    Variant value;
    node->get_nodeValue(&value);
    if (c.value) EXPECT_EQ(c.value, folio::core::BstrView(value.bstrVal));
    else EXPECT_EQ(VT_NULL, value.vt);
  }
  EXPECT_EQ(u"two<raw>", TextOf(Select(u"/list/b")));
  EXPECT_EQ(u"onetwo<raw>", TextOf(doc));
}

TEST_F(NodeTest, TheSameNodeAnswersWithTheSameObject) {
  auto a1 = Select(u"/list/a");
  auto a2 = Select(u"//a[@id='1']");
  ComPtr<IXMLDOMNode> a3;
  Root()->get_firstChild(&a3);
  EXPECT_EQ(a1.get(), a2.get());
  EXPECT_EQ(a1.get(), a3.get());
  ComPtr<IXMLDOMElement> root1 = Root(), root2 = Root();
  EXPECT_EQ(root1.get(), root2.get());
  ComPtr<IXMLDOMNamedNodeMap> attributes;
  a1->get_attributes(&attributes);
  ComPtr<IXMLDOMNode> id1, id2;
  attributes->getNamedItem(Bstr(u"id"), &id1);
  attributes->get_item(0, &id2);
  EXPECT_EQ(id1.get(), id2.get());
}

TEST_F(NodeTest, InsertsMovesReplacesAndRemoves) {
  auto root = Root();
  ComPtr<IXMLDOMElement> c;
  doc->createElement(Bstr(u"c"), &c);
  ComPtr<IXMLDOMNode> b = Select(u"/list/b"), a = Select(u"/list/a"), out;
  ASSERT_EQ(S_OK, root->insertBefore(c.get(), Variant(static_cast<IUnknown*>(b.get())), &out));
  EXPECT_EQ(static_cast<IXMLDOMNode*>(c.get()), out.get());
  EXPECT_EQ(u"a #comment c b pi ", ChildNames(root.get()));
  // Appending a node that is in the tree moves it.
  root->appendChild(a.get(), nullptr);
  EXPECT_EQ(u"#comment c b pi a ", ChildNames(root.get()));
  ASSERT_EQ(S_OK, root->replaceChild(a.get(), b.get(), &out));
  EXPECT_EQ(b.get(), out.get());
  EXPECT_EQ(u"#comment c a pi ", ChildNames(root.get()));
  ComPtr<IXMLDOMNode> gone;
  ASSERT_EQ(S_OK, root->removeChild(c.get(), &gone));
  EXPECT_EQ(u"#comment a pi ", ChildNames(root.get()));
  ComPtr<IXMLDOMNode> parent;
  EXPECT_EQ(S_FALSE, gone->get_parentNode(&parent));
  // A removed node can go back.
  root->appendChild(b.get(), nullptr);
  EXPECT_EQ(u"<list><!--note--><a id=\"1\" kind=\"x\">one</a><?pi data?><b>two<![CDATA[<raw>]]></b></list>",
            XmlOf(ComPtr<IXMLDOMNode>(root.get())));
}

TEST_F(NodeTest, RefusesWhatTheTreeCannotHold) {
  auto root = Root();
  ComPtr<IXMLDOMNode> a = Select(u"/list/a"), attr = Select(u"/list/a/@id"), text = Select(u"/list/a/text()");
  EXPECT_EQ(E_INVALIDARG, a->appendChild(root.get(), nullptr));  // under itself
  EXPECT_EQ(E_INVALIDARG, root->appendChild(attr.get(), nullptr));
  EXPECT_TRUE(FAILED(text->appendChild(a.get(), nullptr)));
  ComPtr<IXMLDOMElement> second;
  doc->createElement(Bstr(u"second"), &second);
  EXPECT_TRUE(FAILED(doc->appendChild(second.get(), nullptr)));  // one root only
  ComPtr<IXMLDOMText> loose;
  doc->createTextNode(Bstr(u"x"), &loose);
  EXPECT_TRUE(FAILED(doc->appendChild(loose.get(), nullptr)));
  EXPECT_TRUE(FAILED(root->removeChild(Select(u"/list/b/text()").get(), nullptr)));
  ComPtr<IXMLDOMDocument2> other;
  ASSERT_EQ(S_OK, CreateDocument(std::addressof(other)));
  ASSERT_TRUE(LoadXmlInto(other, u"<x/>"));
  ComPtr<IXMLDOMElement> foreign;
  other->get_documentElement(&foreign);
  EXPECT_EQ(E_INVALIDARG, root->appendChild(foreign.get(), nullptr));
  ComPtr<IXMLDOMElement> bad;
  EXPECT_TRUE(FAILED(doc->createElement(Bstr(u"no spaces"), &bad)));
  EXPECT_EQ(u"a #comment b pi ", ChildNames(root.get()));
}

TEST_F(NodeTest, AttributesAreReadSetAndRemoved) {
  ComPtr<IXMLDOMElement> a = Select(u"/list/a").As<IXMLDOMElement>();
  Variant value;
  EXPECT_EQ(S_OK, a->getAttribute(Bstr(u"kind"), &value));
  EXPECT_EQ(u"x", folio::core::BstrView(value.bstrVal));
  Variant missing;
  EXPECT_EQ(S_FALSE, a->getAttribute(Bstr(u"missing"), &missing));
  EXPECT_EQ(VT_NULL, missing.vt);
  a->setAttribute(Bstr(u"kind"), Variant(u"a&\"b<"));
  a->setAttribute(Bstr(u"size"), Variant(12));
  EXPECT_EQ(u"<a id=\"1\" kind=\"a&amp;&quot;b&lt;\" size=\"12\">one</a>", XmlOf(ComPtr<IXMLDOMNode>(a.get())));
  // An attribute made by the document, set through the attribute map.
  ComPtr<IXMLDOMAttribute> width;
  doc->createAttribute(Bstr(u"id"), &width);
  width->put_nodeValue(Variant(u"7"));
  ComPtr<IXMLDOMNamedNodeMap> map;
  a->get_attributes(&map);
  ComPtr<IXMLDOMNode> kept = Select(u"/list/a/@id");
  ASSERT_EQ(S_OK, map->setNamedItem(width.get(), nullptr));
  EXPECT_EQ(u"<a id=\"7\" kind=\"a&amp;&quot;b&lt;\" size=\"12\">one</a>", XmlOf(ComPtr<IXMLDOMNode>(a.get())));
  // The replaced attribute lives on, outside the element.
  Variant old;
  kept->get_nodeValue(&old);
  EXPECT_EQ(u"1", folio::core::BstrView(old.bstrVal));
  EXPECT_EQ(S_OK, a->removeAttribute(Bstr(u"kind")));
  LONG length = 0;
  map->get_length(&length);
  EXPECT_EQ(2, length);
  ComPtr<IXMLDOMNode> removed;
  EXPECT_EQ(S_OK, map->removeNamedItem(Bstr(u"size"), &removed));
  EXPECT_EQ(u"size=\"12\"", XmlOf(removed));
  EXPECT_EQ(u"<a id=\"7\">one</a>", XmlOf(ComPtr<IXMLDOMNode>(a.get())));
}

TEST_F(NodeTest, NodesRemovedOrReplacedStayUsableWhileHeld) {
  ComPtr<IXMLDOMNode> b = Select(u"/list/b"), cdata = Select(u"/list/b/text()[2]");
  ComPtr<IXMLDOMNodeList> all;
  doc->getElementsByTagName(Bstr(u"*"), &all);
  LONG before = 0, after = 0;
  all->get_length(&before);
  Root()->removeChild(b.get(), nullptr);
  b = nullptr;  // the piece is held through its CDATA section only
  all->get_length(&after);
  EXPECT_EQ(before - 1, after);
  ComPtr<IXMLDOMNode> parent;
  cdata->get_parentNode(&parent);
  EXPECT_EQ(u"<b>two<![CDATA[<raw>]]></b>", XmlOf(parent));
  // Replacing the text of an element lets its old children go unless held.
  ComPtr<IXMLDOMNode> oldText = Select(u"/list/a/text()");
  Select(u"/list/a")->put_text(Bstr(u"new"));
  EXPECT_EQ(u"one", XmlOf(oldText));
  EXPECT_EQ(u"new", TextOf(Select(u"/list/a")));
  // A new load leaves the old nodes valid, outside the document.
  ComPtr<IXMLDOMNode> oldRoot(Root().get());
  ASSERT_TRUE(LoadXml(u"<other/>"));
  EXPECT_EQ(S_FALSE, oldRoot->get_parentNode(&parent));
  EXPECT_EQ(u"a #comment pi ", ChildNames(oldRoot.get()));
  EXPECT_EQ(u"other", NameOf(ComPtr<IXMLDOMNode>(Root().get())));
}

TEST_F(NodeTest, LiveListsFollowChanges) {
  ComPtr<IXMLDOMNodeList> children;
  Root()->get_childNodes(&children);
  LONG length = 0;
  children->get_length(&length);
  EXPECT_EQ(4, length);
  ComPtr<IXMLDOMElement> added;
  doc->createElement(Bstr(u"z"), &added);
  Root()->appendChild(added.get(), nullptr);
  children->get_length(&length);
  EXPECT_EQ(5, length);
  ComPtr<IXMLDOMNode> item;
  children->get_item(4, &item);
  EXPECT_EQ(static_cast<IXMLDOMNode*>(added.get()), item.get());
  EXPECT_EQ(S_FALSE, children->get_item(5, &item));
  EXPECT_FALSE(item);
  // The document's own list follows a new load.
  ComPtr<IXMLDOMNodeList> top;
  doc->get_childNodes(&top);
  ASSERT_TRUE(LoadXml(u"<!--c--><r/>"));
  top->get_length(&length);
  EXPECT_EQ(2, length);
}

TEST_F(NodeTest, ClonesShallowAndDeep) {
  ComPtr<IXMLDOMNode> a = Select(u"/list/a"), shallow, deep, attr;
  a->cloneNode(VARIANT_FALSE, &shallow);
  a->cloneNode(VARIANT_TRUE, &deep);
  EXPECT_EQ(u"<a id=\"1\" kind=\"x\"/>", XmlOf(shallow));
  EXPECT_EQ(u"<a id=\"1\" kind=\"x\">one</a>", XmlOf(deep));
  EXPECT_NE(a.get(), deep.get());
  Root()->appendChild(deep.get(), nullptr);
  EXPECT_EQ(u"one", TextOf(Select(u"/list/a[2]")));
  ComPtr<IXMLDOMNode> copy;
  doc->cloneNode(VARIANT_TRUE, &copy);
  ASSERT_TRUE(copy.As<IXMLDOMDocument>());
  EXPECT_EQ(XmlOf(doc), XmlOf(copy));
  Select(u"/list/a/@id")->cloneNode(VARIANT_TRUE, &attr);
  EXPECT_EQ(u"id=\"1\"", XmlOf(attr));
}

TEST_F(NodeTest, NamesWithPrefixesSplitIntoParts) {
  ASSERT_TRUE(LoadXml(u"<p:root xmlns:p='urn:p' p:at='v'><plain/></p:root>"));
  ComPtr<IXMLDOMNode> root(Root().get()), attr = Select(u"/*/@*");
  EXPECT_EQ(u"p:root", NameOf(root));
  EXPECT_EQ(u"root", Get(&IXMLDOMNode::get_baseName, root));
  EXPECT_EQ(u"p", Get(&IXMLDOMNode::get_prefix, root));
  EXPECT_EQ(u"urn:p", Get(&IXMLDOMNode::get_namespaceURI, root));
  EXPECT_EQ(u"p:at", NameOf(attr));
  EXPECT_EQ(u"at", Get(&IXMLDOMNode::get_baseName, attr));
}

TEST_F(NodeTest, ObjectsAreAllReleased) {
  // Every object made while walking and editing is gone with the last
  // reference: the library's object count comes back to where it was.
  long before = folio::com::ModuleLockCount();
  {
    ComPtr<IXMLDOMDocument2> scratch;
    ASSERT_EQ(S_OK, CreateDocument(std::addressof(scratch)));
    ASSERT_TRUE(LoadXmlInto(scratch, u"<r><a x='1'>t</a><b/></r>"));
    ComPtr<IXMLDOMNodeList> list;
    scratch->selectNodes(Bstr(u"//node()|//@*"), &list);
    for (ComPtr<IXMLDOMNode> n; list->nextNode(&n) == S_OK;) XmlOf(n);
    ComPtr<IXMLDOMNode> a;
    scratch->selectSingleNode(Bstr(u"/r/a"), &a);
    ComPtr<IXMLDOMElement> root;
    scratch->get_documentElement(&root);
    root->removeChild(a.get(), nullptr);
  }
  EXPECT_EQ(before, folio::com::ModuleLockCount());
}

}  // namespace
}  // namespace folio::xml::testing
