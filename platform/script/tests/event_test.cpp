// Handlers of `<script for="id" event="Name(a, b)">` blocks.
#include <gtest/gtest.h>

#include <thread>

#include "script/event.h"
#include "script_fixture.h"

namespace folio::script::testing {
namespace {

using folio::com::ComPtr;
using folio::com::DispArgs;
using folio::core::Variant;

TEST(EventSignature, ReadsTheNameAndTheParameterNames) {
  const struct {
    const char16_t* text;
    bool ok;
    const char16_t* name;
    std::vector<std::u16string> params;
  } cases[] = {
      {u"OnLoadCompleted(rowcount)", true, u"OnLoadCompleted", {u"rowcount"}},
      {u"  OnColumnChanged ( row , colid )  ", true, u"OnColumnChanged", {u"row", u"colid"}},
      {u"OnSuccess()", true, u"OnSuccess", {}},
      {u"OnSuccess", true, u"OnSuccess", {}},
      {u"On$_1(a1, _b, $c)", true, u"On$_1", {u"a1", u"_b", u"$c"}},
      {u"", false, u"", {}},
      {u"OnX(a,)", false, u"", {}},
      {u"OnX(a b)", false, u"", {}},
      {u"OnX(1a)", false, u"", {}},
      {u"OnX(a", false, u"", {}},
      {u"On X(a)", false, u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.text));
    EventSignature signature;
    ASSERT_EQ(ParseEventSignature(c.text, &signature), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(signature.name, c.name);
    EXPECT_EQ(signature.params, c.params);
  }
}

class EventTest : public ScriptTest {
 protected:
  ComPtr<IDispatch> Handler(std::u16string_view event, std::u16string_view body, int line = 1) {
    ComPtr<IDispatch> handler;
    ScriptError error;
    EXPECT_EQ(engine.CreateEventHandler(event, body, u"page.html", line, handler.put(), &error), S_OK)
        << error.Describe();
    return handler;
  }
  // Fires the event at the handler as a component does.
  HRESULT Fire(IDispatch* handler, DispArgs& args, Variant* result, EXCEPINFO* info = nullptr) {
    return handler->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.get(), result, info,
                           nullptr);
  }
};

TEST_F(EventTest, HandlerGetsTheEventArgumentsByNameAndAnswersItsResult) {
  ComPtr<IDispatch> handler = Handler(u"CanRowPosChange(row, name)", u"\n  item.Name = name + row;\n  return row < 5;\n");
  DispArgs args{Variant(3), Variant(u"r")};
  Variant result;
  ASSERT_EQ(Fire(handler.get(), args, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(item->m_name.view(), u"r3");

  DispArgs late{Variant(9), Variant(u"r")};
  ASSERT_EQ(Fire(handler.get(), late, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_FALSE);

  // The host's own call gives the same.
  const Variant direct[] = {Variant(1), Variant(u"d")};
  ASSERT_EQ(engine.Call(handler.get(), direct, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
}

TEST_F(EventTest, AHandlerThatReturnsNothingAnswersVtEmpty) {
  ComPtr<IDispatch> handler = Handler(u"OnLoadCompleted(rowcount)", u"item.Count = rowcount;");
  DispArgs args{Variant(12)};
  Variant result(5);
  ASSERT_EQ(Fire(handler.get(), args, &result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
  EXPECT_EQ(item->m_count, 12);
  // Missing arguments are undefined; the JScript put form works in handlers.
  ComPtr<IDispatch> put = Handler(u"OnX(a, b)", u"item.NameValue(1, 'B') = typeof b;");
  DispArgs one{Variant(1)};
  ASSERT_EQ(Fire(put.get(), one, &result), S_OK);
  ASSERT_EQ(item->m_cells.size(), 1u);
  EXPECT_EQ(folio::core::BstrView(item->m_cells[0].value.bstrVal), u"undefined");
}

TEST_F(EventTest, HandlerErrorsNameTheBlocksLines) {
  ComPtr<IDispatch> handler = Handler(u"OnFail(code)", u"\n  var x = code;\n  x.missing.deeper = 1;\n", 30);
  DispArgs args{Variant(1)};
  Variant result;
  EXCEPINFO info{};
  EXPECT_EQ(Fire(handler.get(), args, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(folio::core::BstrView(info.bstrSource), u"page.html");
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  ASSERT_EQ(sinkErrors.size(), 1u);
  EXPECT_EQ(sinkErrors[0].name, u"TypeError");
  EXPECT_EQ(sinkErrors[0].source, u"page.html");
  EXPECT_EQ(sinkErrors[0].line, 32);

  ScriptError error;
  ComPtr<IDispatch> bad;
  EXPECT_EQ(engine.CreateEventHandler(u"OnX(a)", u"\nreturn (;", u"page.html", 50, bad.put(), &error),
            SCRIPT_E_REPORTED);
  EXPECT_FALSE(bad);
  EXPECT_EQ(error.kind, ScriptError::Kind::Syntax);
  EXPECT_EQ(error.line, 51);

  EXPECT_EQ(engine.CreateEventHandler(u"OnX(a,", u"return 1;", u"page.html", 60, bad.put(), &error),
            SCRIPT_E_REPORTED);
  EXPECT_EQ(error.kind, ScriptError::Kind::Syntax);
  EXPECT_EQ(error.message, u"invalid event attribute \"OnX(a,\"");
  EXPECT_EQ(error.line, 60);
}

// A handler belongs to the page's thread: another thread is refused, and may
// drop its reference (the value goes at the engine's next entry).
TEST_F(EventTest, AHandlerAnswersOnlyOnItsOwnThread) {
  ComPtr<IDispatch> handler = Handler(u"OnX()", u"return 1;");
  HRESULT fromThere = S_OK;
  std::thread other([&, held = std::move(handler)]() mutable {
    DispArgs none;
    Variant result;
    fromThere = Fire(held.get(), none, &result);
    held = nullptr;
  });
  other.join();
  EXPECT_EQ(fromThere, RPC_E_WRONG_THREAD);
  EXPECT_EQ(Text(u"'after'"), "after");
}

TEST_F(EventTest, HandlersSeeTheGlobalsOfThePage) {
  Run(u"var seen = [];");
  ComPtr<IDispatch> handler = Handler(u"OnRowPosChanged(row)", u"seen.push(row); return seen.length;");
  Variant result;
  for (int row : {4, 7}) {
    DispArgs args{Variant(row)};
    ASSERT_EQ(Fire(handler.get(), args, &result), S_OK);
  }
  EXPECT_EQ(result.lVal, 2);
  EXPECT_EQ(Text(u"seen.join()"), "4,7");
}

}  // namespace
}  // namespace folio::script::testing
