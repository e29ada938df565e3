// VSS style sheets: reading, selection and collection through the COM
// object, imports from the loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "dochost/net/fetch_rule.h"
#include "dochost/style/folio_active_style.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "xml/xml.h"

using namespace folio::dochost;
using folio::core::Bstr;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

struct VStyleTest : ::testing::Test {
  void SetUp() override { folio::xml::RegisterClasses(); }

  // Selects element (with id and class) inside the enclosing elements, and
  // answers the collected "name:value;" text.
  std::string Collect(const std::vector<std::vector<const char16_t*>>& selection) {
    for (const auto& s : selection) {
      VARIANT ref;
      VariantInit(&ref);
      if (s.size() > 3) {
        ref.vt = VT_BSTR;
        ref.bstrVal = SysAllocString(s[3]);
      } else {
        ref.vt = VT_ERROR;
        ref.scode = DISP_E_PARAMNOTFOUND;
      }
      style->SelectVStyle(Bstr(s[0]), Bstr(s.size() > 1 ? s[1] : u""), Bstr(s.size() > 2 ? s[2] : u""), ref);
      VariantClear(&ref);
    }
    Bstr out;
    style->GetStyleDataString(Bstr(u":"), Bstr(u";"), &out);
    for (size_t i = 0; i < selection.size(); ++i) EXPECT_EQ(style->UnselectVStyle(), S_OK);
    return out.utf8();
  }
  void Import(const std::u16string& sheet) { style->ImportVStyleString(Bstr(u"http://127.0.0.1/"), Bstr(sheet)); }

  folio::com::testing::TempHome home;
  folio::com::testing::StaThread sta;
  folio::com::ComPtr<CFolioActiveStyle> style = folio::com::Make<CFolioActiveStyle>();
};

// The handler's collection as "name:value;" text.
std::string CollectedText(CVStyleNodeHandler& handler) {
  std::string out;
  for (const VStyleCollected& c : handler.Collect()) out += c.nameUtf8 + ":" + c.valueUtf8 + ";";
  return out;
}

}  // namespace

TEST_F(VStyleTest, SheetsSelectionsAndCollections) {
  Import(u"grid { color: red; font-size: 9pt }\n"
         u"#a { color: blue } grid { border: 1px }\n"
         u"A, B { x: 1 }\n"
         u"sec [ .h { y: 2 } ]\n"
         u"q { x: 'a;b'; z: {c;d} }\n"
         u"lo\nng { w: 3 }\n"
         u"/* comment */ grid cell { t: 4 /* inside */ }\n"
         u"p { : 1; n: ; m  : 5 }");
  // Collection order is the page tree's: buckets in order of first use, post-order
  // by hash inside one (color and border share a bucket, border hangs below color).
  EXPECT_EQ(Collect({{u"grid"}}), "border:1px;color:red;font-size:9pt;");
  // Inside grid only the inherited property reaches cell, with cell's own rule.
  EXPECT_EQ(Collect({{u"grid"}, {u"cell"}}), "font-size:9pt;t:4;");
  // An id part (rank 3) wins over an element part (rank 1) at the same depth.
  EXPECT_EQ(Collect({{u"grid", u"a"}}), "border:1px;color:blue;font-size:9pt;");
  EXPECT_EQ(Collect({{u"A"}}), "x:1;");
  EXPECT_EQ(Collect({{u"b"}}), "x:1;");
  EXPECT_EQ(Collect({{u"sec"}, {u"any", u"", u"h"}}), "y:2;");
  EXPECT_EQ(Collect({{u"q"}}), "x:'a;b';z:{c;d};");
  EXPECT_EQ(Collect({{u"long"}}), "w:3;");  // a line break inside a part separates nothing
  EXPECT_EQ(Collect({{u"p"}}), "m:5;");     // empty names and values are no properties
  EXPECT_EQ(Collect({{u"nothing"}}), "");
  EXPECT_EQ(style->UnselectVStyle(), S_FALSE);

  LONG count = 0;
  style->SelectVStyle(Bstr(u"grid"), Bstr(u"a"), Bstr(u""), VARIANT{});
  EXPECT_EQ(style->CollectStyleData(&count), S_OK);
  EXPECT_EQ(count, 3);
  Bstr name, value;
  EXPECT_EQ(style->GetStyleData(1, &name, &value), S_OK);
  EXPECT_EQ(name.view(), u"color");
  EXPECT_EQ(value.view(), u"blue");
  EXPECT_EQ(style->GetStyleData(3, &name, &value), S_FALSE);
  EXPECT_EQ(style->GetStyleRealDataCount(&count), S_OK);
  EXPECT_EQ(count, 4);  // grid's three entries and #a's one, duplicates included
  style->UnselectVStyle();
}

