// Shared fixture of the XML tests: an apartment for the test's thread and a
// fresh document, with small readers for texts and nodes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/apartment.h"
#include "com/ptr.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "xml/msxml.h"
#include "xml/xml.h"

namespace folio::xml::testing {

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;

inline std::string Narrow(std::u16string_view s) { return folio::core::Utf16ToUtf8(s); }

// Reads a BSTR property of a node, e.g. Get(&IXMLDOMNode::get_xml, node).
template <class I, class O>
std::u16string Get(HRESULT (I::*getter)(BSTR*), const ComPtr<O>& object) {
  Bstr value;
  EXPECT_TRUE(SUCCEEDED((object.get()->*getter)(&value)));
  return std::u16string(value.view());
}

inline std::u16string NameOf(const ComPtr<IXMLDOMNode>& node) { return Get(&IXMLDOMNode::get_nodeName, node); }
inline std::u16string XmlOf(const ComPtr<IXMLDOMNode>& node) { return Get(&IXMLDOMNode::get_xml, node); }
inline std::u16string TextOf(const ComPtr<IXMLDOMNode>& node) { return Get(&IXMLDOMNode::get_text, node); }

class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(S_OK, CreateDocument(std::addressof(doc)));
  }
  void TearDown() override {
    doc = nullptr;
    CoUninitialize();
  }

  bool LoadXml(std::u16string_view text) { return LoadXmlInto(doc, text); }
  static bool LoadXmlInto(const ComPtr<IXMLDOMDocument2>& target, std::u16string_view text) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    target->loadXML(Bstr(text), &ok);
    return ok == VARIANT_TRUE;
  }
  ComPtr<IXMLDOMNode> Select(std::u16string_view query, IXMLDOMNode* from = nullptr) {
    ComPtr<IXMLDOMNode> found;
    EXPECT_TRUE(SUCCEEDED((from ? from : doc.get())->selectSingleNode(Bstr(query), &found)));
    return found;
  }
  ComPtr<IXMLDOMElement> Root() {
    ComPtr<IXMLDOMElement> root;
    doc->get_documentElement(&root);
    return root;
  }
  ComPtr<IXMLDOMParseError> ParseError() {
    ComPtr<IXMLDOMParseError> error;
    EXPECT_EQ(S_OK, doc->get_parseError(&error));
    return error;
  }
  LONG ErrorCode() {
    LONG code = 0;
    ParseError()->get_errorCode(&code);
    return code;
  }

  ComPtr<IXMLDOMDocument2> doc;
};

}  // namespace folio::xml::testing
