#include "com/dispatch.h"
#include "xml_test_util.h"

namespace folio::xml::testing {
namespace {

using folio::com::DispArgs;

class DispatchTest : public XmlTest {
 protected:
  Variant Call(IDispatch* object, std::u16string_view name, WORD flags,
               std::initializer_list<Variant> values = {}) {
    DispArgs args(values);
    if (flags == DISPATCH_PROPERTYPUT) args.AsPut();
    Variant result;
    EXPECT_TRUE(SUCCEEDED(folio::com::InvokeByName(object, name, flags, args, &result))) << Narrow(name);
    return result;
  }
  Variant PropertyOf(IDispatch* object, std::u16string_view name) {
    return Call(object, name, DISPATCH_PROPERTYGET);
  }
};

TEST_F(DispatchTest, ScriptsReachNodesByName) {
  ASSERT_TRUE(LoadXml(u"<COLUMNS><COLUMN id='c1'><HEADER text='Name'/></COLUMN></COLUMNS>"));
  ComPtr<IDispatch> document = doc.As<IDispatch>();
  ASSERT_TRUE(document);
  // Names are found without regard to case, as scripts write them.
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"GETELEMENTSBYTAGNAME")};
  ASSERT_EQ(S_OK, document->GetIDsOfNames(IID_NULL, names, 1, 0, &id));

  Variant list = Call(document.get(), u"getElementsByTagName", DISPATCH_METHOD, {Variant(u"COLUMN")});
  ASSERT_EQ(VT_DISPATCH, list.vt);
  EXPECT_EQ(1, PropertyOf(list.pdispVal, u"length").lVal);
  // item is the list's value: a call with an index and no name.
  Variant column;
  DispArgs index{Variant(0)};
  ASSERT_EQ(S_OK, folio::com::GetProperty(list.pdispVal, DISPID_VALUE, &column, &index));
  ASSERT_EQ(VT_DISPATCH, column.vt);
  EXPECT_EQ(u"COLUMN", folio::core::BstrView(PropertyOf(column.pdispVal, u"nodeName").bstrVal));
  EXPECT_EQ(NODE_ELEMENT, PropertyOf(column.pdispVal, u"nodeType").lVal);
  Variant id1 = Call(column.pdispVal, u"getAttribute", DISPATCH_METHOD, {Variant(u"id")});
  EXPECT_EQ(u"c1", folio::core::BstrView(id1.bstrVal));

  Call(column.pdispVal, u"setAttribute", DISPATCH_METHOD, {Variant(u"view"), Variant(u"false")});
  Variant attributes = PropertyOf(column.pdispVal, u"attributes");
  Variant view = Call(attributes.pdispVal, u"getNamedItem", DISPATCH_METHOD, {Variant(u"view")});
  EXPECT_EQ(u"false", folio::core::BstrView(PropertyOf(view.pdispVal, u"nodeValue").bstrVal));
  Call(view.pdispVal, u"nodeValue", DISPATCH_PROPERTYPUT, {Variant(u"true")});
  EXPECT_EQ(u"<COLUMNS><COLUMN id=\"c1\" view=\"true\"><HEADER text=\"Name\"/></COLUMN></COLUMNS>\r\n",
            folio::core::BstrView(PropertyOf(document.get(), u"xml").bstrVal));

  // Loading by name answers a boolean; the parse error is reachable too.
  Variant ok = Call(document.get(), u"loadXML", DISPATCH_METHOD, {Variant(u"<broken>")});
  EXPECT_EQ(VT_BOOL, ok.vt);
  EXPECT_EQ(VARIANT_FALSE, ok.boolVal);
  Variant error = PropertyOf(document.get(), u"parseError");
  EXPECT_NE(0, PropertyOf(error.pdispVal, u"errorCode").lVal);
  EXPECT_EQ(1, PropertyOf(error.pdispVal, u"line").lVal);
}

TEST_F(DispatchTest, FailuresReachTheScriptAsExceptions) {
  ComPtr<IDispatch> document = doc.As<IDispatch>();
  ASSERT_TRUE(document);
  DispArgs args{Variant(u"bad name")};
  Variant result;
  EXCEPINFO info{};
  DISPID id = 0;
  ASSERT_EQ(S_OK, folio::com::GetDispId(document.get(), u"createElement", &id));
  EXPECT_EQ(DISP_E_EXCEPTION, folio::com::InvokeMethod(document.get(), id, args, &result, &info));
  EXPECT_NE(0u, SysStringLen(info.bstrDescription));
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  EXPECT_EQ(DISP_E_UNKNOWNNAME, folio::com::GetDispId(document.get(), u"nodeTypedValue", &id));
}

}  // namespace
}  // namespace folio::xml::testing