// Elements opened and closed one at a time, with collections between them,
// and a sheet read while elements are open: what names nothing before the
// sheet may name a part after it, and closing an element that named a part
// must not leave the collection of its time behind.
TEST_F(VStyleTest, CollectionsFollowTheOpenElementsAndSheetsReadMeanwhile) {
  struct Step {
    const char16_t* select;  // an element to open, or null to close the innermost
    const char16_t* sheet;   // a sheet read before the step, or null
    const char* collected;
  };
  const Step steps[] = {
      {u"grid", u"grid { color: red }", "color:red;"},
      {u"cell", nullptr, ""},  // color is grid's own, cell names nothing yet
      {u"row", nullptr, ""},
      {nullptr, u"grid cell { t: 4 } wide { w: 1 }", "t:4;"},  // cell names a part now
      {nullptr, nullptr, "color:red;"},
      {nullptr, nullptr, ""},
      {u"wide", nullptr, "w:1;"},
      {u"cell", nullptr, ""},
      {nullptr, nullptr, "w:1;"},
      {u"other", nullptr, ""},
      {nullptr, nullptr, "w:1;"},
      {nullptr, nullptr, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.collected);
    if (step.sheet) Import(step.sheet);
    if (step.select)
      style->SelectVStyle(Bstr(step.select), Bstr(u""), Bstr(u""), VARIANT{});
    else
      EXPECT_EQ(style->UnselectVStyle(), S_OK);
    Bstr out;
    style->GetStyleDataString(Bstr(u":"), Bstr(u";"), &out);
    EXPECT_EQ(out.utf8(), step.collected);
  }
  EXPECT_EQ(style->UnselectVStyle(), S_FALSE);
}

// Names as the translator gives them (UTF-8, of every length, plain or
// not, with a null inside), opened before a sheet that names them is read
// and again after it: each names its part once the sheet has it, however
// many records lie open before it.
TEST_F(VStyleTest, NamesInUtf8NameTheirPartsWhenASheetHasThemEvenLater) {
  using namespace std::string_literals;
  struct Case {
    std::string element, id, cls, ref;
    const char16_t* rule;  // the sheet's rule that the record alone names
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  const Case cases[] = {
      {"a", "", "", "", u"a { p0: 0 }"},
      {"nothing", "x", "", "", u"#x { p1: 1 }"},
      {"abcd", "", "c1234567", "", u".c1234567 { p2: 2 }"},
      {"abcdefg", "", "", "", u"abcdefg { p3: 3 }"},
      {"abcdefgh", "", "", "", u"abcdefgh { p4: 4 }"},
      {"ABCDEFGHIJKLMNOp", "", "", "", u"abcdefghijklmnop { p5: 5 }"},
      {"abcdefghijklmnopq", "", "", "", u"abcdefghijklmnopq { p6: 6 }"},
      {letters + letters, "", "", "", nullptr},
      {"gr\xC3\xB6\xC3\x9F" "e", "", "", "", u"gr\u00f6\u00dfe { p8: 8 }"},
      {"ab\0cd"s, "", "", "", u"ab { p9: 9 }"},
      {"\0zz"s, "q", "", "", u"#q { p10: 10 }"},
      {"none", "", "", "r1", u"~r1 { p11: 11 }"},
      {"xyz", "", "", "", u"xyw { p12: 12 }"},  // another name of the same length and start
  };
  std::u16string sheet;
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::u16string rule = cases[i].rule ? cases[i].rule : u"";
    if (!cases[i].rule) rule = folio::core::Utf8ToUtf16(letters + letters) + u" { p7: 7 }";
    sheet += rule + u"\n";
    expected.push_back(i == 12 ? "" : "p" + std::to_string(i) + ":" + std::to_string(i) + ";");
  }
  CVStyleNodeHandler handler;
  CVStyleParser parser(handler, nullptr);
  auto collected = [&] { return CollectedText(handler); };
  auto open = [&](const Case& c) {
    const std::string_view id = c.id, cls = c.cls, ref = c.ref;
    handler.SelectUtf8(c.element, c.id.empty() ? nullptr : &id, c.cls.empty() ? nullptr : &cls,
                       c.ref.empty() ? nullptr : &ref);
  };
  // Each case is followed by a filler record that names nothing, so that
  // the records' texts outgrow their first room.
  const std::string filler = "fillerfillerfill";
  const std::string_view fillerId = "idididididididid";
  for (const Case& c : cases) {
    open(c);
    EXPECT_EQ(collected(), "");
    handler.SelectUtf8(filler, &fillerId, nullptr, nullptr);
  }
  parser.Parse(sheet, u"http://127.0.0.1/");
  for (size_t i = std::size(cases); i-- > 0;) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(handler.Unselect());
    EXPECT_EQ(collected(), expected[i]);
    // Every open record's entries count, the enclosing ones' too.
    EXPECT_EQ(handler.RealDataCount(), std::count_if(expected.begin(), expected.begin() + static_cast<long>(i) + 1,
                                                     [](const std::string& e) { return !e.empty(); }));
    EXPECT_TRUE(handler.Unselect());
  }
  EXPECT_FALSE(handler.Unselect());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    open(cases[i]);
    EXPECT_EQ(collected(), expected[i]);
    handler.SelectUtf8(filler, &fillerId, nullptr, nullptr);
    EXPECT_EQ(collected(), "");
  }
}

