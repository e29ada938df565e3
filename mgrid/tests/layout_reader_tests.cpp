// The column layout language: cleaning, the reader's records for a layout
// that uses every element and attribute, and the edge cases of reading.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_dataset.h"
#include "layout_dump.h"
#include "layout_test_host.h"
#include "core/codepage.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/layout/item_layouts.h"

namespace folio::mgrid::testing {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(MGRID_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::u16string U(const std::string& s) { return core::Utf8ToUtf16(s); }

// The columns of a text as dumps, or "FAIL" and the count read before it.
std::string Read(LayoutTestHost& host, const std::string& text, std::vector<CMColumn>* out = nullptr) {
  std::vector<CMColumn> columns;
  const bool ok = ReadColumnLayout(host, U(text).c_str(), columns);
  std::string dump = ok ? "" : "FAIL after " + std::to_string(columns.size()) + "\n";
  LayoutDumper dumper(&host.sources);
  for (size_t i = 0; i < columns.size(); ++i) dump += "[" + std::to_string(i) + "]\n" + dumper.Column(columns[i]);
  if (out) *out = std::move(columns);
  return dump;
}

TEST(ColumnLayout, FixtureUsingEveryElementDumpsAsExpected) {
  LayoutTestHost host;
  auto codes = com::Make<common::testing::FakeDataSet>();
  host.dataSets[u"codes"] = com::ComPtr<IDataSet>(codes.get());
  std::string dump = Read(host, ReadFixture("full_layout.xml"));
  dump += LayoutDumper().Tree(host.tree);
  const std::string expected = ReadFixture("full_layout.dump");
  if (dump != expected) std::ofstream(::testing::TempDir() + "full_layout.dump") << dump;
  EXPECT_EQ(dump, expected) << "actual dump written to " << ::testing::TempDir() << "full_layout.dump";
  EXPECT_EQ(host.downloads, std::vector<std::u16string>{u"http://pictures/head.png"});
  EXPECT_EQ(host.compileFailures, 0);
}


// Cleaning keeps the last occurrence of a repeated attribute and takes
// each value's own quote character.
TEST(ColumnLayout, CleaningKeepsLastOccurrenceAndEachValuesQuote) {
  struct Case {
    const char* text;
    const char* cleaned;
  };
  const Case cases[] = {
      {R"(<C id="1" id="2"/>)", R"(<C  id="2"/>)"},
      // An apostrophe inside a double-quoted value does not make every
      // value apostrophe-quoted.
      {R"(<C text="it's" id="1" id="2"/>)", R"(<C text="it's"  id="2"/>)"},
      {R"(<C a='x"y' b="1" a='z'/>)", R"(<C  b="1" a='z'/>)"},
      {R"(<C ID="1" id="2"/>)", R"(<C ID="1" id="2"/>)"},
      // A value holding "name=" is no attribute of its own.
      {R"(<C b="a=1" a="2"/>)", R"(<C b="a=1" a="2"/>)"},
      // Text before the first tag and blanks after the last one go; text
      // between tags belongs to the segment before it, so text after the
      // last tag has no ">" to end it: the text stays as it was.
      {"lead <A/> mid <B/> \n", "<A/> mid <B/>"},
      {"<A/> tail", "<A/> tail"},
      {R"(<T> x="1" x="2"</T>)", R"(<T>  x="2"</T>)"},
      {R"(<A><![CDATA[<b a="1" a="2">]]></A>)", R"(<A><![CDATA[<b a="1" a="2">]]></A>)"},
      {"no tag at all", ""},
      // Segments that cannot be found: the text is loaded as it is.
      {R"(<A><![CDATA[open)", R"(<A><![CDATA[open)"},
      {R"(<A x="1" x="2")", R"(<A x="1" x="2")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Narrow(CleanLayoutText(U(c.text))), c.cleaned) << c.text;
}

constexpr const char* kCell = R"(left="0" right="10" top="0" bottom="20")";

std::string Column(const std::string& inner, const std::string& attributes = R"(id="A")") {
  return "<L><COLUMN " + attributes + ">" + inner + "</COLUMN></L>";
}
std::string Header(const std::string& attributes, const std::string& inner = "") {
  return "<HEADER " + std::string(kCell) + " " + attributes + ">" + inner + "</HEADER>";
}
std::string View(const std::string& attributes) { return "<VIEW " + std::string(kCell) + " " + attributes + "/>"; }

constexpr const char* kHeaderCell = "header.right=10\nheader.bottom=20\nheader.origright=10\n";
constexpr const char* kViewCell = "view.right=10\nview.bottom=20\nview.origright=10\n";

TEST(ColumnLayout, EdgeCasesOfReading) {
  struct Case {
    std::string text;
    std::string result;
  };
  const std::string header = kHeaderCell, view = kViewCell;
  const Case cases[] = {
      {Column("", R"(id="A" id="B")"), "[0]\nid=B\n"},
      {Column("", R"(ID="X" id="A")"), "[0]\nid=A\n"},
      {Column("", R"(text="it's" id="A" id="B")"), "[0]\nid=B\n"},
      {"no markup", "FAIL after 0\n"},
      {Column(Header("", R"(<TEXT><![CDATA[@"x=1" + '<']]></TEXT>)")),
       "[0]\nid=A\nheader.exprflags=00000080\nheader.slot7=\"x=1\" + '<'\n" + header},
      {Column(Header("", "<TEXT><![CDATA[unterminated</TEXT>")), "FAIL after 0\n"},
      {R"(<L><COLUMN id="A"</L>)", "FAIL after 0\n"},
      {"<L><OTHER/></L>", ""},
      {Column("<!-- note -->" + Header("")), "FAIL after 0\n"},
      {Column("plain text" + Header("")), "FAIL after 0\n"},
      {Column(Header("", "<!-- note -->")), "[0]\nid=A\n" + header},
      {Column("<SUPPRESS><!-- note --><REFCOLID>B</REFCOLID></SUPPRESS>"), "[0]\nid=A\nsuppress0=B\n"},
      {Column(View(R"(align="lefttop")") + View(R"(align="CenterCenter")")), "[0]\nid=A\n" + view},
      {Column(View(R"(align="lefttop")") + View(R"(align="center")")), "[0]\nid=A\nview.align=9\n" + view},
      {Column(View(R"(align="FULL")")), "[0]\nid=A\nview.align=-1\n" + view},
      {Column(View(R"(borderstyle="none")")), "[0]\nid=A\nview.borderstyle=0\n" + view},
      {Column(View(R"(sort="true")") + View(R"(sort="yes")"), R"(id="A" view="yes")"), "[0]\nid=A\n" + view},
      {Column(R"(<CHILD inputtype="upper, num"/>)"), "[0]\nid=A\nchild.inputtype=3\n"},
      {Column(R"(<CHILD inputtype="upper"/><CHILD inputtype=""/>)"), "[0]\nid=A\n"},
      {Column(View(R"(color="#FF0000" bgcolor="nosuchcolour")")),
       "[0]\nid=A\nview.color=000000FF\nview.bgcolor=FFFFFFFF\n" + view},
      {Column(View(R"(fontsize="10pt")")), "[0]\nid=A\nview.fontsize=10\nview.lfHeight=-13\n" + view},
      {Column(View(R"(fontsize="@10")")), "[0]\nid=A\nview.exprflags=00000008\nview.slot3=10\n" + view},
      {Column(Header(R"(imagetype="stretch")")), "[0]\nid=A\n" + header},
      {Column(Header(R"(imagepath="p.png" imagetype="Stretch")")),
       "[0]\nid=A\nheader.imagemode=9\nheader.image=set\nheader.right=10\nheader.bottom=20\nheader.imagepath=p.png\n"
       "header.origright=10\n"},
      {Column(Header(R"(imagepath="")")), "FAIL after 0\n"},
      {Column(R"(<GROUP level="1"/><GROUP level="2" text="Total"/>)"),
       "[0]\nid=A\ngroup0.text=bind\ngroup0.level=1\ngroup1.text=Total\ngroup1.level=2\n"},
      {Column(Header(R"(text="one" color="red")") + Header(R"(text="two")")),
       "[0]\nid=A\nheader.color=000000FF\nheader.right=10\nheader.bottom=20\nheader.text=two\nheader.origright=10\n"},
      {R"(<L><COLUMN id="A"/><COLUMN id="B"><VIEW left="0" right="1" top="0"/></COLUMN></L>)",
       "FAIL after 1\n[0]\nid=A\n"},
      {R"(<L><COLUMN referencecolumnid="X"/></L>)", "FAIL after 0\n"},
      {Column(R"(<HEADER left="0" right="1" top="0"/>)"), "FAIL after 0\n"},
      // Edges further than a million pixels from the origin fail the layout.
      {Column(R"(<HEADER left="-2147483648" right="2147483647" top="0" bottom="20"/>)"), "FAIL after 0\n"},
      {Column(R"(<VIEW left="0" right="10" top="0" bottom="1000001"/>)"), "FAIL after 0\n"},
      {Column(R"(<VIEW left="-1000000" right="1000000" top="0" bottom="20"/>)"),
       "[0]\nid=A\nview.left=-1000000\nview.right=1000000\nview.bottom=20\nview.origleft=-1000000\n"
       "view.origright=1000000\n"},
      {Column(R"(<UNKNOWN whatever="1"/><VIEW)" + std::string(" ") + kCell + R"( colour="red" align="middle"/>)"),
       "[0]\nid=A\n" + view},
  };
  for (const Case& c : cases) {
    LayoutTestHost host;
    EXPECT_EQ(Read(host, c.text), c.result) << c.text;
  }
}

// What the reader relies on of the DOM: a repeated attribute is refused
// (the combo item list is loaded without cleaning), blank text between
// elements is no node, and an element's text includes its CDATA.
TEST(ColumnLayout, DomRefusesRepeatsDropsBlankTextAndReadsCdata) {
  std::vector<CComboItem> items;
  EXPECT_FALSE(ReadComboItemList(u"<I><COMBOITEM code=\"1\" code=\"2\"/></I>", items));
  EXPECT_TRUE(ReadComboItemList(u"<I>\n  <COMBOITEM code=\"1\" text=\"a\"/>\n  between\n  <COMBOITEM code=\"2\"/>\n</I>", items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].code.view(), u"2");
  EXPECT_EQ(items[1].text.view(), u"");
  // An XML declaration is the first node: no items, and no failure.
  items.clear();
  EXPECT_TRUE(ReadComboItemList(u"<?xml version=\"1.0\"?><I><COMBOITEM code=\"1\"/></I>", items));
  EXPECT_TRUE(items.empty());

  LayoutTestHost host;
  EXPECT_EQ(Read(host, Column("\n   \n" + Header("", "<TEXT>a<![CDATA[<b>]]>c</TEXT>") + "\n")),
            "[0]\nid=A\n" + std::string(kHeaderCell).insert(std::string(kHeaderCell).find("header.origright"), "header.text=a<b>c\n"));
}

TEST(ColumnLayout, ExpressionThatDoesNotCompileKeepsTheAttributeAndTheLayout) {
  LayoutTestHost host;
  const std::string dump = Read(host, Column(View(R"(color="blue" color="@1 +" text="@(" bgcolor="red")")));
  EXPECT_EQ(host.compileFailures, 2);
  EXPECT_EQ(dump, "[0]\nid=A\nview.bgcolor=000000FF\n" + std::string(kViewCell) + "view.text=@(\n");
}

TEST(ColumnLayout, TreeSettingsSurviveANewLayoutAndKeepTheirBounds) {
  LayoutTestHost host;
  Read(host, Column(R"(<TREE type="2" levelcolumn="LVL" indentwidth="8"/>)"));
  std::vector<CMColumn> columns;
  EXPECT_EQ(Read(host, Column(R"(<TREE type="7" indentwidth="0" thumbsize="-3" iconsize="24"/>)"), &columns),
            "[0]\nid=A\ntree=1\n");
  EXPECT_EQ(LayoutDumper().Tree(host.tree),
            "tree.type=2\ntree.levelcolumn=LVL\ntree.indentwidth=8\ntree.iconsize=24\n");
}

TEST(ColumnLayout, LookupDataSetBindsOnlyWhenTheElementIsFound) {
  LayoutTestHost host;
  auto codes = com::Make<common::testing::FakeDataSet>();
  host.dataSets[u"codes"] = com::ComPtr<IDataSet>(codes.get());
  std::vector<CMColumn> columns;
  Read(host, Column(R"(<CHILD lookupdataid="codes"/><CHILD lookupdataid="missing"/>)"), &columns);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].child.lookupdataid.view(), u"missing");
  EXPECT_EQ(columns[0].child.GetLookupDataSet(), static_cast<IDataSet*>(codes.get()));
}

TEST(ColumnLayout, CursorWordsAndTheArrowForUnknownOnes) {
  LayoutTestHost host;
  std::vector<CMColumn> columns;
  Read(host, Column(Header(R"(cursor="Wait")") + View(R"(cursor="pointer")")), &columns);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].cursor, 6);
  EXPECT_EQ(columns[0].view.cursor, 1);
}

TEST(ColumnLayout, FontNameIsCutToTheFaceFieldOnACharacterBoundary) {
  LayoutTestHost host;
  host.codePage = 949;
  // 15 ASCII letters and then Hangul syllables of two bytes each: 31 bytes
  // end inside the ninth syllable, so eight (16 bytes) fit.
  std::u16string name = u"ABCDEFGHIJKLMNO";
  for (int i = 0; i < 10; ++i) name += u'\uAC00';
  std::vector<CMColumn> columns;
  ASSERT_TRUE(ReadColumnLayout(host, (u"<L><COLUMN id=\"A\"><VIEW left=\"0\" right=\"1\" top=\"0\" bottom=\"1\" fontname=\"" +
                                      name + u"\"/></COLUMN></L>").c_str(),
                               columns));
  const std::string face = columns[0].view.GetFontName();
  EXPECT_EQ(face.size(), 31u);
  EXPECT_EQ(core::ToWide(face, 949), name.substr(0, 23));
}

}  // namespace
}  // namespace folio::mgrid::testing
