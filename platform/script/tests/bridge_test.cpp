// COM objects seen by scripts and script values seen by COM.
#include <gtest/gtest.h>

#include "script/native.h"
#include "script_fixture.h"

namespace folio::script::testing {
namespace {

using folio::com::ComPtr;
using folio::com::DispArgs;
using folio::core::BstrView;
using folio::core::Variant;

using BridgeTest = ScriptTest;

TEST_F(BridgeTest, ReadsAndWritesPropertiesInTheirTypes) {
  Run(u"item.Name = 'abc'; item.Count = '12'; item.Amount = 2.5; item.Flag = 1;");
  EXPECT_EQ(item->m_name.view(), u"abc");
  EXPECT_EQ(item->m_count, 12);
  EXPECT_EQ(item->m_amount, 2.5);
  EXPECT_EQ(item->m_flag, VARIANT_TRUE);
  const struct {
    const char16_t* expression;
    const char* text;
  } reads[] = {
      {u"item.Name + '!'", "abc!"},
      {u"typeof item.Count + ' ' + (item.Count + 1)", "number 13"},
      {u"item.Amount * 2", "5"},
      {u"item.Flag === true", "true"},
      {u"item.Big", "9007199254740992"},  // VT_I8 becomes a number
      {u"item.Price", "12.3456"},         // VT_CY
      {u"item.name", "abc"},              // members are found without regard to case
  };
  for (const auto& read : reads) EXPECT_EQ(Text(read.expression), read.text) << folio::core::Utf16ToUtf8(read.expression);

  VARIANT decimal;
  VariantInit(&decimal);
  decimal.decVal = DECIMAL{};
  decimal.decVal.Lo64 = 15;
  decimal.decVal.scale = 1;
  decimal.vt = VT_DECIMAL;
  item->m_value = Variant(decimal);
  EXPECT_EQ(Text(u"item.Value + 1"), "2.5");
}

// What type each script value arrives in at a VARIANT parameter.
TEST_F(BridgeTest, ScriptValuesArriveAsTheVariantTypesComExpects) {
  const struct {
    const char16_t* value;
    VARTYPE vt;
  } cases[] = {
      {u"undefined", VT_EMPTY},  {u"null", VT_NULL},          {u"true", VT_BOOL},
      {u"-5", VT_I4},            {u"2147483647", VT_I4},      {u"2147483648", VT_R8},
      {u"2.5", VT_R8},           {u"-0", VT_R8},              {u"'text'", VT_BSTR},
      {u"new Date()", VT_DATE},  {u"({a: 1})", VT_DISPATCH},  {u"function () {}", VT_DISPATCH},
      {u"[1, 2]", VT_DISPATCH},  {u"item", VT_DISPATCH},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(u"item.TypeOf(" + std::u16string(c.value) + u")"), std::to_string(c.vt))
        << folio::core::Utf16ToUtf8(c.value);
  }
}

TEST_F(BridgeTest, NullAndUndefinedAreVtNullAndVtEmpty) {
  Run(u"item.Value = null;");
  EXPECT_EQ(item->m_value.vt, VT_NULL);
  EXPECT_EQ(Text(u"item.Value === null"), "true");
  Run(u"item.Value = undefined;");
  EXPECT_EQ(item->m_value.vt, VT_EMPTY);
  EXPECT_EQ(Text(u"item.Value === undefined"), "true");
}

TEST_F(BridgeTest, DatesCrossAsLocalCalendarTimes) {
  SYSTEMTIME st{2024, 2, 0, 29, 13, 45, 30, 0};
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &item->m_when));
  EXPECT_EQ(Text(u"var d = item.When; [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), "
                 u"d.getMinutes(), d.getSeconds()].join(' ')"),
            "2024 2 29 13 45 30");

  Run(u"item.When = new Date(1999, 11, 31, 23, 59, 58);");
  SYSTEMTIME back{};
  ASSERT_TRUE(VariantTimeToSystemTime(item->m_when, &back));
  EXPECT_EQ(back.wYear, 1999);
  EXPECT_EQ(back.wMonth, 12);
  EXPECT_EQ(back.wDay, 31);
  EXPECT_EQ(back.wHour, 23);
  EXPECT_EQ(back.wMinute, 59);
  EXPECT_EQ(back.wSecond, 58);

  ScriptError error = Fails(u"item.When = new Date(NaN);");
  EXPECT_EQ(error.name, u"RangeError");
}

