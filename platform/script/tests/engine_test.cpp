// Running script blocks, their errors, calls by name and the time limit.
#include <gtest/gtest.h>

#include <memory>

#include "com/dispatch.h"
#include "com/dispatchex.h"
#include "core/clock.h"
#include "script_fixture.h"

namespace folio::script::testing {
namespace {

using folio::core::BstrView;
using folio::core::Variant;

using EngineTest = ScriptTest;

TEST_F(EngineTest, BlocksShareOneGlobalScopeAndGiveTheirLastValue) {
  Run(u"var total = 1; function add(n) { total += n; return total; }");
  Run(u"add(41);");
  Variant last;
  ASSERT_EQ(engine.Run(u"var x = 2;\nx * total", u"b.html", 1, &last), S_OK);
  EXPECT_EQ(last.vt, VT_I4);
  EXPECT_EQ(last.lVal, 84);
  EXPECT_EQ(Text(u"typeof add"), "function");
}

TEST_F(EngineTest, ErrorsNameTheSourceAndItsOwnLine) {
  struct Case {
    const char16_t* code;
    int startLine;
    ScriptError::Kind kind;
    const char* name;
    const char* message;  // a part of it
    int line;
  };
  const Case cases[] = {
      {u"var a = 1;\n\nvar b = ;\n", 1, ScriptError::Kind::Syntax, "SyntaxError", "empty expression", 3},
      {u"var a = 1;\n\nvar b = ;\n", 40, ScriptError::Kind::Syntax, "SyntaxError", "empty expression", 42},
      {u"\n\nnoSuchFunction();", 10, ScriptError::Kind::Runtime, "ReferenceError", "noSuchFunction", 12},
      {u"function f() {\n  null.x;\n}\nf();", 5, ScriptError::Kind::Runtime, "TypeError", "", 6},
      {u"throw new Error('custom')", 7, ScriptError::Kind::Runtime, "Error", "custom", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.code));
    ScriptError error = Fails(c.code, c.startLine);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(folio::core::Utf16ToUtf8(error.name), c.name);
    EXPECT_NE(folio::core::Utf16ToUtf8(error.message).find(c.message), std::string::npos) << error.Describe();
    EXPECT_EQ(error.source, u"test.html");
    EXPECT_EQ(error.line, c.line);
  }
  // Compile errors carry the line once, in its field.
  ScriptError syntax = Fails(u"var b = ;", 3);
  EXPECT_EQ(syntax.Describe(), "test.html:3: SyntaxError: empty expression not allowed (end of input)");
  EXPECT_TRUE(sinkErrors.empty());
}

TEST_F(EngineTest, AThrownValueThatIsNoErrorIsItsOwnMessage) {
  ScriptError error = Fails(u"throw 'plain text';");
  EXPECT_EQ(error.message, u"plain text");
  EXPECT_TRUE(error.name.empty());
  EXPECT_EQ(error.source, u"test.html");
  EXPECT_EQ(error.Describe(), "test.html: plain text");
}

TEST_F(EngineTest, ErrorsWithoutACallerGoToTheSink) {
  EXPECT_EQ(engine.Run(u"undefinedName;", u"page.html", 4), SCRIPT_E_REPORTED);
  ASSERT_EQ(sinkErrors.size(), 1u);
  EXPECT_EQ(sinkErrors[0].line, 4);
  EXPECT_EQ(sinkErrors[0].source, u"page.html");
  // The engine goes on after an error.
  EXPECT_EQ(Text(u"1 + 1"), "2");
}

// Recursion deeper than the stack allows ends the script that recursed as
// the time's engines ended it, "Out of stack space" with VBScript's number,
// a script may catch it, and the engine goes on.
TEST_F(EngineTest, RecursionTooDeepIsOutOfStackSpace) {
  Run(u"function down(n) { return down(n + 1) + 1; }");
  ScriptError error = Fails(u"down(0);");
  EXPECT_EQ(error.kind, ScriptError::Kind::Runtime);
  EXPECT_EQ(error.name, u"RangeError");
  EXPECT_EQ(error.message, u"Out of stack space");
  EXPECT_EQ(error.code, FOLIO_HR(0x800A001C));
  EXPECT_EQ(Text(u"(function () { try { return down(0); } catch (e) { return e.message; } })()"),
            "Out of stack space");
  EXPECT_EQ(Text(u"1 + 1"), "2");
}

// A script that recurses through the host (a handler that fires its own
// event) fails at the deepest call, where its error is told once, in the
// same words; every call above it ends quietly, as a failure of a script it
// called that was told (SCRIPT_E_REPORTED), and the engine goes on.
TEST_F(EngineTest, RecursionThroughTheHostIsToldOnceAtTheDeepestCall) {
  int calls = 0;
  engine.DefineFunction(u"fire", [&](std::span<const Variant>, VARIANT* result) {
    ++calls;
    return engine.CallFunction(u"handler", {}, result);
  });
  Run(u"function handler() { fire(); }");
  ScriptError error = Fails(u"handler();");
  EXPECT_GT(calls, 10);
  EXPECT_EQ(error.kind, ScriptError::Kind::Reported);
  ASSERT_EQ(sinkErrors.size(), 1u);
  EXPECT_EQ(sinkErrors[0].message, u"Out of stack space");
  EXPECT_EQ(sinkErrors[0].code, FOLIO_HR(0x800A001C));
  sinkErrors.clear();
  EXPECT_EQ(Text(u"1 + 1"), "2");
  EXPECT_TRUE(sinkErrors.empty());
}

TEST_F(EngineTest, CallsGlobalFunctionsByNameWithVariantArguments) {
  Run(u"function join(a, b, c) { return a + '|' + b + '|' + typeof c; }");
  LONG referenced = 7;
  Variant byRef;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &referenced;
  const Variant args[] = {Variant(u"x"), byRef};
  Variant result;
  ASSERT_EQ(engine.CallFunction(u"join", args, &result), S_OK);
  EXPECT_EQ(BstrView(result.bstrVal), u"x|7|undefined");

  ScriptError error;
  EXPECT_EQ(engine.CallFunction(u"missing", {}, &result, &error), SCRIPT_E_REPORTED);
  EXPECT_EQ(error.name, u"TypeError");
  EXPECT_EQ(error.message, u"'missing' is not a function");
  EXPECT_EQ(result.vt, VT_EMPTY);
}

// A runaway script is stopped when its time runs out; the time is the
// platform clock's, so the test moves a virtual clock from inside the loop.
TEST_F(EngineTest, StopsARunawayScriptAtItsTimeLimit) {
  auto clock = std::make_shared<folio::core::VirtualClock>();
  folio::core::ScopedClock scoped(clock);
  engine.DefineFunction(u"tick", [&](std::span<const Variant>, VARIANT*) {
    clock->Advance(std::chrono::milliseconds(100));
    return S_OK;
  });
  engine.SetTimeLimit(std::chrono::milliseconds(5000));
  // Catching the stop does not keep the script alive.
  ScriptError error = Fails(u"var n = 0;\nwhile (true) {\n  try { tick(); n++; } catch (e) {}\n}");
  EXPECT_EQ(error.kind, ScriptError::Kind::Timeout);
  EXPECT_EQ(error.message, u"the script ran longer than its time limit of 5000 ms");
  EXPECT_EQ(error.source, u"test.html");
  EXPECT_GE(clock->Now().time_since_epoch(), std::chrono::milliseconds(5000));
  // The next run has its own time.
  EXPECT_EQ(Text(u"n > 0"), "true");
}

TEST_F(EngineTest, InterruptStopsTheRunningScript) {
  engine.DefineFunction(u"stopMe", [&](std::span<const Variant>, VARIANT*) {
    engine.Interrupt();
    return S_OK;
  });
  ScriptError error = Fails(u"for (;;) { stopMe(); }");
  EXPECT_EQ(error.kind, ScriptError::Kind::Interrupted);
  EXPECT_EQ(error.code, E_ABORT);
  // An interrupt while nothing runs does not stop the next script.
  engine.Interrupt();
  EXPECT_EQ(Text(u"'still here'"), "still here");
}

// A stop passes through the handlers COM calls on the way: they fail
// quietly and the outermost run reports the stop once.
TEST_F(EngineTest, AStopThroughNestedCallsIsReportedOnce) {
  engine.DefineFunction(u"stopMe", [&](std::span<const Variant>, VARIANT*) {
    engine.Interrupt();
    return S_OK;
  });
  Run(u"item.Callback = function () { for (;;) stopMe(); };");
  ScriptError error = Fails(u"item.Fire(); 'not reached'");
  EXPECT_EQ(error.kind, ScriptError::Kind::Interrupted);
  EXPECT_TRUE(sinkErrors.empty());
}

// A host that runs a script from inside another (execScript) learns that
// the inner one was stopped, not that it failed for a reason of its own.
TEST_F(EngineTest, ANestedRunTellsItsCallerOfTheStop) {
  engine.DefineFunction(u"stopMe", [&](std::span<const Variant>, VARIANT*) {
    engine.Interrupt();
    return S_OK;
  });
  ScriptError inner;
  engine.DefineFunction(u"runInner", [&](std::span<const Variant>, VARIANT*) {
    return engine.Run(u"for (;;) stopMe();", u"inner", 1, nullptr, &inner);
  });
  ScriptError error = Fails(u"runInner(); 'not reached'");
  EXPECT_EQ(inner.kind, ScriptError::Kind::Interrupted);
  EXPECT_EQ(inner.source, u"inner");
  EXPECT_EQ(error.kind, ScriptError::Kind::Interrupted);
  EXPECT_TRUE(sinkErrors.empty());
}

TEST_F(EngineTest, DatesFollowThePlatformClock) {
  auto clock = std::make_shared<folio::core::VirtualClock>();  // 2000-01-01T00:00:00Z
  folio::core::ScopedClock scoped(clock);
  EXPECT_EQ(Text(u"new Date().getUTCFullYear() + '-' + Date.now()"), "2000-946684800000");
  clock->Advance(std::chrono::milliseconds(1500));
  EXPECT_EQ(Text(u"Date.now()"), "946684801500");
}

TEST_F(EngineTest, TextsKeepEveryUtf16Unit) {
  // A pair for U+1F600, a lone surrogate, Hangul.
  const std::u16string text = u"\U0001F600|\xD800|\uD55C\uAE00";
  Run(u"function echo(s) { return s.length + ':' + s; }");
  const Variant args[] = {Variant(std::u16string_view(text))};
  Variant result;
  ASSERT_EQ(engine.CallFunction(u"echo", args, &result), S_OK);
  EXPECT_EQ(BstrView(result.bstrVal), u"7:" + text);
  EXPECT_EQ(Text(u"'\\uD55C'.charCodeAt(0)"), "54620");
}

TEST_F(EngineTest, RegExpKeepsTheLastMatchAsTheBrowsersOfTheTimeDid) {
  const struct {
    const char16_t* code;  // ends with the value read
    const char* value;
  } cases[] = {
      {u"/(\\d+)-(\\d+)/.exec('tel 02-345'); RegExp.$1 + '|' + RegExp.$2 + '|' + RegExp.$3", "02|345|"},
      {u"/b(c)/.test('abcd'); RegExp.lastMatch + RegExp.leftContext + RegExp.rightContext + RegExp.index", "bcad1"},
      // A global match leaves its last one.
      {u"'a1b22c333'.match(/(\\d)\\d*/g).length + RegExp.$1 + RegExp.input", "33a1b22c333"},
      {u"'x=1;y=2'.replace(/(\\w)=(\\d)/g, '$2$1') + RegExp.$1", "1x;2yy"},
      // Inside a replacement function, the match being replaced.
      {u"'ab'.replace(/(\\w)/g, function () { return RegExp.$1.toUpperCase(); })", "AB"},
      {u"'no digits'.search(/(\\d)/) + '|' + RegExp.$1 + '|' + 'k9'.search(/(\\d)/) + RegExp.$1", "-1|b|19"},
      // The methods stay where they were: nothing new to enumerate.
      {u"var keys = ''; for (var k in 'ab') keys += k; keys", "01"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.code), c.value) << folio::core::Utf16ToUtf8(c.code);
}

TEST_F(EngineTest, TheGlobalsAreFoundByCaseFirstAndAssignedNamesAreMade) {
  Run(u"function showTotal() { return 'shown'; } var Amount = 3;");
  folio::com::ComPtr<IDispatch> global;
  ASSERT_EQ(engine.GetScriptDispatch(global.put()), S_OK);
  folio::com::ComPtr<IDispatchEx> named = global.As<IDispatchEx>();
  ASSERT_TRUE(named);
  // GetIDsOfNames, as VBScript asks: case ignored.
  folio::core::Variant value;
  folio::com::DispArgs none;
  ASSERT_EQ(folio::com::InvokeByName(global.get(), u"SHOWTOTAL", DISPATCH_METHOD, none, &value), S_OK);
  EXPECT_EQ(folio::core::VariantToText(value), u"shown");
  // By case: only as written.
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(named->GetDispID(folio::core::Bstr(u"amount").get(), fdexNameCaseSensitive, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(named->GetDispID(folio::core::Bstr(u"Amount").get(), fdexNameCaseSensitive, &id), S_OK);
  // A name assigned from outside becomes a global of the script.
  ASSERT_EQ(named->GetDispID(folio::core::Bstr(u"fromHost").get(), fdexNameEnsure | fdexNameCaseSensitive, &id), S_OK);
  ASSERT_EQ(folio::com::PutProperty(global.get(), id, folio::core::Variant(u"given")), S_OK);
  EXPECT_EQ(Text(u"fromHost"), "given");
}

}  // namespace
}  // namespace folio::script::testing