// Elements under the same named parts collect what was collected for the
// first of them (the same kept collection), others their own; a sheet that
// changes a value without naming anything new is seen by elements already
// open; a name given as one kind of part is no other kind's; and past the
// names and collections that are kept, each is worked out as it comes.
TEST_F(VStyleTest, CollectionsAreKeptForTheNamedPartsOfTheOpenElements) {
  CVStyleNodeHandler handler;
  CVStyleParser parser(handler, nullptr);
  auto collected = [&] { return CollectedText(handler); };
  auto open = [&](std::string_view element, std::string_view id = {}) {
    handler.SelectUtf8(element, id.empty() ? nullptr : &id, nullptr, nullptr);
  };
  parser.Parse(u"grid { a: 1 } grid cell { b: 2 } #g1 { c: 3 } #a { x: 1 } a { y: 2 }", u"http://127.0.0.1/");

  open("grid", "g2");
  EXPECT_EQ(collected(), "a:1;");
  const auto grid = handler.CollectedKey();
  EXPECT_NE(grid.kept, nullptr);
  open("cell", "c7");
  EXPECT_EQ(collected(), "b:2;");
  const auto cell = handler.CollectedKey();
  EXPECT_NE(cell, grid);
  handler.Unselect();
  handler.Unselect();
  open("grid", "g3");  // g3 names nothing: the same parts as g2's grid
  EXPECT_EQ(collected(), "a:1;");
  EXPECT_EQ(handler.CollectedKey(), grid);
  open("cell");
  EXPECT_EQ(collected(), "b:2;");
  EXPECT_EQ(handler.CollectedKey(), cell);
  handler.Unselect();
  handler.Unselect();
  open("grid", "g1");
  EXPECT_EQ(collected(), "a:1;c:3;");
  EXPECT_NE(handler.CollectedKey(), grid);
  open("cell");
  EXPECT_EQ(collected(), "b:2;");
  EXPECT_NE(handler.CollectedKey(), cell);  // under other parts
  handler.Unselect();

  // A new value for a part the sheets had: grid g1 stays open.
  parser.Parse(u"grid { a: 9 }", u"http://127.0.0.1/");
  EXPECT_EQ(collected(), "a:9;c:3;");
  handler.Unselect();
  open("grid", "g2");
  EXPECT_EQ(collected(), "a:9;");
  EXPECT_NE(handler.CollectedKey(), grid);
  handler.Unselect();

  // "#a" as an element's name is the text of the id part #a, and an
  // element a is not.
  open("q", "a");
  EXPECT_EQ(collected(), "x:1;");
  handler.Unselect();
  handler.Select(u"#a", u"", u"", u"");
  EXPECT_EQ(collected(), "x:1;");
  handler.Unselect();
  open("a");
  EXPECT_EQ(collected(), "y:2;");
  handler.Unselect();
  open("q", "a");
  EXPECT_EQ(collected(), "x:1;");
  handler.Unselect();

  // More names than are kept: every one collects its own.
  constexpr int kNames = 1500;
  std::u16string sheet;
  for (int i = 0; i < kNames; ++i) {
    const std::u16string n = folio::core::Utf8ToUtf16(std::to_string(i));
    sheet += u"#i" + n + u" { n: " + n + u" }\n";
  }
  parser.Parse(sheet, u"http://127.0.0.1/");
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kNames; ++i) {
      const std::string id = "i" + std::to_string(i);
      open("p", id);
      ASSERT_EQ(collected(), "n:" + std::to_string(i) + ";") << round << " " << i;
      handler.Unselect();
    }
  }
  EXPECT_FALSE(handler.Unselect());
}