TEST_F(BridgeTest, CallsMethodsOnceWithConvertedArguments) {
  EXPECT_EQ(Text(u"item.Add(2, '3')"), "5");
  EXPECT_EQ(Text(u"item.Concat('a', 1)"), "a1");
  // Reading a method gives a function; only the call runs it.
  Run(u"var reset = item.Reset;");
  EXPECT_EQ(item->m_resets, 0);
  Run(u"item.Reset(); reset();");
  EXPECT_EQ(item->m_resets, 2);
  EXPECT_EQ(Text(u"typeof item.Reset"), "function");
}

TEST_F(BridgeTest, ReadsAParameterizedPropertyByCallingIt) {
  item->m_cells.push_back({3, u"COL", Variant(u"cell")});
  EXPECT_EQ(Text(u"item.NameValue(3, 'COL')"), "cell");
  ScriptError error = Fails(u"\nitem.NameValue(4, 'COL');");
  EXPECT_EQ(error.message, u"no such cell");
  EXPECT_EQ(error.code, E_INVALIDARG);
  EXPECT_EQ(error.line, 2);
}

TEST_F(BridgeTest, ComFailuresBecomeScriptErrorsWithDescriptionAndCode) {
  ScriptError error = Fails(u"var a = 1;\n\nitem.Fail();");
  EXPECT_EQ(error.message, u"it broke");
  EXPECT_EQ(error.code, E_FAIL);
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(Text(u"try { item.Fail(); } catch (e) { e.description + '|' + e.number + '|' + (e instanceof Error) }"),
            "it broke|-2147467259|true");

  // Without a description the code's text says what went wrong.
  error = Fails(u"item.Count = 'many';");
  EXPECT_EQ(error.message, u"Count: Type mismatch (0x80020005)");
  EXPECT_EQ(error.code, DISP_E_TYPEMISMATCH);
  error = Fails(u"item.Add(1);");
  EXPECT_EQ(error.code, DISP_E_BADPARAMCOUNT);
}

TEST_F(BridgeTest, UnknownMembersAreErrorsAndInAsksTheObject) {
  ComPtr<IDispatch> plain = MakeNativeObject({NativeMember::Property(u"Known", [](VARIANT* v) {
    v->vt = VT_I4;
    v->lVal = 1;
    return S_OK;
  })});
  ASSERT_EQ(engine.AddNamedItem(u"plain", plain.get()), S_OK);
  EXPECT_EQ(Text(u"plain.Known"), "1");
  ScriptError error = Fails(u"plain.Nope;");
  EXPECT_EQ(error.name, u"TypeError");
  EXPECT_EQ(error.message, u"Object doesn't support property or method 'Nope'");
  error = Fails(u"plain.Nope = 1;");
  EXPECT_EQ(error.message, u"Object doesn't support property or method 'Nope'");
  EXPECT_EQ(Text(u"['Known' in plain, 'known' in plain, 'Nope' in plain, 'Name' in item].join()"),
            "true,true,false,true");
}

// An object with a default member that takes an argument works as a
// collection: calling it, indexing it and unknown names go to that member.
TEST_F(BridgeTest, DefaultMemberServesCallsIndexesAndUnknownNames) {
  EXPECT_EQ(Text(u"item(5)"), "item:5");
  EXPECT_EQ(Text(u"item[3]"), "item:3");
  EXPECT_EQ(Text(u"item.someId"), "item:someId");
  // A default member that needs an argument gives no default value.
  EXPECT_EQ(Text(u"String(item)"), "[object]");
}

TEST_F(BridgeTest, ComObjectsComeBackAsThemselves) {
  Run(u"var child = item.Child; child.Name = 'kid'; item.Value = child;");
  ASSERT_TRUE(item->m_child);
  EXPECT_EQ(item->m_child->m_name.view(), u"kid");
  ASSERT_EQ(item->m_value.vt, VT_DISPATCH);
  EXPECT_TRUE(folio::com::IsSameObject(item->m_value.pdispVal, static_cast<ITestItem*>(item->m_child.get())));
  EXPECT_EQ(Text(u"item.Value.Name"), "kid");
}

