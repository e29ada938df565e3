// Writing run-time changes into the stored column layout: every change is
// checked by reading the text back, since the serialization is the DOM's.
#include <gtest/gtest.h>

#include "com/object.h"
#include "core/bstr.h"
#include "layout_dump.h"
#include "layout_test_host.h"
#include "mgrid/layout/layout_rewrite.h"

namespace folio::mgrid::testing {
namespace {

constexpr const char16_t* kLayout =
    u"<L>\n"
    u"  <COLUMN id=\"A\" view=\"true\" view=\"true\">\n"
    u"    <HEADER left=\"0\" right=\"10\" top=\"0\" bottom=\"20\" text=\"Name\"/>\n"
    u"    <VIEW left=\"0\" right=\"10\" top=\"0\" bottom=\"20\"/>\n"
    u"    <GROUP level=\"1\" text=\"one\"/>\n"
    u"    <GROUP level=\"2\" text=\"two\"/>\n"
    u"    <SUPPRESS><REFCOLID>X</REFCOLID><REFERENCECOLUMNID>Y</REFERENCECOLUMNID></SUPPRESS>\n"
    u"  </COLUMN>\n"
    u"  <COLUMN id=\"B\"><Header left=\"1\" right=\"2\" top=\"0\" bottom=\"20\"/>"
    u"<CHILD type=\"combo\"><COMBOITEM code=\"1\" text=\"old\"/></CHILD></COLUMN>\n"
    u"</L>\n";

std::string Dump(const std::u16string& text) {
  LayoutTestHost host;
  std::vector<CMColumn> columns;
  if (!ReadColumnLayout(host, text.c_str(), columns)) return "unreadable";
  std::string dump;
  LayoutDumper dumper(&host.sources);
  for (const CMColumn& column : columns) dump += dumper.Column(column);
  return dump;
}

// The dump lines a change adds or takes away, compared with the layout
// before it: "+line" and "-line" in order.
std::string Difference(const std::string& before, const std::string& after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(text.substr(start, end - start));
    return out;
  };
  const auto a = lines(before), b = lines(after);
  std::string diff;
  for (const std::string& line : a)
    if (std::find(b.begin(), b.end(), line) == b.end()) diff += "-" + line + "\n";
  for (const std::string& line : b)
    if (std::find(a.begin(), a.end(), line) == a.end()) diff += "+" + line + "\n";
  return diff;
}

core::Variant Bool(bool value) { return core::Variant(value); }

TEST(LayoutRewrite, EveryKindOfChangeReadsBackIntoTheRecords) {
  struct Case {
    const char* name;
    LayoutAddress address;
    core::Variant value;
    const char* difference;
  };
  const Case cases[] = {
      {"column text", {u"A", u"refcolid", nullptr}, core::Variant(u"CUST"), "+referencecolumnid=CUST\n"},
      {"column index", {u"A", u"index", nullptr}, core::Variant(5), "+index=5\n"},
      {"view from a number", {u"A", u"view", nullptr}, core::Variant(0), "+visible=0\n"},
      {"view from a boolean", {u"A", u"view", nullptr}, Bool(false), "+visible=0\n"},
      {"header size", {u"A", u"<HEADER>", u"fontsize"}, core::Variant(12),
       "+header.fontsize=12\n+header.lfHeight=-16\n"},
      {"header flag from a number", {u"A", u"<HEADER>", u"fix"}, core::Variant(1), "+header.fix=1\n"},
      {"header text", {u"A", u"<HEADER>", u"text"}, core::Variant(u"Client"),
       "-header.text=Name\n+header.text=Client\n"},
      {"view flag", {u"A", u"<VIEW>", u"sort"}, Bool(true), "+view.sort=1\n"},
      {"view margin from a double", {u"A", u"<VIEW>", u"leftmargin"}, core::Variant(7.5), "+view.leftmargin=7\n"},
      {"second of two groups", {u"A", u"<GROUP>", u"text", 2}, core::Variant(u"Sum"),
       "-group1.text=two\n+group1.text=Sum\n"},
      {"a new group", {u"A", u"<GROUP>", u"text", 3}, core::Variant(u"three"),
       "+group2.text=three\n+group2.level=3\n"},
      {"suppress list", {u"A", u"<SUPPRESS>", nullptr}, core::Variant(u" P ,, Q\r\n"),
       "-suppress0=X\n-suppress1=Y\n+suppress0=P\n+suppress1=Q\n"},
      {"a new child", {u"A", u"<CHILD>", u"limitlength"}, core::Variant(10), "+child.limitlength=10\n"},
      {"child flag", {u"A", u"<CHILD>", u"select"}, core::Variant(0), "+child.select=0\n"},
      {"combo items", {u"B", u"<CHILD>", u"comboitemlist"},
       core::Variant(u"<ITEMS><COMBOITEM code=\"7\" text=\"seven\"/>text<COMBOITEM code=\"8\" text=\"eight\"/></ITEMS>"),
       "-child.comboitem0=1:old\n+child.comboitem0=7:seven\n+child.comboitem1=8:eight\n"},
      {"tree", {u"A", u"<TREE>", u"hasline"}, Bool(false), "+tree=1\n"},
  };
  const std::string before = Dump(kLayout);
  for (const Case& c : cases) {
    std::u16string text = kLayout;
    ASSERT_TRUE(SetColumnLayoutAttribute(&text, c.address, c.value)) << c.name;
    EXPECT_EQ(Difference(before, Dump(text)), c.difference) << c.name << "\n" << Narrow(text);
  }
}

TEST(LayoutRewrite, EdgeCases) {
  // A flag is replaced where it stands; repeated attributes are gone.
  std::u16string text = kLayout;
  ASSERT_TRUE(SetColumnLayoutAttribute(&text, {u"A", u"view", nullptr}, Bool(false)));
  EXPECT_NE(text.find(u"<COLUMN id=\"A\" view=\"false\">"), std::u16string::npos) << Narrow(text);
  EXPECT_EQ(text.find(u"view=\"true\""), std::u16string::npos);

  // A new section goes last; "<HEADER>" does not match "Header".
  text = kLayout;
  ASSERT_TRUE(SetColumnLayoutAttribute(&text, {u"B", u"<HEADER>", u"text"}, core::Variant(u"new")));
  EXPECT_NE(text.find(u"</CHILD><HEADER text=\"new\"/></COLUMN>"), std::u16string::npos) << Narrow(text);

  // Every column of the id changes.
  text = u"<L><COLUMN id=\"A\"/><COLUMN id=\"A\"/><COLUMN id=\"C\"/></L>";
  ASSERT_TRUE(SetColumnLayoutAttribute(&text, {u"A", u"index", nullptr}, core::Variant(4)));
  EXPECT_EQ(Dump(text), "id=A\nindex=4\nid=A\nindex=4\nid=C\n");

  // An id nobody has: the text is normalised, nothing else changes.
  text = kLayout;
  ASSERT_TRUE(SetColumnLayoutAttribute(&text, {u"Z", u"index", nullptr}, core::Variant(1)));
  EXPECT_EQ(text.find(u"  "), std::u16string::npos) << Narrow(text);
  EXPECT_EQ(text.find(u"view=\"true\" view"), std::u16string::npos);
  EXPECT_EQ(Dump(text), Dump(kLayout));
}

TEST(LayoutRewrite, FailuresLeaveTheTextAsItWas) {
  struct Case {
    const char* name;
    std::u16string text;
    LayoutAddress address;
    core::Variant value;
  };
  auto object = com::Make<common::testing::FakeDataSet>();
  const Case cases[] = {
      {"malformed", u"<L><COLUMN id=\"A\"></L>", {u"A", u"index", nullptr}, core::Variant(1)},
      {"column without id", u"<L><COLUMN/></L>", {u"A", u"index", nullptr}, core::Variant(1)},
      {"value without text", kLayout, {u"A", u"index", nullptr}, core::Variant(static_cast<IUnknown*>(object.get()))},
      {"attribute name the DOM refuses", kLayout, {u"A", u"<VIEW>", u"two words"}, core::Variant(1)},
      {"key without letters", kLayout, {u"A", u"<1>", u"x"}, core::Variant(1)},
      {"combo list that does not load", kLayout, {u"B", u"<CHILD>", u"comboitemlist"}, core::Variant(u"<A>")},
  };
  for (const Case& c : cases) {
    std::u16string text = c.text;
    EXPECT_FALSE(SetColumnLayoutAttribute(&text, c.address, c.value)) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST(SplitText, PiecesEscapesAndTrimming) {
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    const char16_t* trim;
    WCHAR escape;
    std::vector<std::u16string> pieces;
  };
  const Case cases[] = {
      {u"a::b::", u"::", u"", 0, {u"a", u"b", u""}},
      {u"x\n,y", u",", u"", u'\n', {u"x,y"}},
      {u"  a  ", u",", u" \t\r\n", 0, {u"a"}},
      {u"", u"::", nullptr, 0, {u""}},
      {u"\\,a,b\\,c", u",", nullptr, u'\\', {u",a", u"b,c"}},
      {u" a , , b ", u",", u" ", 0, {u"a", u"", u"b"}},
      {u"col::<GROUP>::2::text", u"::", nullptr, 0, {u"col", u"<GROUP>", u"2", u"text"}},
  };
  for (const Case& c : cases) {
    common::CTextArray pieces;
    pieces.Add(u"left over");
    const int count = SplitText(pieces, c.text, c.separator, c.trim, c.escape);
    std::vector<std::u16string> got;
    for (int i = 0; i < pieces.GetCount(); ++i) got.emplace_back(pieces.GetAt(i) ? pieces.GetAt(i) : u"");
    EXPECT_EQ(count, static_cast<int>(c.pieces.size())) << Narrow(c.text);
    EXPECT_EQ(got, c.pieces) << Narrow(c.text);
  }
}

}  // namespace
}  // namespace folio::mgrid::testing
