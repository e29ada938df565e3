// The page's texts without a dialog: KeyValue read and written in both
// syntaxes, the binding list's order, Parameters, and what a design tool's
// service description puts into the fields.
#include <gtest/gtest.h>

#include <functional>

#include "core/wtext.h"
#include "transaction_page/page_texts.h"

namespace folio::transaction::page {
namespace {

using Texts = std::vector<std::string>;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// "S1:I/R1/D1,O/R2/D2" per entry.
Texts Shown(const std::vector<PageServiceEntry>& entries) {
  Texts out;
  for (const PageServiceEntry& e : entries) {
    std::string line = U8(e.name) + ":";
    for (size_t i = 0; i < e.bindings.size(); ++i)
      line += (i ? "," : "") + U8(e.bindings[i].direction) + "/" + U8(e.bindings[i].recordSetId) + "/" +
              U8(e.bindings[i].dataSetId);
    out.push_back(line);
  }
  return out;
}

TEST(TRPageTexts, KeyValueTexts) {
  struct Case {
    const char16_t* text;
    Texts entries;
    const char* written;  // the entries written back
  };
  const Case cases[] = {
      {u"S1=D1,S2=D2", {"S1:I/input1/D1", "S2:I/input1/D2"}, "S1(I:input1=D1), S2(I:input1=D2)"},
      {u"S1(I:R1=D1, O:R2=D2), S2(I:R3=D3)", {"S1:I/R1/D1,O/R2/D2", "S2:I/R3/D3"},
       "S1(I:R1=D1, O:R2=D2), S2(I:R3=D3)"},
      // Blanks and tabs anywhere; any letter but I is an output.
      {u" S 1 (\tI : R1 = D1 ,x:R2=D2)", {"S1:I/R1/D1,O/R2/D2"}, "S1(I:R1=D1, O:R2=D2)"},
      // Unbalanced parentheses: nothing.
      {u"S1(I:R1=D1", {}, ""},
      {u"S1(I:R1=D1))", {}, ""},
      // Text after the last group is ignored; commas before a name go.
      {u"S1(I:R1=D1),S2=D2", {"S1:I/R1/D1"}, "S1(I:R1=D1)"},
      // Parts without ":" or "=" are skipped, in either syntax.
      {u"S1(I:R1=D1,broken,I=R2),S2(I:R3=D3)", {"S1:I/R1/D1", "S2:I/R3/D3"}, "S1(I:R1=D1), S2(I:R3=D3)"},
      {u"S1=D1,lost,S2=D2", {"S1:I/input1/D1", "S2:I/input1/D2"}, "S1(I:input1=D1), S2(I:input1=D2)"},
      {u"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    const std::vector<PageServiceEntry> entries = ParseKeyValueText(c.text);
    EXPECT_EQ(Shown(entries), c.entries);
    EXPECT_EQ(U8(WriteKeyValueText(entries)), c.written);
  }
}

TEST(TRPageTexts, BindingsGoToTheirServiceInputsFirst) {
  std::vector<PageServiceEntry> entries;
  AddBinding(entries, u"S1", {u"O", u"R2", u"D2"});
  AddBinding(entries, u"S1", {u"I", u"R1", u"D1"});
  AddBinding(entries, u"S2", {u"I", u"R3", u"D3"});
  AddBinding(entries, u"S1", {u"O", u"R4", u"D4"});
  AddBinding(entries, u"s2", {u"O", u"R5", u"D5"});  // names compare exactly
  EXPECT_EQ(Shown(entries), (Texts{"S1:I/R1/D1,O/R2/D2,O/R4/D4", "S2:I/R3/D3", "s2:O/R5/D5"}));
  EXPECT_EQ(U8(WriteKeyValueText(entries)), "S1(I:R1=D1, O:R2=D2, O:R4=D4), S2(I:R3=D3), s2(O:R5=D5)");
}

TEST(TRPageTexts, ParameterTexts) {
  struct Case {
    const char16_t* text;
    Texts pairs;
    const char* written;
  };
  const Case cases[] = {
      {u"a=1,b=2", {"a|1", "b|2"}, "a=1,b=2"},
      // Blanks around names and values go; inner blanks of a value stay.
      {u" a = Kim Lee ,\tb=\t2", {"a|Kim Lee", "b|2"}, "a=Kim Lee,b=2"},
      // The first "=" splits; an empty value is kept; parts without "=" are skipped.
      {u"q=x=y,empty=,none", {"q|x=y", "empty|"}, "q=x=y,empty="},
      {u"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.text));
    const std::vector<PageParameter> parameters = ParseParametersText(c.text);
    Texts pairs;
    for (const PageParameter& p : parameters) pairs.push_back(U8(p.variable) + "|" + U8(p.value));
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_EQ(U8(WriteParametersText(parameters)), c.written);
  }
}

TEST(TRPageTexts, ServiceDescriptions) {
  auto description = [](const char16_t* file, LONG kind, const char16_t* first, const char16_t* second) {
    common::ServiceDescription d;
    d.serviceFile = file;
    d.server = u"/srv:80/";
    d.kind = kind;
    d.firstPath = first;
    d.secondPath = second;
    d.recordSetIds = {u"rs0", u"rs1"};
    d.directions = {1, 0};
    d.variables = {u"v0", u"v1"};
    d.secondVariables = {u"w0", u"w1"};
    return d;
  };
  struct Case {
    common::ServiceDescription d;
    LONG chosenRecordSet, chosenVariable;
    const char* action;  // "-": none
    const char* recordSet;  // "-": none
    int input;              // -1: the buttons stay
    const char* variables;  // joined; "-": the list stays empty
    const char* variable;   // "-": none
  };
  const Case cases[] = {
      // Kind 1: a JSP or ASPX file after "/", others after "." with a second
      // path and after "/" without one.
      {description(u"order.jsp", 1, u"/app/", u"/pkg/"), 0, 1, "/app/pkg/order.jsp", "rs0", 1, "v0,v1", "v1"},
      {description(u"Order.ASPX", 1, u"", u"pkg"), 1, 0, "pkg/Order.ASPX", "rs1", 0, "v0,v1", "v0"},
      {description(u"Order", 1, u"app", u"pkg"), -1, -1, "/app/pkg.Order", "-", -1, "-", "-"},
      {description(u"svc.do", 1, u"app", u""), -1, -1, "/app/svc.do", "-", -1, "-", "-"},
      {description(u"svc.do", 1, u"", u"pkg"), -1, -1, "pkg.svc.do", "-", -1, "-", "-"},
      // Another kind: no Action; the second variable list, whose chosen
      // text is the first list's when a record set is chosen.
      {description(u"svc", 0, u"app", u"pkg"), -1, 1, "-", "-", -1, "w0,w1", "w1"},
      {description(u"svc", 0, u"app", u"pkg"), 0, 1, "-", "rs0", 1, "w0,w1", "v1"},
      // Chosen indexes outside the lists choose nothing.
      {description(u"svc", 1, u"", u""), 5, 9, "/svc", "-", -1, "v0,v1", "-"},
  };
  for (const Case& c : cases) {
    common::ServiceDescription d = c.d;
    d.chosenRecordSet = c.chosenRecordSet;
    d.chosenVariable = c.chosenVariable;
    SCOPED_TRACE(U8(d.serviceFile) + " " + std::to_string(d.kind));
    const ServiceFields f = FieldsOfServiceDescription(d);
    EXPECT_EQ(U8(f.serverIp), "srv:80");
    EXPECT_EQ(U8(f.serviceName), U8(d.serviceFile));
    EXPECT_EQ(f.recordSetIds.size(), 2u);
    EXPECT_EQ(f.action ? U8(*f.action) : "-", c.action);
    EXPECT_EQ(f.recordSetId ? U8(*f.recordSetId) : "-", c.recordSet);
    EXPECT_EQ(f.input ? int(*f.input) : -1, c.input);
    std::string variables = "-";
    if (f.variables) {
      variables.clear();
      for (const auto& v : *f.variables) variables += (variables.empty() ? "" : ",") + U8(v);
    }
    EXPECT_EQ(variables, c.variables);
    EXPECT_EQ(f.variable ? U8(*f.variable) : "-", c.variable);
  }
}

TEST(TRPageTexts, AServiceDescriptionRecordIsCopiedOnlyWhenItHoldsTogether) {
  std::vector<LPCWSTR> ids{u"rs0"}, variables{u"v0"};
  std::vector<LONG> directions{1};
  const common::ServiceDescriptionRecord good{sizeof(common::ServiceDescriptionRecord),
                                              u"svc.jsp", u"srv", 1, u"app", nullptr,
                                              1, ids.data(), 1, directions.data(), 0,
                                              1, variables.data(), 0, nullptr, -1};
  std::optional<common::ServiceDescription> read = common::ReadServiceDescription(reinterpret_cast<LPARAM>(&good));
  ASSERT_TRUE(read);
  EXPECT_EQ(U8(read->serviceFile), "svc.jsp");
  EXPECT_EQ(U8(read->secondPath), "");  // a null text is empty
  EXPECT_EQ(read->recordSetIds.size(), 1u);
  EXPECT_EQ(read->directions, std::vector<LONG>{1});
  EXPECT_EQ(read->chosenVariable, -1);

  const std::function<void(common::ServiceDescriptionRecord&)> breaks[] = {
      [](auto& r) { r.cbSize = 0; },
      [](auto& r) { r.cbSize += 8; },
      [](auto& r) { r.recordSetCount = -1; },
      [](auto& r) { r.recordSetIds = nullptr; },
      [](auto& r) { r.directionCount = 70000; },
      [](auto& r) { r.directions = nullptr; },
      [](auto& r) { r.secondVariableCount = 1; },  // no list for it
  };
  for (const auto& breakIt : breaks) {
    common::ServiceDescriptionRecord bad = good;
    breakIt(bad);
    EXPECT_FALSE(common::ReadServiceDescription(reinterpret_cast<LPARAM>(&bad)));
  }
  EXPECT_FALSE(common::ReadServiceDescription(0));
}

}  // namespace
}  // namespace folio::transaction::page