// A COM object is one script object however it is reached and through
// whichever of its interfaces, so that scripts compare it with `==`; it is
// an object to `typeof`, and can still be called.
TEST_F(BridgeTest, AComObjectIsOneScriptObjectHoweverItIsReached) {
  Run(u"var a = item.Child, b = item.Child;");
  item->m_value = Variant(static_cast<IUnknown*>(static_cast<ITestItem*>(item.get())));
  EXPECT_EQ(Text(u"[a === b, item.Child == a, item.Value === item, a === item].join()"), "true,true,true,false");
  item->m_value.Clear();  // it held the item itself
  EXPECT_EQ(Text(u"[typeof item, typeof a, typeof item.Reset, item(5)].join()"), "object,object,function,item:5");
  // Read and called at once, it is held by nothing but the call.
  Run(u"a = b = null;");
  EXPECT_EQ(Text(u"item.Child(7) + ' ' + item.Child.Add(1, 2)"), "item:7 3");
}

// A script object handed to COM twice is one COM object.
TEST_F(BridgeTest, AScriptObjectIsOneComObjectHoweverOftenItIsHandedOver) {
  Run(u"var f = function () {}; item.Value = f;");
  ASSERT_EQ(item->m_value.vt, VT_DISPATCH);
  ComPtr<IDispatch> first(item->m_value.pdispVal);
  Run(u"item.Value = null; item.Value = f;");
  ASSERT_EQ(item->m_value.vt, VT_DISPATCH);
  EXPECT_EQ(item->m_value.pdispVal, first.get());
  Run(u"item.Value = function () {};");
  EXPECT_NE(item->m_value.pdispVal, first.get());
}

struct IOpaque : IUnknown {
  FOLIO_IID("9A0C7D52-1E34-4B6F-8D20-3C5E7F9A1B2D");
};
class Opaque final : public folio::com::Object<IOpaque> {};

// An object without IDispatch can be held and handed back, nothing more.
TEST_F(BridgeTest, ObjectsWithoutIDispatchPassThrough) {
  auto opaque = folio::com::Make<Opaque>();
  item->m_value = Variant(static_cast<IUnknown*>(opaque.get()));
  EXPECT_EQ(Text(u"var o = item.Value; item.TypeOf(o)"), std::to_string(VT_UNKNOWN));
  Run(u"item.Value = null; item.Value = o;");
  ASSERT_EQ(item->m_value.vt, VT_UNKNOWN);
  EXPECT_TRUE(folio::com::IsSameObject(item->m_value.punkVal, opaque.get()));
  ScriptError error = Fails(u"o.Anything;");
  EXPECT_EQ(error.message, u"Object doesn't support property or method 'Anything'");
}

// The global object as IDispatch: what a host binds as `window`.
TEST_F(BridgeTest, TheGlobalObjectIsAnIDispatchToo) {
  Run(u"var total = 5; function twice(n) { return 2 * n; }");
  ComPtr<IDispatch> global;
  ASSERT_EQ(engine.GetScriptDispatch(global.put()), S_OK);
  ASSERT_EQ(engine.AddNamedItem(u"window", global.get()), S_OK);
  EXPECT_EQ(Text(u"window === this && window.total === total"), "true");
  Run(u"window.added = 1;");
  EXPECT_EQ(Text(u"added"), "1");

  DISPID twice = DISPID_UNKNOWN;
  ASSERT_EQ(folio::com::GetDispId(global.get(), u"twice", &twice), S_OK);
  DispArgs args{Variant(21)};
  Variant result;
  ASSERT_EQ(folio::com::InvokeMethod(global.get(), twice, args, &result), S_OK);
  EXPECT_EQ(result.lVal, 42);
}

// The host's Call takes any IDispatch: another object's default member.
TEST_F(BridgeTest, CallInvokesTheDefaultMemberOfAComObject) {
  const Variant args[] = {Variant(9)};
  Variant result;
  ASSERT_EQ(engine.Call(item.get(), args, &result), S_OK);
  EXPECT_EQ(folio::core::BstrView(result.bstrVal), u"item:9");
  ScriptError error;
  auto empty = MakeNativeObject({});
  EXPECT_EQ(engine.Call(empty.get(), args, &result, &error), SCRIPT_E_REPORTED);
  EXPECT_EQ(error.code, DISP_E_MEMBERNOTFOUND);
}

