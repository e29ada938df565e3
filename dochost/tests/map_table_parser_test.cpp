#include <gtest/gtest.h>

#include <string>

#include "dochost/maptable/map_table_parser.h"
#include "dochost/net/broker_address.h"
#include "map_table_test.h"

using namespace folio::dochost;
using folio::dochost::testing::ParsedTable;
using folio::dochost::testing::ParseTable;

namespace {

// A small table that shows most of the language: comments, escapes,
// variables, blocks of every kind, nested descs, use and jmp links.
const char kTable[] =
    "# A table of the tests; a comment runs to its semicolon ;\n"
    "define = (\n"
    "  FOLIO_PREFIX = \"<html>#0D#0A##x#2\";  # prefix\n"
    "    over two lines ;\n"
    "  ARF_LAP_PREFIX = \"<comment>\";\n"
    "  STYLE_ELEMENT = style;\n"
    "  UNICODE_PAGE = \"@/Decode[$componentset == 'unicode', 1, 0]\";\n"
    "  Variable:( cls_grid = \"EA8B6EE6\"; cls_grid = \"second\"; scroll_yes = \"yes\"; )\n"
    "  repeat = (\n"
    "    start = ( text = ( \"<R>\" ) )\n"
    "    ^column = ( start = ( text = ( \"<C>\", ) ) use = /define/repeat )\n"
    "  )\n"
    ")\n"
    "description = (\n"
    "  qvgrid = (\n"
    "    arflap\n"
    "    start = ( space = \" \", symvalue = double,\n"
    "              text = ( \"<object classid=#22CLSID:\", $*name=$*value, \">\" ) )\n"
    "    desc = ( type = style, after = \"\", symvalue = single_auto, list = ( dataid, tooltip, ),\n"
    "             text = ( \"<param \", name=$*name, \" \", value=$*value, \">\", ) )\n"
    "    desc = ( type = repeat, space = \"\", symvalue = none, desc = ( type = array ) desc = ( optional ) )\n"
    "    ^column = ( jmp = /define/repeat/column )\n"
    "    ^style = ( start = ( text = ( \"<b>\", $*name:$*value, \";\", \"</style>\" ) ) jmp = /define/repeat/column )\n"
    "    end = ( text = ( \"</object>\" ) )\n"
    "  )\n"
    ")\n";

const char kDump[] =
    "_VARIABLE folder\n"
    "  cls_grid = \"EA8B6EE6\"\n"
    "  scroll_yes = \"yes\"\n"
    "DEFINE folder\n"
    "  _UNICODE_PAGE = \"@/Decode[$componentset == 'unicode', 1, 0]\"\n"
    "  ARF_LAP_PREFIX = \"<comment>\"\n"
    "  FOLIO_PREFIX = \"<html>\\r\\n#x\"\n"
    "  repeat element start=start\n"
    "    column element start=start\n"
    "      repeat element use=/FOLIOS/DEFINE/repeat\n"
    "      start block\n"
    "        | \"<C>\"\n"
    "    start block\n"
    "      | \"<R>\"\n"
    "  STYLE_ELEMENT = \"style\"\n"
    "DESCRIPTION folder\n"
    "  qvgrid element arflap start=start end=end descs=[desc0,desc1]\n"
    "    column element jmp=/FOLIOS/DEFINE/repeat/column\n"
    "    desc0 block type=4 quotes=\\1\\1 after=- haslist\n"
    "      | \"<param \"\n"
    "      | \"name\" = \"$*name\"\n"
    "      | \" \"\n"
    "      | \"value\" = \"$*value\"\n"
    "      | \">\"\n"
    "      dataid (list)\n"
    "      tooltip (list)\n"
    "    desc1 block type=3 space=\"\" descs=[desc0,desc1]\n"
    "      desc0 block type=2\n"
    "      desc1 block optional\n"
    "    end block\n"
    "      | \"</object>\"\n"
    "    start block quotes=\"\" space=\" \"\n"
    "      | \"<object classid=\"CLSID:\"\n"
    "      | \"$*name\" = \"$*value\"\n"
    "      | \">\"\n"
    "    style element start=start jmp=/FOLIOS/DEFINE/repeat/column\n"
    "      start block\n"
    "        | \"<b>\"\n"
    "        | \"$*name\" : \"$*value\"\n"
    "        | \";\"\n"
    "        | \"</style>\"\n";

}  // namespace

