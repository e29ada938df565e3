#include <gtest/gtest.h>

#include <string>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "core/wtext.h"

struct ITestObject : IDispatch {
  FOLIO_IID("5D7C1E20-3B44-4C1A-9E0B-2F6A8C913A01");
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_ReadOnly(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ReadOnly(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Protocol(SHORT* value) = 0;
  virtual HRESULT put_Protocol(SHORT value) = 0;
  virtual HRESULT get_NameValue(LONG row, BSTR col, VARIANT* value) = 0;
  virtual HRESULT put_NameValue(LONG row, BSTR col, VARIANT value) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Do(BSTR name, VARIANT param, VARIANT* result) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT Twice(LONG* value) = 0;
  virtual HRESULT get_Self(IDispatch** self) = 0;
  virtual HRESULT Fail() = 0;
};

namespace {

using folio::com::ComPtr;
using folio::com::DispArgs;
using folio::com::DispatchTable;
using folio::core::Bstr;
using folio::core::BstrView;
using folio::core::Variant;

const DispatchTable& TestTable() {
  using namespace folio::com;
  static const DispatchTable table(ITestObject::iid, u"ITestObject",
                                   {
                                       Prop(u"Name", 0x80010000, &ITestObject::get_Name, &ITestObject::put_Name),
                                       Prop(u"ReadOnly", 4, &ITestObject::get_ReadOnly, &ITestObject::put_ReadOnly)
                                           .Type(VT_BOOL),
                                       Prop(u"Protocol", 204, &ITestObject::get_Protocol, &ITestObject::put_Protocol)
                                           .Type(VT_I2),
                                       Prop(u"NameValue", 74, &ITestObject::get_NameValue,
                                            &ITestObject::put_NameValue, {u"row", u"col"}),
                                       Method(u"Reset", 200, &ITestObject::Reset),
                                       Method(u"Do", 262, &ITestObject::Do, {u"name", Optional(u"param")}),
                                       Method(u"Add", 5, &ITestObject::Add, {u"a", Default(u"b", Variant(10))}),
                                       Method(u"Twice", 6, &ITestObject::Twice, {Param(u"value")}),
                                       PropGet(u"Self", 7, &ITestObject::get_Self),
                                       Method(u"Fail", 8, &ITestObject::Fail),
                                   });
  return table;
}

const CLSID kTestClass = folio::core::MakeGuid("5D7C1E20-3B44-4C1A-9E0B-2F6A8C913AFF");

class TestObject final : public folio::com::Object<folio::com::DispatchImpl<ITestObject, TestTable>,
                                                   folio::com::SupportErrorInfoImpl<ITestObject>> {
 public:
  HRESULT get_Name(BSTR* value) override {
    *value = m_name.Copy();
    return S_OK;
  }
  HRESULT put_Name(BSTR value) override {
    m_name = Bstr(value);
    return S_OK;
  }
  HRESULT get_ReadOnly(VARIANT_BOOL* value) override {
    *value = m_readOnly;
    return S_OK;
  }
  HRESULT put_ReadOnly(VARIANT_BOOL value) override {
    m_readOnly = value;
    return S_OK;
  }
  HRESULT get_Protocol(SHORT* value) override {
    *value = m_protocol;
    return S_OK;
  }
  HRESULT put_Protocol(SHORT value) override {
    m_protocol = value;
    return S_OK;
  }
  HRESULT get_NameValue(LONG row, BSTR col, VARIANT* value) override {
    if (row != m_row || BstrView(col) != u"COL") return E_INVALIDARG;
    return VariantCopy(value, &m_cell);
  }
  HRESULT put_NameValue(LONG row, BSTR col, VARIANT value) override {
    m_row = row;
    m_col = Bstr(col);
    return VariantCopy(&m_cell, &value);
  }
  HRESULT Reset() override {
    ++m_resets;
    return S_OK;
  }
  HRESULT Do(BSTR name, VARIANT param, VARIANT* result) override {
    m_lastDo = Bstr(name);
    m_lastParam = Variant(param);
    result->vt = VT_I4;
    result->lVal = 99;
    return S_OK;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    *sum = a + b;
    return S_OK;
  }
  HRESULT Twice(LONG* value) override {
    *value *= 2;
    return S_OK;
  }
  HRESULT get_Self(IDispatch** self) override {
    *self = this;
    AddRef();
    return S_OK;
  }
  HRESULT Fail() override { return folio::com::ReportError(kTestClass, ITestObject::iid, u"it broke", E_FAIL); }

  Bstr m_name, m_col, m_lastDo;
  VARIANT_BOOL m_readOnly = VARIANT_FALSE;
  SHORT m_protocol = 0;
  LONG m_row = 0;
  Variant m_cell, m_lastParam;
  int m_resets = 0;
};

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : object(folio::com::Make<TestObject>()) { disp = object.As<IDispatch>(); }

  DISPID Id(std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(folio::com::GetDispId(disp.get(), name, &id), S_OK) << folio::core::Utf16ToUtf8(name);
    return id;
  }
  HRESULT Put(DISPID id, Variant value, UINT* argErr = nullptr) {
    DispArgs args{std::move(value)};
    args.AsPut();
    return disp->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, args.get(), nullptr, nullptr, argErr);
  }
  HRESULT Get(DISPID id, Variant* out) { return folio::com::GetProperty(disp.get(), id, out); }

  ComPtr<TestObject> object;
  ComPtr<IDispatch> disp;
};

TEST_F(DispatchTest, FindsMembersAndParametersIgnoringAsciiCase) {
  EXPECT_EQ(Id(u"namevalue"), 74);
  EXPECT_EQ(Id(u"NAMEVALUE"), 74);
  EXPECT_EQ(Id(u"rEsEt"), 200);

  std::u16string member = u"NameValue", col = u"COL", row = u"Row", bad = u"nope";
  LPOLESTR names[] = {member.data(), col.data(), row.data(), bad.data()};
  DISPID ids[4];
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 4, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 74);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  EXPECT_EQ(ids[3], DISPID_UNKNOWN);