TEST_F(VStyleTest, AGridsNamedPartsAreAnnouncedToThePartBeforeThem) {
  Import(u"qvgrid selectioncolor sc1 { bgcolor: red }");
  style->SelectVStyle(Bstr(u"qvgrid"), Bstr(u""), Bstr(u""), VARIANT{});
  LONG count = 0;
  style->CollectStyleData(&count);
  ASSERT_EQ(count, 1);
  Bstr name, value;
  style->GetStyleData(0, &name, &value);
  EXPECT_EQ(name.view(), u"$C_selectioncolor");
  EXPECT_EQ(value.view(), u"selectioncolor");
  style->SelectVStyle(Bstr(u"selectioncolor"), Bstr(u""), Bstr(u""), VARIANT{});
  style->CollectStyleData(&count);
  ASSERT_EQ(count, 1);
  style->GetStyleData(0, &name, &value);
  EXPECT_EQ(name.view(), u"$C_sc1");
}

TEST_F(VStyleTest, ImportsComeFromTheSameOriginOnlyAndOnce) {
  TestServer server;
  TestServer other;
  server.Answer("/base.vss", Reply::Text("@import url(\"more.vss\");\ngrid { color: red }"));
  server.Answer("/more.vss", Reply::Text("@import url('base.vss');\ncell { color: green }\n@media x {}"));
  other.Answer("/evil.vss", Reply::Text("grid { stolen: yes }"));
  server.Answer("/cross.vss", Reply::Text("@import url(\"" + other.Url("/evil.vss") + "\");\nrow { h: 1 }"));

  style->ImportVStyleUrl(Bstr(server.WUrl("/")), Bstr(u"base.vss"));
  EXPECT_EQ(Collect({{u"grid"}}), "color:red;");
  EXPECT_EQ(Collect({{u"cell"}}), "color:green;");
  // Each sheet was read once: the cycle base -> more -> base stops.
  int baseRequests = 0;
  for (const auto& r : server.Requests()) baseRequests += r.path == "/base.vss";
  EXPECT_EQ(baseRequests, 1);

  style->ImportVStyleUrl(Bstr(server.WUrl("/")), Bstr(u"cross.vss"));
  EXPECT_EQ(Collect({{u"row"}}), "h:1;");
  EXPECT_EQ(Collect({{u"grid"}}), "color:red;");
  EXPECT_TRUE(other.Requests().empty());

  // A sheet served over http names no local file.
  server.Answer("/local.vss", Reply::Text("@import url(\"file:///etc/passwd\");"));
  style->ImportVStyleUrl(Bstr(server.WUrl("/")), Bstr(u"local.vss"));
  EXPECT_EQ(Collect({{u"root"}}), "");
  EXPECT_FALSE(MayInclude(u"http://a/x.fol", u"file:///etc/passwd"));
  EXPECT_TRUE(MayInclude(u"file:///home/a/x.fol", u"file:///home/a/y.vss"));
  EXPECT_TRUE(MayInclude(u"http://a:80/x", u"http://A/y"));
  EXPECT_FALSE(MayInclude(u"http://a/x", u"https://a/y"));
  EXPECT_FALSE(MayInclude(u"http://a/x", u"ftp://a/y"));
  EXPECT_FALSE(MayInclude(u"", u"http://a/y"));
}
