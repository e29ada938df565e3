#include "dochost/maptable/decode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/bstr.h"
#include "core/hresult.h"
#include "core/wtext.h"

using namespace folio::dochost;

namespace {

// The translator's way: a variable's text, or the empty text, as a string.
DecodeResolver Variables(std::map<std::u16string, std::u16string> values) {
  return [values](DecodeOperand& o) {
    auto found = values.find(o.text);
    o.type = DECODE_STRING;
    o.text = found == values.end() ? u"" : found->second;
  };
}

// The result as text: "n:<number>", "s:<string>", "empty", or "error:<text>".
std::string Evaluated(const std::u16string& expression, const DecodeResolver& resolver = {}) {
  CDecode decode;
  VARIANT v;
  HRESULT hr = decode.ParseAndEvaluate(expression, resolver, &v);
  std::string out;
  if (FAILED(hr)) {
    out = "error:" + folio::core::Utf16ToUtf8(decode.ErrorText());
  } else if (v.vt == VT_R8) {
    out = "n:" + folio::core::Utf16ToUtf8(folio::core::FormatDouble(v.dblVal));
  } else if (v.vt == VT_BSTR) {
    out = "s:" + folio::core::Utf16ToUtf8(folio::core::BstrView(v.bstrVal));
  } else if (v.vt == VT_EMPTY) {
    out = "empty";
  } else {
    out = "vt:" + std::to_string(v.vt);
  }
  VariantClear(&v);
  return out;
}

}  // namespace

