// What the script tests share: an engine with a test item bound as `item`,
// and short ways to run text and read results.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"
#include "script/engine.h"
#include "test_object.h"

namespace folio::script::testing {

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() : item(folio::com::Make<TestItem>()) {
    engine.SetErrorSink([this](const ScriptError& e) { sinkErrors.push_back(e); });
    EXPECT_EQ(engine.AddNamedItem(u"item", item.get()), S_OK);
  }

  // Runs `code` and expects it to succeed.
  void Run(std::u16string_view code) {
    ScriptError error;
    EXPECT_EQ(engine.Run(code, u"test.html", 1, nullptr, &error), S_OK) << error.Describe();
  }
  // The value of an expression (VT_EMPTY and a test failure when it throws).
  folio::core::Variant Eval(std::u16string_view expression) {
    folio::core::Variant result;
    ScriptError error;
    EXPECT_EQ(engine.Evaluate(expression, &result, &error), S_OK)
        << folio::core::Utf16ToUtf8(expression) << ": " << error.Describe();
    return result;
  }
  // The value of an expression as the script writes it (String(value)).
  std::string Text(std::u16string_view expression) {
    const folio::core::Variant value[] = {Eval(expression)};
    folio::core::Variant text;
    EXPECT_EQ(engine.CallFunction(u"String", value, &text), S_OK);
    return folio::core::Utf16ToUtf8(VariantToText(text));
  }
  // The error `code` ends with.
  ScriptError Fails(std::u16string_view code, int startLine = 1) {
    ScriptError error;
    EXPECT_EQ(engine.Run(code, u"test.html", startLine, nullptr, &error), SCRIPT_E_REPORTED)
        << folio::core::Utf16ToUtf8(code);
    return error;
  }

  folio::com::ComPtr<TestItem> item;
  std::vector<ScriptError> sinkErrors;
  // Declared last: goes first, releasing what scripts held before the checks
  // of a test's end run on `item`.
  ScriptEngine engine;
};

}  // namespace folio::script::testing