TEST(MapTableParser, ATableBecomesItsRuleModel) {
  ParsedTable t;
  ParseTable(kTable, t);
  ASSERT_FALSE(t.failed) << folio::core::Utf16ToUtf8(t.message) << " at " << t.line << ":" << t.column;
  EXPECT_EQ(t.dump, kDump);
  EXPECT_EQ(std::u16string(TableText(t.tree(), kVariablePath, u"CLS_GRID")), u"EA8B6EE6");  // the first stays
  EXPECT_EQ(std::u16string(TableText(t.tree(), kDefinePath, u"style_element")), u"style");
}

TEST(MapTableParser, WindowsLineEndsReadTheSame) {
  // The same table with Windows line ends reads the same.
  std::string crlf;
  for (char c : std::string(kTable)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ParsedTable t;
  ParseTable(crlf, t);
  ASSERT_FALSE(t.failed);
  EXPECT_EQ(t.dump, kDump);
}

TEST(MapTableParser, MistakesGiveTheirMessageLineAndColumn) {
  const struct {
    const char* table;
    const char16_t* message;
    int line, column;
  } cases[] = {
      {"description=(a=(start=()start=()))", u"Error... Table Create", 1, 32},
      {"description=(a=() a=())", u"Error... Table Create", 1, 22},
      {"description=(a=(use=/define/x;))", u"Using a USE Does Not Exist Path Node", 1, 31},
      {"description=(a=(jmp=/define/x;))", u"Using a JMP Does Not Exist Path Node ", 1, 31},
      {"description=(a=(desc=(type=list,)))", u"Unknown Desc Type", 1, 33},
      {"x=()", u"Not Exist Group.", 1, 5},
      {"description=(a=(foo=()))", u"UnMatch Group Brace. (a:foo)", 1, 23},
      {"define=(Variable:(a=(x)))", u"UnMatch Group Brace. (VARIABLE:a)", 1, 24},
      // The third byte of the second line is reported as column 4.
      {"description=(a=(desc=(type=\nxy,)))", u"Unknown Desc Type", 2, 4},
      // A use path that names a rule written later fails; the enclosing rule is there.
      {"define=(a=(use=/define/b;) b=())", u"Using a USE Does Not Exist Path Node", 1, 26},
      // foo inside an element is no element: its close names the element, then foo.
      {"description=(e=(foo=(start=())))", u"UnMatch Group Brace. (e:foo)", 1, 31},
  };
  for (const auto& c : cases) {
    ParsedTable t;
    ParseTable(c.table, t);
    EXPECT_TRUE(t.failed) << c.table;
    EXPECT_EQ(t.message, c.message) << c.table;
    EXPECT_EQ(t.line, c.line) << c.table;
    EXPECT_EQ(t.column, c.column) << c.table;
  }
}

TEST(MapTableParser, APathLongerThanTheTableAllowsNamesNothing) {
  // "/FOLIOS" and the path: 129 characters at most. A rule of that long a
  // name exists, so only the length can fail the longer path.
  for (size_t length : {114u, 115u}) {
    const std::string name(length, 'a');
    ParsedTable t;
    ParseTable("define=(" + name + "=() b=(jmp=/define/" + name + ";))", t);
    EXPECT_EQ(t.failed, length == 115) << length;
    if (t.failed) EXPECT_EQ(t.message, u"Using a JMP Does Not Exist Path Node ");
  }
}

TEST(MapTableParser, TooDeepANestingFailsWithItsOwnMessage) {
  ParsedTable t;
  ParseTable("define=(" + std::string(40, '('), t);
  EXPECT_TRUE(t.failed);
  EXPECT_EQ(t.message, u"Too Many Nested Groups.");
  EXPECT_EQ(t.line, 1);
  EXPECT_EQ(t.column, 8 + 39 + 1);  // the 39th "(" finds the 40 items in use (define's name and group take two)
}

TEST(MapTableParser, AMissingSectionFailsWhenItOpens) {
  PageTreeHolder holder;
  holder.tree = new CPTree;
  holder.tree->SetReleaseCallback(ReleaseMapTableData);
  PageFolder *root = nullptr, *folios = nullptr;
  holder.tree->CreateFolder(nullptr, &root, u"ROOT", 10);
  holder.tree->CreateFolder(root, &folios, u"FOLIOS", 10);
  CMapTableParser parser;
  ASSERT_EQ(parser.Begin(holder.tree), 0);
  EXPECT_TRUE(parser.Feed("\n description=()", 16));
  EXPECT_EQ(parser.Message(), u"Not Exist Description Node.");
  EXPECT_EQ(parser.Line(), 2);
  EXPECT_EQ(parser.Column(), 15);
  parser.End();

  CMapTableParser none;
  EXPECT_EQ(none.Begin(nullptr), MAPTABLE_NO_TREE);
  PageTreeHolder twice;
  EXPECT_EQ(CMapTableParser::CreateTableTree(twice), 0);
  EXPECT_EQ(CMapTableParser::CreateTableTree(twice), PT_FOLDER_EXISTS);
}

TEST(MapTableParser, WhatATableLeavesOpenOrDoesNotKnowIsNoFailure) {
  ParsedTable t;
  // Unknown tokens and pairs, an unterminated quote at the end: the text read so far stands.
  ParseTable("define=(something; unknown=1; FOLIO_SUFFIX=\"</html>\"; FOLIO_SUFFIX=\"again\"; x=( start=( \"open", t);
  EXPECT_FALSE(t.failed);
  EXPECT_EQ(std::u16string(TableText(t.tree(), kDefinePath, kFolioSuffix)), u"</html>");
  ASSERT_NE(t.tree().ResolvePath(u"/FOLIOS/DEFINE/x/start", nullptr), nullptr);
}

TEST(MapTableParser, TheBrokerAddressIsWrittenInPlaceOfItsSymbol) {
  SetBrokerAddress(u"10.0.0.7", 8081);
  ParsedTable t;
  ParseTable("description=(a=(start=(text=(\"@/QUILLON_HOST\", href=@/QUILLON_HOST))))", t);
  SetBrokerAddress(kDefaultBrokerHost, kDefaultBrokerPort);
  ASSERT_FALSE(t.failed);
  EXPECT_NE(t.dump.find("| \"http://10.0.0.7:8081\"\n"), std::string::npos) << t.dump;
  EXPECT_NE(t.dump.find("| \"href\" = \"http://10.0.0.7:8081\"\n"), std::string::npos) << t.dump;
  EXPECT_EQ(BrokerUrl(), u"http://127.0.0.1:50001");
}

TEST(MapTableModel, ElementsResolveThroughJumpsAndUseLinks) {
  ParsedTable t;
  ParseTable(kTable, t);
  ASSERT_FALSE(t.failed);
  CPTree& tree = t.tree();
  PageFolder* description = tree.ResolvePath(kDescriptionPath, nullptr);
  PageFolder* grid = tree.ResolvePath(u"/FOLIOS/DESCRIPTION/qvgrid", nullptr);
  PageFolder* column = tree.ResolvePath(u"/FOLIOS/DEFINE/repeat/column", nullptr);
  PageFolder* repeat = tree.ResolvePath(u"/FOLIOS/DEFINE/repeat", nullptr);

  ResolvedRule r;
  ASSERT_TRUE(FindElementRule(tree, description, u"QVGRID", &r));
  EXPECT_EQ(r.node, grid);
  EXPECT_EQ(r.start, ElementOf(tree, grid)->start);

  // A jump makes the element behave as the target, under its own name.
  ASSERT_TRUE(FindElementRule(tree, grid, u"column", &r));
  EXPECT_EQ(r.node, column);
  EXPECT_EQ(std::u16string(r.name), u"column");
  EXPECT_EQ(r.start, ElementOf(tree, column)->start);
  // The jumping element's own start stays.
  ASSERT_TRUE(FindElementRule(tree, grid, u"style", &r));
  EXPECT_EQ(r.node, column);
  EXPECT_EQ(std::u16string(r.name), u"style");
  EXPECT_EQ(r.start, ElementOf(tree, tree.ResolvePath(u"/FOLIOS/DESCRIPTION/qvgrid/style", nullptr))->start);
  // A use link applies the used rule.
  ASSERT_TRUE(FindElementRule(tree, column, u"repeat", &r));
  EXPECT_EQ(r.node, repeat);

  // Block nodes and list entries are no element rules, in any case.
  for (const char16_t* name : {u"start", u"END", u"Desc0", u"desc1", u"nothing"})
    EXPECT_FALSE(FindElementRule(tree, grid, name, &r));
  PageFolder* desc0 = tree.ResolvePath(u"/FOLIOS/DESCRIPTION/qvgrid/desc0", nullptr);
  EXPECT_FALSE(FindElementRule(tree, desc0, u"dataid", &r));
}

TEST(MapTableEscapes, DecodeInPlace) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"#0D#0A", u"\r\n"}, {u"##", u"#"}, {u"a#2", u"a"}, {u"a#", u"a"}, {u"#22x#27", u"\"x'"},
      {u"#4a#4A", u"JJ"},   {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    std::u16string text = c.in;
    DecodeTableEscapes(text);
    EXPECT_EQ(text, c.out);
  }
}