TEST(Decode, ExpressionsAsTable) {
  const auto unicode = Variables({{u"componentset", u"UNICODE"}, {u"x", u"a"}, {u"cls_u", u"U-ID"}, {u"cls", u"ID"}});
  const auto unset = Variables({{u"x", u"c"}});
  const struct {
    const char16_t* expression;
    const DecodeResolver* resolver;
    const char* result;
  } cases[] = {
      // Precedence and associativity; the bitwise operators bind tightest.
      {u"DECODE[1+2*3)", nullptr, "n:7"},
      {u"DECODE[(1+2)*3)", nullptr, "n:9"},
      {u"DECODE[8-2-1)", nullptr, "n:5"},
      {u"DECODE[1|2*4)", nullptr, "n:12"},
      {u"DECODE[6&3^1)", nullptr, "n:3"},
      {u"DECODE[7%3+1)", nullptr, "n:2"},
      {u"  decode[2 >= 2 && 1 < 0 || 3 != 4)", nullptr, "n:1"},
      // A blank inside a condition joins its neighbours.
      {u"DECODE[1 2 + 1)", nullptr, "n:13"},
      // Strings compare without regard to case.
      {u"DECODE[$componentset == 'unicode', 1, 0]", &unicode, "n:1"},
      {u"DECODE[$componentset == 'unicode', 1, 0]", &unset, "n:0"},
      {u"DECODE[$componentset=='unicode', $cls_u, $cls]", &unicode, "s:U-ID"},
      {u"DECODE['abc' @ 'bc', 'in', 'out']", nullptr, "s:in"},
      {u"DECODE['abc' @ 'BC', 'in', 'out']", nullptr, "s:out"},
      {u"DECODE['a\\'b' == \"a'b\", 'same', 'other']", nullptr, "s:same"},
      // Keys: the first case whose key equals the value, with case; a last case without a key is the default.
      {u"DECODE[$x, 'a':'first', 'b':'second', 'other']", &unicode, "s:first"},
      {u"DECODE[$x, 'a':'first', 'b':'second', 'other']", &unset, "s:other"},
      {u"DECODE[$x, 'a':'first', 'b':'second']", &unset, "empty"},
      {u"DECODE['A', 'a':'first', 'b':'second']", nullptr, "empty"},
      {u"DECODE[2, 1:'one', 2:'two']", nullptr, "s:two"},
      {u"DECODE[2, '2':'two']", nullptr, "empty"},
      // The two-way form: a string or 0 takes the second case.
      {u"DECODE[0, 'yes']", nullptr, "empty"},
      {u"DECODE[0, 'yes', 'no']", nullptr, "s:no"},
      {u"DECODE['text', 'yes', 'no']", nullptr, "s:no"},
      {u"DECODE[3, 'yes', 'no']", nullptr, "s:yes"},
      // A blank before a case's comma belongs to the case.
      {u"DECODE[1, 'a' , 'b']", nullptr, "s:a "},
      // No cases: the condition's value.
      {u"DECODE['word')", nullptr, "s:word"},
      {u"DECODE[@)", nullptr, "error:"},
      // && and || on strings.
      {u"DECODE['a' && 'a')", nullptr, "n:0"},
      {u"DECODE['a' || 'A')", nullptr, "n:0"},
      {u"DECODE['a' || 'b')", nullptr, "n:1"},
      // Errors.
      {u"DECODE[1 = 1, 'a', 'b']", nullptr, "error:[Filter] = Was used with independence"},
      {u"DECODE[1 ! 1, 'a', 'b']", nullptr, "error:[Filter] != ???"},
      {u"DECODE[1/0, 'a', 'b']", nullptr, "error:Division by zero"},
      {u"DECODE[5%0, 'a', 'b']", nullptr, "error:Division by zero"},
      {u"DECODE[1, 'a'", nullptr, "error:Syntax Error : Does Not Found DECODE_PACKAGE_END_SYMBOL"},
      {u"DECODE[1]", nullptr, "error:Syntax Error : Does Not Found DECODE_PACKAGE_END_SYMBOL"},
      {u"DECODE['open", nullptr, "error:Syntax Error : Does Not Found DECODE_PACKAGE_END_SYMBOL"},
      {u"DECODE[", nullptr, "error:This Sentence does not completed"},
      {u"DECODE[1,  ", nullptr, "error:This Sentence does not completed"},
      {u"DECODE(1)", nullptr, "error:Decode Sentence did not start"},
      {u"Decode", nullptr, "error:Decode Sentence did not start"},
      {u"DECODE[1 2 3 + , 'a']", nullptr, "error:"},
      {u"DECODE[$unknown + 1, 'a']", nullptr, "error:It is an expression which goes wrong"},
      {u"DECODE['a' - 'b', 'a']", nullptr, "error:"},
      {u"DECODE[1 (2), 'a']", nullptr, "error:There are data that are not yet processed in STACK"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Evaluated(c.expression, c.resolver ? *c.resolver : DecodeResolver{}), c.result)
        << folio::core::Utf16ToUtf8(c.expression);
}

TEST(Decode, NoFixedRoomForOperandsOrOperators) {
  // Far more pending operators and operands than any fixed stack would hold.
  std::u16string deep = u"DECODE[";
  for (int i = 0; i < 200; ++i) deep += u"(1+";
  deep += u"1";
  for (int i = 0; i < 200; ++i) deep += u")";
  deep += u")";
  EXPECT_EQ(Evaluated(deep), "n:201");
  std::u16string wide = u"DECODE[1";
  for (int i = 0; i < 200; ++i) wide += u"+1*1";
  wide += u")";
  EXPECT_EQ(Evaluated(wide), "n:201");
}

TEST(Decode, EvaluateNeedsASuccessfulParse) {
  CDecode decode;
  VARIANT v;
  EXPECT_EQ(decode.Evaluate({}, &v), E_FAIL);
  EXPECT_EQ(decode.Parse(u"DECODE[1=2, 'a']"), E_FAIL);
  EXPECT_EQ(decode.Evaluate({}, &v), E_FAIL);
  EXPECT_EQ(decode.Parse(u"DECODE[2, 'a']"), S_OK);
  EXPECT_EQ(decode.Evaluate({}, &v), S_OK);
  EXPECT_EQ(v.vt, VT_BSTR);
  VariantClear(&v);
}