  LPOLESTR unknown[] = {bad.data()};
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

// Values put through IDispatch arrive in the types the methods take, and come
// back in the declared types.
TEST_F(DispatchTest, ConvertsArgumentsToTheDeclaredTypes) {
  struct Case {
    const char16_t* member;
    Variant in;
    VARTYPE outType;
    Variant expected;
  };
  const Case cases[] = {
      {u"Name", Variant(42), VT_BSTR, Variant(u"42")},
      {u"Name", Variant(2.5), VT_BSTR, Variant(u"2.5")},
      {u"ReadOnly", Variant(u"true"), VT_BOOL, Variant(true)},
      {u"ReadOnly", Variant(1), VT_BOOL, Variant(true)},
      {u"ReadOnly", Variant(0), VT_BOOL, Variant(false)},
      {u"Protocol", Variant(u"7"), VT_I2, Variant(7)},
      {u"Protocol", Variant(true), VT_I2, Variant(-1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.member));
    ASSERT_EQ(Put(Id(c.member), c.in), S_OK);
    Variant out;
    ASSERT_EQ(Get(Id(c.member), &out), S_OK);
    EXPECT_EQ(out.vt, c.outType);
    Variant expected = c.expected;
    ASSERT_EQ(expected.ChangeType(c.outType), S_OK);
    EXPECT_EQ(VariantToText(out), VariantToText(expected));
  }
  // VARIANT_BOOL keeps -1 for TRUE: a script's 1 is TRUE, not 1.
  EXPECT_EQ(object->m_readOnly, VARIANT_FALSE);
  ASSERT_EQ(Put(Id(u"ReadOnly"), Variant(1)), S_OK);
  EXPECT_EQ(object->m_readOnly, VARIANT_TRUE);
}

TEST_F(DispatchTest, RefusesValuesThatDoNotConvertAndSaysWhichArgument) {
  UINT argErr = 99;
  EXPECT_EQ(Put(Id(u"Protocol"), Variant(70000), &argErr), DISP_E_OVERFLOW);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Put(Id(u"Protocol"), Variant(u"seven"), &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object->m_protocol, 0);

  DispArgs args{Variant(u"x"), Variant(u"COL")};  // row is not a number
  Variant out;
  argErr = 99;
  EXPECT_EQ(disp->Invoke(74, IID_NULL, 0, DISPATCH_PROPERTYGET, args.get(), &out, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);  // rgvarg index: arguments are stored last first
}

TEST_F(DispatchTest, PutsAndGetsAParameterisedProperty) {
  // NameValue(3, "COL") = 2.5
  DispArgs put{Variant(3), Variant(u"COL"), Variant(2.5)};
  put.AsPut();
  ASSERT_EQ(disp->Invoke(74, IID_NULL, 0, DISPATCH_PROPERTYPUT, put.get(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(object->m_row, 3);
  EXPECT_EQ(object->m_col.view(), u"COL");
  EXPECT_EQ(object->m_cell.vt, VT_R8);

  DispArgs index{Variant(u"3"), Variant(u"COL")};
  Variant out;
  ASSERT_EQ(disp->Invoke(74, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, index.get(), &out, nullptr,
                         nullptr),
            S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 2.5);
}

TEST_F(DispatchTest, PropertyPutNeedsItsNamedValue) {
  DispArgs args{Variant(u"x")};  // not marked as the put value
  EXPECT_EQ(disp->Invoke(Id(u"Name"), IID_NULL, 0, DISPATCH_PROPERTYPUT, args.get(), nullptr, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
}

TEST_F(DispatchTest, OptionalAndDefaultArguments) {
  Variant result;
  DispArgs one{Variant(u"open")};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 262, one, &result), S_OK);
  EXPECT_EQ(object->m_lastDo.view(), u"open");
  EXPECT_EQ(object->m_lastParam.vt, VT_ERROR);
  EXPECT_EQ(object->m_lastParam.scode, DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 99);

  DispArgs two{Variant(u"open"), Variant(5)};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 262, two, &result), S_OK);
  EXPECT_EQ(object->m_lastParam.vt, VT_I4);

  DispArgs add{Variant(1)};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 5, add, &result), S_OK);
  EXPECT_EQ(result.lVal, 11);
  DispArgs addBoth{Variant(1), Variant(u"2")};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 5, addBoth, &result), S_OK);
  EXPECT_EQ(result.lVal, 3);
  // An argument marked "not given" takes the default too.
  DispArgs skipped{Variant(1), Variant::Missing()};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 5, skipped, &result), S_OK);
  EXPECT_EQ(result.lVal, 11);
}

