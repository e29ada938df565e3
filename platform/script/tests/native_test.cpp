// C++ functions and small C++ objects given to scripts.
#include <gtest/gtest.h>

#include "com/errorinfo.h"
#include "script/native.h"
#include "script_fixture.h"

namespace folio::script::testing {
namespace {

using folio::com::ComPtr;
using folio::core::Variant;
using folio::script::NativeMember;

using NativeTest = ScriptTest;

TEST_F(NativeTest, GlobalFunctionsGetTheArgumentsAndGiveTheirResult) {
  std::vector<std::u16string> lines;
  ASSERT_EQ(engine.DefineFunction(u"alert",
                                  [&](std::span<const Variant> args, VARIANT*) {
                                    lines.push_back(args.empty() ? u"" : folio::core::VariantToText(args[0]));
                                    return S_OK;
                                  }),
            S_OK);
  ASSERT_EQ(engine.DefineFunction(u"count",
                                  [](std::span<const Variant> args, VARIANT* result) {
                                    result->vt = VT_I4;
                                    result->lVal = static_cast<LONG>(args.size());
                                    return S_OK;
                                  }),
            S_OK);
  Run(u"alert('one'); alert(2); alert(); window_count = count(1, 'a', null);");
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"2", u""}));
  EXPECT_EQ(Text(u"window_count"), "3");
}

TEST_F(NativeTest, AFailingFunctionThrowsItsDescription) {
  engine.DefineFunction(u"described", [](std::span<const Variant>, VARIANT*) {
    return folio::com::ReportError(kTestItemClass, IID_IDispatch, u"no printer", E_ACCESSDENIED);
  });
  engine.DefineFunction(u"bare", [](std::span<const Variant>, VARIANT*) { return E_NOTIMPL; });
  ScriptError error = Fails(u"\ndescribed();");
  EXPECT_EQ(error.message, u"no printer");
  EXPECT_EQ(error.code, E_ACCESSDENIED);
  EXPECT_EQ(error.line, 2);
  error = Fails(u"bare();");
  EXPECT_EQ(error.message, u"bare: Not implemented (0x80004001)");
}

TEST_F(NativeTest, ObjectsFromATableAnswerScripts) {
  int calls = 0;
  Variant stored(u"start");
  ComPtr<IDispatch> external = MakeNativeObject({
      NativeMember::Property(u"Version",
                             [](VARIANT* v) {
                               v->vt = VT_I4;
                               v->lVal = 5;
                               return S_OK;
                             }),
      NativeMember::Property(
          u"Title", [&](VARIANT* v) { return VariantCopy(v, &stored); },
          [&](const VARIANT& v) { return VariantCopy(&stored, &v); }),
      NativeMember::Method(u"Sum", [&](std::span<const Variant> args, VARIANT* result) {
         ++calls;
         double sum = 0;
         for (const Variant& a : args) {
           Variant n;
           if (FAILED(VariantChangeType(&n, &a, 0, VT_R8))) return DISP_E_TYPEMISMATCH;
           sum += n.dblVal;
         }
         result->vt = VT_R8;
         result->dblVal = sum;
         return S_OK;
       }),
  });
  ASSERT_EQ(engine.AddNamedItem(u"external", external.get()), S_OK);
  EXPECT_EQ(Text(u"external.version + 1"), "6");
  Run(u"external.Title = 'changed';");
  EXPECT_EQ(folio::core::VariantToText(stored), u"changed");
  EXPECT_EQ(Text(u"external.Title"), "changed");
  // A method is read as a function, and runs only when called.
  EXPECT_EQ(Text(u"typeof external.Sum"), "function");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Text(u"external.Sum(1, '2', 3.5)"), "6.5");
  EXPECT_EQ(calls, 1);

  ScriptError error = Fails(u"external.Version = 6;");
  EXPECT_EQ(error.code, DISP_E_MEMBERNOTFOUND);
  error = Fails(u"external.Sum('x');");
  EXPECT_EQ(error.code, DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace folio::script::testing