TEST_F(BridgeTest, ScriptObjectsComeBackAsThemselvesAndAnswerThroughIDispatch) {
  Run(u"var bag = {count: 1, twice: function (n) { return 2 * n * this.count; }}; item.Value = bag;");
  EXPECT_EQ(Text(u"item.Value === bag"), "true");
  ASSERT_EQ(item->m_value.vt, VT_DISPATCH);
  IDispatch* bag = item->m_value.pdispVal;

  DISPID count = DISPID_UNKNOWN, twice = DISPID_UNKNOWN, missing = DISPID_UNKNOWN;
  ASSERT_EQ(folio::com::GetDispId(bag, u"count", &count), S_OK);
  ASSERT_EQ(folio::com::GetDispId(bag, u"twice", &twice), S_OK);
  EXPECT_EQ(folio::com::GetDispId(bag, u"missing", &missing), DISP_E_UNKNOWNNAME);
  ASSERT_EQ(folio::com::PutProperty(bag, count, Variant(5)), S_OK);
  EXPECT_EQ(Text(u"bag.count"), "5");
  Variant value;
  ASSERT_EQ(folio::com::GetProperty(bag, count, &value), S_OK);
  EXPECT_EQ(value.lVal, 5);
  DispArgs args{Variant(3)};
  ASSERT_EQ(folio::com::InvokeMethod(bag, twice, args, &value), S_OK);
  EXPECT_EQ(value.lVal, 30);
}

// A function handed to COM is an IDispatch whose DISPID_VALUE calls it, from
// C++ and from the component while a script runs.
TEST_F(BridgeTest, FunctionsHandedToComAreCalledThroughDispidValue) {
  Run(u"item.Callback = function (a, b) { return a * b; };");
  ASSERT_TRUE(item->m_callback);
  DispArgs args{Variant(6), Variant(7)};
  Variant result;
  ASSERT_EQ(folio::com::InvokeMethod(item->m_callback.get(), DISPID_VALUE, args, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  EXPECT_EQ(Text(u"item.Fire(2, 3)"), "6");
}

TEST_F(BridgeTest, ErrorsOfFunctionsComCallsGoToTheSinkAndTheCaller) {
  Run(u"item.Callback = function (a) {\n  if (a) throw new Error('bad ' + a);\n};");
  DispArgs args{Variant(u"thing")};
  EXCEPINFO info{};
  Variant result;
  EXPECT_EQ(item->m_callback->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, args.get(), &result, &info,
                                     nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(BstrView(info.bstrDescription), u"bad thing");
  // Told already: a script that called it ends without telling it again.
  EXPECT_EQ(info.scode, SCRIPT_E_REPORTED);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  ASSERT_EQ(sinkErrors.size(), 1u);
  EXPECT_EQ(sinkErrors[0].message, u"bad thing");
  EXPECT_EQ(sinkErrors[0].line, 2);

  // Through a script's call of the component: the handler's error is
  // reported, and the component's failure reaches the script.
  sinkErrors.clear();
  ScriptError error = Fails(u"item.Fire('again');");
  ASSERT_EQ(sinkErrors.size(), 1u);
  EXPECT_EQ(sinkErrors[0].message, u"bad again");
  EXPECT_EQ(error.message, u"callback failed: bad again");
}

TEST_F(BridgeTest, ANameBoundAgainRefersToTheNewObject) {
  auto other = folio::com::Make<TestItem>();
  other->m_name = folio::core::Bstr(u"other");
  ASSERT_EQ(engine.AddNamedItem(u"item", other.get()), S_OK);
  EXPECT_EQ(Text(u"item.Name"), "other");
}

// COM references are released when the script objects holding them go, and
// all of them when the engine goes, cycles through COM included.
TEST(BridgeReferences, AreBalancedWhileRunningAndAtTeardown) {
  auto item = folio::com::Make<TestItem>();
  {
    ScriptEngine engine;
    ASSERT_EQ(engine.AddNamedItem(u"item", item.get()), S_OK);
    ASSERT_EQ(engine.Run(u"var child = item.Child; child.Reset(); var reset = child.Reset;", u"t", 1), S_OK);
    ASSERT_TRUE(item->m_child);
    EXPECT_GT(item->m_child->Refs(), 1u);
    ASSERT_EQ(engine.Run(u"child = null; reset = null;", u"t", 1), S_OK);
    EXPECT_EQ(item->m_child->Refs(), 1u);  // only its parent holds it now

    // The item keeps a script function that refers to the item: a cycle
    // through COM that only the engine's end breaks.
    ASSERT_EQ(engine.Run(u"item.Callback = function () { return item.Name; };", u"t", 1), S_OK);
    EXPECT_GT(item->Refs(), 1u);
  }
  EXPECT_EQ(item->Refs(), 1u);
  // The kept function outlived its engine: it refuses calls.
  DispArgs none;
  Variant result;
  EXPECT_EQ(folio::com::InvokeMethod(item->m_callback.get(), DISPID_VALUE, none, &result), E_UNEXPECTED);
  item->m_callback = nullptr;
}

}  // namespace
}  // namespace folio::script::testing