TEST_F(DispatchTest, NamedArgumentsArePlacedByParameterPosition) {
  // Add(b:=4, a:=1)
  Variant args[2];
  args[0] = Variant(4);
  args[1] = Variant(1);
  DISPID named[2] = {1, 0};
  DISPPARAMS params{args, named, 2, 2};
  Variant result;
  ASSERT_EQ(disp->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 5);
}

TEST_F(DispatchTest, CountsAndKindsOfCallsAreChecked) {
  Variant result;
  DispArgs none;
  EXPECT_EQ(folio::com::InvokeMethod(disp.get(), 5, none, &result), DISP_E_BADPARAMCOUNT);
  DispArgs many{Variant(1), Variant(2), Variant(3)};
  EXPECT_EQ(folio::com::InvokeMethod(disp.get(), 5, many, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(folio::com::InvokeMethod(disp.get(), 12345, none, &result), DISP_E_MEMBERNOTFOUND);
  // A read-only property cannot be put, a method cannot be read as a property.
  EXPECT_EQ(Put(7, Variant(1)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Get(200, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(disp->Invoke(200, IID_IDispatch, 0, DISPATCH_METHOD, none.get(), nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 200, none), S_OK);
  EXPECT_EQ(object->m_resets, 1);
}

TEST_F(DispatchTest, InOutParametersFollowTheirArgument) {
  LONG direct = 4;
  Variant byRef;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &direct;
  DispArgs a{byRef};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 6, a), S_OK);
  EXPECT_EQ(direct, 8);

  Variant held(u"21");
  Variant viaVariant;
  viaVariant.vt = VT_BYREF | VT_VARIANT;
  viaVariant.pvarVal = &held;
  DispArgs b{viaVariant};
  ASSERT_EQ(folio::com::InvokeMethod(disp.get(), 6, b), S_OK);
  EXPECT_EQ(held.vt, VT_I4);
  EXPECT_EQ(held.lVal, 42);

  DispArgs c{Variant(5)};  // by value: the doubled copy is dropped
  EXPECT_EQ(folio::com::InvokeMethod(disp.get(), 6, c), S_OK);
}

TEST_F(DispatchTest, ReturnsInterfacesWithTheirOwnReference) {
  Variant self;
  ASSERT_EQ(Get(7, &self), S_OK);
  ASSERT_EQ(self.vt, VT_DISPATCH);
  EXPECT_TRUE(folio::com::IsSameObject(self.pdispVal, disp.get()));
}

TEST_F(DispatchTest, FailureFillsExcepInfoFromTheErrorObject) {
  EXCEPINFO info{};
  DispArgs none;
  ASSERT_EQ(disp->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, none.get(), nullptr, &info, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(BstrView(info.bstrDescription), u"it broke");
  EXPECT_EQ(BstrView(info.bstrSource), folio::core::GuidToWString(kTestClass));
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  // Without EXCEPINFO the member's own result comes back.
  EXPECT_EQ(folio::com::InvokeMethod(disp.get(), 8, none), E_FAIL);
  IErrorInfo* leftover = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &leftover), S_OK);
  if (leftover) leftover->Release();
}

TEST_F(DispatchTest, TypeInfoDescribesMembersAndParameters) {
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(disp->GetTypeInfo(0, 0, info.put()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, ITestObject::iid);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  const WORD funcs = attr->cFuncs;
  EXPECT_EQ(funcs, 14);  // six members with get and put, six with one form
  info->ReleaseTypeAttr(attr);

  BSTR names[4] = {};
  UINT count = 0;
  ASSERT_EQ(info->GetNames(74, names, 4, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(BstrView(names[0]), u"NameValue");
  EXPECT_EQ(BstrView(names[1]), u"row");
  EXPECT_EQ(BstrView(names[2]), u"col");
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);

  bool sawPut = false, sawOptional = false;
  for (UINT i = 0; i < funcs; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
    if (desc->memid == 4 && desc->invkind == INVOKE_PROPERTYPUT) {
      sawPut = true;
      ASSERT_EQ(desc->cParams, 1);
      EXPECT_EQ(desc->lprgelemdescParam[0].tdesc.vt, VT_BOOL);
    }
    if (desc->memid == 262) {
      sawOptional = true;
      EXPECT_EQ(desc->cParams, 2);
      EXPECT_EQ(desc->cParamsOpt, 1);
      EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_VARIANT);
      EXPECT_TRUE(desc->lprgelemdescParam[1].paramdesc.wParamFlags & PARAMFLAG_FOPT);
    }
    info->ReleaseFuncDesc(desc);
  }
  EXPECT_TRUE(sawPut);
  EXPECT_TRUE(sawOptional);

  BSTR name = nullptr;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(BstrView(name), u"ITestObject");
  SysFreeString(name);
}

struct IShorty : IDispatch {
  FOLIO_IID("5D7C1E20-3B44-4C1A-9E0B-2F6A8C913A02");
  virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
};

TEST(DispatchTableDeathTest, SixteenBitMembersMustSayWhatTheyAre) {
  EXPECT_DEATH(DispatchTable(IShorty::iid, u"IShorty", {folio::com::PropGet(u"Flag", 1, &IShorty::get_Flag)}),
               "VT_BOOL or VT_I2");
  EXPECT_DEATH(DispatchTable(ITestObject::iid, u"Twice",
                             {folio::com::Method(u"A", 1, &ITestObject::Reset),
                              folio::com::Method(u"a", 2, &ITestObject::Reset)}),
               "declared twice");
  EXPECT_DEATH(DispatchTable(ITestObject::iid, u"Names", {folio::com::Method(u"Add", 5, &ITestObject::Add)}),
               "name every parameter");
}

}  // namespace
