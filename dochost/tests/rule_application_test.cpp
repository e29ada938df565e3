// Applying blocks to elements, as focused cases with small tables: lists,
// anchors, quoting, expressions, paths, the PARAM merge and scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/translate/translate_buffer.h"
#include "map_table_test.h"
#include "test_support.h"

using namespace folio::dochost;
using folio::dochost::testing::ParsedTable;
using folio::dochost::testing::ParseTable;

namespace {

// The page of a document (no prefix or suffix in these tables).
std::string Page(const std::string& tableText, const std::string& document) {
  ParsedTable table;
  ParseTable(tableText, table);
  EXPECT_FALSE(table.failed) << folio::core::Utf16ToUtf8(table.message) << " at " << table.line << ":" << table.column;
  CTranslateBuffer buffer;
  buffer.Init(&table.tree(), nullptr, u"file:///t/doc.fol");
  EXPECT_EQ(buffer.Feed(document.data(), static_cast<int>(document.size())), 1);
  EXPECT_EQ(buffer.FeedFinal(), 1);
  std::string page(static_cast<size_t>(1) << 16, '\0');
  page.resize(static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size()))));
  buffer.Finish();
  return page;
}

// Each piece of a document gives the page it gives alone after any piece,
// again after itself, and each again after the other.
template <size_t N>
void ExpectAlikeAfterAny(const std::string& table, const std::string (&pieces)[N]) {
  for (const std::string& first : pieces) {
    const std::string firstAlone = Page(table, "<folio>" + first + "</folio>");
    for (const std::string& second : pieces) {
      const std::string secondAlone = Page(table, "<folio>" + second + "</folio>");
      EXPECT_EQ(Page(table, "<folio>" + first + second + second + first + second + "</folio>"),
                firstAlone + secondAlone + secondAlone + firstAlone + secondAlone)
          << first << " then " << second;
    }
  }
}

}  // namespace

TEST(RuleApplication, BlocksAsTable) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const struct {
    const char* name;
    std::string table;
    std::string document;
    std::string page;
  } cases[] = {
      {"a listed array desc writes nothing, not even its literals, for an element without its attributes",
       "description=(e=(desc=(type=array, list=(a), text=(\"[\", $a, \"]\"))))", "<folio><e b=\"1\"/><e a=\"2\"/></folio>",
       "[2]"},
      {"single_auto: a braced list of quoted items bare, anything else between apostrophes",
       "description=(e=(desc=(type=array, symvalue=single_auto, space=\" \", text=($*name=$*value))))",
       "<folio><e a=\"{'a','b'}\" b=\"abc\" c=\"it's\"/></folio>", "a={'a','b'} b='abc' c='it&#39;s' "},
      {"a value holding a double quote stays inside its attribute",
       "description=(e=(start=(symvalue=double, space=\" \", text=(\"<x \", $*name=$*value, \">\"))))",
       "<folio><e id='a\"b' t=\"&amp;\"/></folio>", "<x id=\"a&quot;b\" t=\"&\" >"},
      {"every quote of a value is written as an entity, at its ends too",
       "description=(e=(start=(symvalue=double, space=\" \", text=(\"<x \", $*name=$*value, \">\"))))",
       "<folio><e id='\"a\"\"b\"'/></folio>", "<x id=\"&quot;a&quot;&quot;b&quot;\" >"},
      {"a passed-through tag's attributes keep their ampersands, quotes and angle brackets as entities",
       "description=(e=())", "<folio><q a=\"x &amp; y &lt; &quot;z&quot;\" b=\"&lt;&lt;\" c=\"\">t</q></folio>",
       "<q a=\"x &amp; y &lt; &quot;z&quot;\" b=\"&lt;&lt;\" c=\"\">t</q>"},
      {"numbers are written with six decimals; a failed expression writes its message",
       "description=(e=(start=(text=(\"@/Decode[1+1)\", \"|\", \"@/Decode[1/0, 'a']\", \"|\", \"@/Decode[x]\"))))",
       "<folio><e/></folio>", "2.000000|Division by zero|Syntax Error : Does Not Found DECODE_PACKAGE_END_SYMBOL"},
      {"root attributes come before table variables; an unknown name is an empty text",
       "define=(Variable:(v=\"table\"; w=\"table\";)) description=(e=(start=(text=("
       "\"@/Decode[$v, 'root':'R', 'table':'T', '-']\", \"@/Decode[$w, 'root':'R', 'table':'T', '-']\","
       " \"@/Decode[$u, '':'E', '-']\"))))",
       "<folio v=\"root\"><e/></folio>", "RTE"},
      {"an expression's text is written in its place among the table's texts, in start and end blocks",
       "define=(Variable:(v=\"t\";)) description=(e=(start=(text=(\"<\", \"@/Decode[$v, 'r':'R', 'T']\", \">\"))"
       " end=(text=(\"</\", \"@/Decode[$v, 'r':'R', 'T']\", \">\"))))",
       "<folio v=\"r\"><e/><e/></folio>", "<R></R><R></R>"},
      {"an item named by an expression stays an item a target can write into",
       "description=(e=(start=(space=\" \", text=(\"<e \", \"@/Decode[$v, 'r':'s', 'x']\"=\"\", \">\"))"
       " desc=(type=array, list=(w), target=./!s, text=($w))))",
       "<folio v=\"r\"><e w=\"1\"/><e w=\"2\"/></folio>", "<e s=1 ><e s=2 >"},
      {"a desc's nested descs write after it and before the next desc; those of a desc of no type write too",
       "description=(e=(desc=(type=array, text=(\"1\"), desc=(type=array, text=(\"2\"), desc=(type=array, text=(\"3\"))))"
       " desc=(text=(\"x\"), desc=(type=array, text=(\"4\"))) desc=(type=array, text=(\"5\"))))",
       "<folio><e/><e/></folio>", "1234512345"},
      {"an optional after text is written only beside a child of its name",
       "description=(e=(desc=(type=array, list=(a), after=k, optional, text=(\"<A>\")) ^k=() ^m=()))",
       "<folio><e a=\"1\"><m/></e><e a=\"1\"><k/></e></folio>", "<A>"},
      {"before and after texts surround the child they name",
       "description=(e=(desc=(type=array, list=(a), before=k, text=(\"(\")) desc=(type=array, list=(a), after=k, text=(\")\")) ^k=(start=(text=(\"K\")))))",
       "<folio><e a=\"1\">x<k/>y</e></folio>", "x(K)y"},
      {"a path's content (*) is read and written after the desc text, before the element's own text",
       "description=(e=(start=(text=(\"<e>\")) desc=(type=array, text=(\"D\")) end=(text=(\"</e>\"))"
       " ^c=(desc=(type=array, list=(v), target=../*, text=(\"@../*\", $v)))))",
       "<folio><e>t<c v=\"1\"/>u<c v=\"2\"/></e><e>w</e></folio>", "<e>D112tu</e><e>Dw</e>"},
      {"a target path writes into an item of the element or of its parent",
       "description=(e=(start=(text=(\"<e \", s=\"\", \">\")) ^c=(desc=(type=array, list=(v), target=../!s, text=($v)))))",
       "<folio><e><c v=\"1\"/><c v=\"2\"/></e></folio>", "<e s=12>"},
      {"a target of the element's own item, with its dot or without, writes into that item",
       "description=(e=(start=(space=\" \", text=(\"<e \", s=\"\", t=\"\", \">\"))"
       " desc=(type=array, list=(v), target=./!t, text=($v)) desc=(type=array, list=(w), target=!s, text=($w))"
       " desc=(type=array, list=(w), target=././!S, text=(\"+\"))))",
       "<folio><e v=\"1\" w=\"2\"/></folio>", "<e s=2+ t=1 >"},
      {"paths find a table text's item among other table texts, to read it or to write into it",
       "description=(e=(start=(space=\" \", text=(\"<e \", a=\"1\", s=\"2\", b=\"3\", \">\"))"
       " end=(text=(\"[\", \"@./!s\", \"]\", \"</e>\")) ^c=(desc=(type=array, list=(v), target=../!s, text=($v)))))",
       "<folio><e><c v=\"x\"/></e><e/></folio>", "<e a=1 s=2x b=3 >[2]</e><e a=1 s=2 b=3 >[2]</e>"},
      {"the text of an after block that is no named tag is not written; named tags merge with property PARAMs",
       "description=(e=(desc=(type=array, list=(a), after=\"\", text=(\"plain <param name=a value=1><param name=b value=2>\"))"
       " ^property=(desc=(type=repeat, symvalue=double, text=(\"<param \", name=$*name, \" \", value=$*value, \">\")))))",
       "<folio><e a=\"1\"><property a=\"mine\"/></e></folio>", "<param name=\"a\" value=\"mine\"><param name=b value=2>\r\n"},
      {"the last property element serialised wins: an earlier one's names do not replace the table's",
       "description=(e=(desc=(type=array, list=(a), after=\"\", text=(\"<param name=a value=s>\"))"
       " ^property=(desc=(type=repeat, symvalue=double, text=(\"<param \", name=$*name, \" \", value=$*value, \">\")))))",
       "<folio><e a=\"1\"><property a=\"1\"/><property b=\"1\"/></e></folio>",
       "<param name=\"a\" value=\"1\"><param name=\"b\" value=\"1\"><param name=a value=s>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Page(c.table, c.document), c.page) << c.name;
}

// The nodes, items and remembered answers of a finished tree serve the trees
// after it: each tree gives the same text whatever came before it.
TEST(RuleApplication, ATreeTranslatesAlikeAfterAnyOther) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "description=("
      "e=(start=(symvalue=double, space=\" \", text=(\"<e \", s=\"\", $*name=$*value, \">\"))"
      "   desc=(type=array, list=(a), before=k, text=(\"(\"))"
      "   desc=(type=array, list=(a), after=k, optional, text=(\")\"))"
      "   desc=(type=repeat, symvalue=single_auto, space=\" \", text=($*name=$*value))"
      "   ^c=(desc=(type=array, list=(v), target=../!s, text=($v)))"
      "   ^k=(start=(text=(\"K\")))"
      "   end=(text=(\"</e>\")))"
      "f=(start=(text=(\"<f>\")) end=(text=(\"</f>\"))))";
  const std::string trees[] = {
      "<e a=\"1\" b='x\"y'><c v=\"p\"/>t<k/><c v=\"q\"/>u<q z=\"1\">w</q></e>",
      "<e><k/></e>",
      "<e b=\"2\">only text</e>",
      "<f><e a=\"3\"><k/></e>v</f>",
      "<e s=\"z\" a=\"1\"><c v=\"p\"/></e>",
      "plain <b>bold</b>",
  };
  ExpectAlikeAfterAny(table, trees);
  // Start items joined for an element of the same names stay apart where
  // a path names their joined text.
  const std::string named = "description=(e=(start=(text=($*name)) ^c=(desc=(type=array, target=../!ab, text=($v)))))";
  EXPECT_EQ(Page(named, "<folio><e a=\"1\" b=\"2\"><c v=\"X\"/></e><e a=\"3\" b=\"4\"><c v=\"Y\"/></e></folio>"),
            "abab");
}

// Each element finds its own rule among many below one rule, whatever order
// they come in: names alike up to a late byte, more names than a rule's
// list remembers, an order that repeats, and one that goes back.
TEST(RuleApplication, EachElementFindsItsOwnRuleInAnyOrder) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  constexpr int kNames = 40;
  auto name = [](int i) { return "sectionpart" + std::to_string(i); };
  std::string table = "description=(";
  for (int i = 0; i < kNames; ++i) table += name(i) + "=(start=(text=(\"<" + std::to_string(i) + ">\"))) ";
  table += ")";
  auto page = [&](const std::vector<int>& order) {
    std::string document = "<folio>", expected;
    for (int i : order) {
      document += "<" + name(i) + "/>";
      expected += "<" + std::to_string(i) + ">";
    }
    EXPECT_EQ(Page(table, document + "</folio>"), expected);
  };
  std::vector<int> ahead, back, repeated;
  for (int i = 0; i < kNames; ++i) ahead.push_back(i);
  back.assign(ahead.rbegin(), ahead.rend());
  for (int round = 0; round < 3; ++round)
    for (int i : {3, 4, 4, 5, 39, 12, 3, 34}) repeated.push_back(i);
  std::vector<int> all = ahead;
  all.insert(all.end(), back.begin(), back.end());
  all.insert(all.end(), repeated.begin(), repeated.end());
  for (const auto& order : {ahead, back, repeated, all}) page(order);
}

// Which attributes a block's items take is worked out again for an element
// whose names differ from the last one's in any way (a name more or less,
// their order, a letter's case, a byte past the eighth); an element of the
// same names takes the same items, and the names it writes on either side
// of an item are its own.
TEST(RuleApplication, AnElementTranslatesAlikeAfterOnesOfOtherNames) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "description=("
      "e=(start=(symvalue=double, space=\" \", text=(\"<e \", id=$id, title=$longattribute1, \">\"))"
      "   desc=(type=array, list=(a, longattribute1), text=(\"[\", $a, \"|\", $*name, \"]\"))"
      "   desc=(type=array, symvalue=single_auto, space=\" \", invertlist, list=(id, longattribute2),"
      "         text=($*name=$*value))"
      "   desc=(type=array, symvalue=double, list=(b, longattribute2), text=(\"{\", $b=$*name, \"}\"))"
      "   desc=(type=array, symvalue=single_auto, list=(b), text=(\"{\", $b=$*name, \"}\"))"
      "   end=(text=(\"</e>\"))))";
  const std::string elements[] = {
      "<e id=\"1\" a=\"x\" b=\"y\"/>",
      "<e id=\"2\" a=\"z\" b=\"w\"/>",
      "<e a=\"x\" id=\"1\" b=\"y\"/>",
      "<e id=\"1\" A=\"x\" b=\"y\"/>",
      "<e id=\"1\" a=\"x\"/>",
      "<e id=\"1\" a=\"x\" b=\"y\" c=\"v\"/>",
      "<e longattribute1=\"p\" b=\"q\"/>",
      "<e longattribute2=\"p\" b=\"q\"/>",
      "<e/>",
      "<e c=\"1\" d=\"2\" f=\"3\" id=\"4\" a=\"5\"/>",
      "<e c=\"1\" d=\"2\" f=\"3\" id=\"4\" a=\"5\" b=\"6\"/>",
      "<e c=\"1\" d=\"2\" f=\"3\" id=\"4\" a=\"5\" B=\"6\"/>",
      "<e c=\"1\" d=\"2\" f=\"3\" id=\"4\" b=\"6\" a=\"5\"/>",
  };
  ExpectAlikeAfterAny(table, elements);
  EXPECT_EQ(Page(table, "<folio><e id=\"1\" a=\"x\" b=\"y\"/></folio>"),
            "<e id=\"1\" >[x|a]a='x' b='y' {y=\"b\"}{y='b'}</e>");
}

// A start, desc or end block applied along the plan of the element before
// it (the same names) writes what it writes for the element alone, whatever the
// values hold: a quote the value is written inside, a braced list or a
// blank that single_auto may leave bare, an empty value, or a value longer
// than the text the plan's pieces are put together in.
TEST(RuleApplication, TextBlocksAlongAPlanWriteEachElementsValues) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "description=(e=("
      "   start=(symvalue=single_auto, space=\" \", text=(\"<s \", v=$a, $*name=$*value, e=\"\", \">\"))"
      "   desc=(type=array, symvalue=single_auto, space=\" \", invertlist, list=(z), text=($*name=$*value))"
      "   desc=(type=array, symvalue=double, space=\";\", list=(a, b),"
      "         text=(\"<p \", v=$a, $*name:$b, k=\"it's\", \">\"))"
      "   desc=(type=array, symvalue=single_auto, list=(a), text=(\"[\", $a, w=$a, q=\"{'x'}\", \"]\"))"
      "   end=(symvalue=single, list=(b), text=(\"</\", $b, $*name=$*value, \">\"))))";
  const auto element = [](const std::string& value) { return "<e a='" + value + "' b='" + value + "'/>"; };
  const std::string elements[] = {
      element("plain"),
      element("it&apos;s"),
      element("say \"hi\""),
      element("{&apos;a&apos;}"),
      element(" {&apos;a&apos;}"),
      element("{a}"),
      element("\tx"),
      element(""),
      element("&amp;&lt;"),
      element(std::string(600, 'v')),
      element(std::string(120, 'w') + "&apos;"),
  };
  ExpectAlikeAfterAny(table, elements);
  EXPECT_EQ(Page(table, "<folio><e a='it&apos;s' b=\"{'b'}\"/></folio>"),
            "<s v='it&#39;s' a='it&#39;s' b={'b'} e='' >"
            "a='it&#39;s' b={'b'} <p v=\"it's\";a:\"it's\";b:\"{'b'}\";k=\"it's\";>[it'sw='it&#39;s'q={'x'}]"
            "</{'b'}b='{&#39;b&#39;}'>");
}

// Desc blocks that write into items of their element's own (./!s) along
// the plan of the element before, in rules that share their blocks (jmp):
// each element writes what it writes alone, whatever came before it (other
// names, the other rule), with or without the item (a start block without
// it writes nothing there), and with values the pieces do not take.
TEST(RuleApplication, OwnItemsAlongAPlanOfSharedBlocks) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "define=(x=(start=(symvalue=double, space=\" \", text=(\"<x \", s=\"\", id=$id, t=\"\", \">\"))"
      "   desc=(type=array, target=./!s, space=\";\", list=(a, b), text=(a:$a, b:$b))"
      "   desc=(type=array, target=./!t, list=(a), text=(\"[\", $a, \"]\"))"
      "   desc=(type=array, target=./!s, list=(c), text=(\"c\", $c))"
      "   end=(text=(\"</x>\"))))"
      " description=(e=(jmp=/define/x) f=(jmp=/define/x)"
      "   g=(start=(text=(\"<g>\")) desc=(type=array, target=./!s, list=(a), text=($a))"
      "      desc=(type=array, list=(a), text=($a))))";
  const std::string elements[] = {
      "<e id=\"1\" a=\"p\" b=\"q\"/>",
      "<f id=\"2\" a=\"p\" b=\"q\"/>",
      "<e a=\"p\" id=\"1\" b=\"q\"/>",
      "<f id=\"3\" a='say \"hi\"' b=\"q\" c=\"r\"/>",
      "<e id=\"4\" a=\"" + std::string(600, 'v') + "\" b=\"q\" c=\"r\"/>",
      "<e id=\"5\" c=\"r\"/>",
      "<g a=\"1\"/>",
  };
  ExpectAlikeAfterAny(table, elements);
  EXPECT_EQ(Page(table, "<folio><e id=\"1\" a=\"p\" b=\"q\" c=\"r\"/><f id=\"2\" a=\"x\" b=\"y\" c=\"z\"/></folio>"),
            "<x s=\"a:p;b:q;cr\" id=\"1\" t=\"[p]\" ></x><x s=\"a:x;b:y;cz\" id=\"2\" t=\"[x]\" ></x>");
}

// A grid's PARAM texts merge with those of its own property element, not
// with those of the grid before, whichever texts came before.
TEST(RuleApplication, ParamsMergeWithTheirOwnProperty) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string property =
      " ^property=(desc=(type=repeat, symvalue=double, text=(\"<param \", name=$*name, \" \", value=$*value, \">\")))";
  const std::string table =
      "description=(e=(desc=(type=array, list=(a), after=\"\", text=(\"<param name=a value=1><param name=b value=2>\"))" +
      property + ") f=(desc=(type=array, list=(a), after=\"\", text=(\"<param name=b value=3>\"))" + property + "))";
  const std::string grids[] = {
      "<e a=\"1\"><property a=\"m\"/></e>", "<e a=\"1\"><property b=\"n\"/></e>",
      "<e a=\"1\"/>",                        "<f a=\"1\"><property b=\"n\"/></f>",
      "<f a=\"1\"><property a=\"m\"/></f>", "<f a=\"1\"/>",
  };
  ExpectAlikeAfterAny(table, grids);
  EXPECT_EQ(Page(table, "<folio><e a=\"1\"><property a=\"m\"/></e><f a=\"1\"><property a=\"m\"/></f></folio>"),
            "<param name=\"a\" value=\"m\"><param name=b value=2>\r\n<param name=\"a\" value=\"m\"><param name=b value=3>\r\n");
}

// A style block writes what the style data of each element gives: the same
// data again gives the same text, other data (another selector, a sheet
// read in between) its own, and an item that reads a path reads it for
// each element.
TEST(RuleApplication, StyleBlocksFollowEachElementsData) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "description=(style=()"
      " e=(start=(text=(\"<e>\")) desc=(type=style, space=\";\", text=($*name:$*value)) end=(text=(\"</e>\")))"
      " f=(start=(space=\" \", text=(\"<f \", s=$s, \">\")) desc=(type=style, text=(\"@./!s\", \"|\"))))";
  EXPECT_EQ(Page(table,
                 "<folio><style>e { a: 1 } #k { b: 2 }</style><e/><e id=\"k\"/><e/><e id=\"k\"/>"
                 "<style>e { a: 3 }</style><e/><e id=\"k\"/></folio>"),
            "e { a: 1 } #k { b: 2 }<e>a:1;</e><e>a:1;b:2;</e><e>a:1;</e><e>a:1;b:2;</e>"
            "e { a: 3 }<e>a:3;</e><e>a:3;b:2;</e>");
  EXPECT_EQ(Page(table, "<folio><style>f { a: 1 }</style><f s=\"x\"/><f s=\"y\"/></folio>"),
            "f { a: 1 }<f s=x >x|<f s=y >y|");
  // The sheet is the first run of text between the style element's
  // children that holds any; the element writes all of its text.
  const std::string nested = "description=(style=(^c=())" + table.substr(std::string("description=(style=()").size());
  EXPECT_EQ(Page(nested, "<folio><style><c/>e { a: 5 }<c/>e { a: 6 }</style><e/></folio>"),
            "e { a: 5 }e { a: 6 }<e>a:5;</e>");
}

// The style selection takes an element's id, class (the attribute the table
// names) and reference wherever they stand among its attributes: elements
// of the same names in another order, or of other names as many, each
// take their own.
TEST(RuleApplication, StyleSelectionTakesEachElementsOwnAttributes) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "define=(STYLE_ATTRNAME=\"kind\";) description=(style=()"
      " e=(start=(text=(\"<e>\")) desc=(type=style, space=\";\", text=($*name:$*value)) end=(text=(\"</e>\"))))";
  const std::string sheet = ".c { x: 1 } #k { y: 2 } ~r { z: 3 }";
  EXPECT_EQ(Page(table, "<folio><style>" + sheet + "</style>"
                        "<e kind=\"c\" id=\"k\"/><e id=\"k\" kind=\"c\"/><e kind=\"k\" id=\"c\"/>"
                        "<e kind=\"c\" ref=\"r\"/><e kind=\"c\" ref=\"r\"/><e kinds=\"c\" id=\"k\"/>"
                        "<e ref=\"r\" kind=\"c\"/><e kind=\"c\" id=\"k\"/></folio>"),
            sheet + "<e>x:1;y:2;</e><e>x:1;y:2;</e><e></e><e>z:3;x:1;</e><e>z:3;x:1;</e><e>y:2;</e><e>z:3;x:1;</e>"
                    "<e>x:1;y:2;</e>");
}

// A folio element starts a document wherever the translator meets it, and
// an expression reads that document's root: a style block whose item reads
// a root attribute writes each document's own text, though the style data
// stays the same.
TEST(RuleApplication, StyleBlocksReadEachDocumentsRoot) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  const std::string table =
      "description=(style=()"
      " e=(start=(text=(\"<e>\")) desc=(type=style, text=(\"@/Decode[$v, 'a':'A', 'b':'B', '-']\", $*value))"
      " end=(text=(\"</e>\"))))";
  EXPECT_EQ(Page(table, "<folio v=\"a\"><style>e { x: 1 }</style><e/><folio v=\"b\"><e/></folio></folio>"),
            "e { x: 1 }<e>A1</e><e>B1</e>");
}

// A repeat block writes its items for each attribute in turn: table texts,
// the attribute's name and value, quoted where an item quotes them (a
// quote inside as an entity), with the block's space.
TEST(RuleApplication, RepeatBlocksWriteEachAttribute) {
  folio::core::SetSystemAnsiCodePage(949);
  folio::com::testing::TempHome home;
  // Past the short forms: a value that overflows the room an attribute's
  // pieces are put together in where it is written more than once, and one
  // whose quote falls in its last word.
  const std::string longValue(200, 'v');
  const std::string quoteAt12 = "0123456789ab\"cde";
  const struct {
    const char* symvalue;
    const char* text;
    std::string page;
  } cases[] = {
      {"double", "\"<p \", name=$*name, \" \", value=$*value, \">\"",
       "<p name=\"a\" value=\"1\"><p name=\"b\" value=\"x&quot;y'z\"><p name=\"c\" value=\"\">"
       "<p name=\"d\" value=\"" +
           longValue + "\"><p name=\"f\" value=\"0123456789ab&quot;cde\">"},
      {"single", "$*name=$*value, $*value, $*name:, q=\"it's\", \"|\"",
       "a='1';1'1';a:'';q='it&#39;s';|b='x\"y&#39;z';x\"y'z'x\"y&#39;z';b:'';q='it&#39;s';|"
       "c='';'';c:'';q='it&#39;s';|d='" +
           longValue + "';" + longValue + "'" + longValue + "';d:'';q='it&#39;s';|f='" + quoteAt12 + "';" + quoteAt12 +
           "'" + quoteAt12 + "';f:'';q='it&#39;s';|"},
      {"none", "$*name=$*value, k=, \"+\"",
       "a=1;k=;+b=x\"y'z;k=;+c=;k=;+d=" + longValue + ";k=;+f=" + quoteAt12 + ";k=;+"},
  };
  const std::string document =
      "<folio><e a=\"1\" b='x\"y&apos;z' c=\"\" d=\"" + longValue + "\" f='" + quoteAt12 + "'/></folio>";
  for (const auto& c : cases) {
    const std::string space = std::string(c.symvalue) == "double" ? "" : ", space=\";\"";
    const std::string symvalue = std::string(c.symvalue) == "none" ? "" : std::string(", symvalue=") + c.symvalue;
    const std::string table = "description=(e=(desc=(type=repeat" + symvalue + space + ", text=(" + c.text + "))))";
    EXPECT_EQ(Page(table, document), c.page) << c.text;
  }
}

TEST(RuleApplication, QuotingAndScriptIncludes) {
  const struct {
    std::u16string value;
    bool needs;
  } quotes[] = {{u"{'a','b'}", false}, {u" { 'a' } ", false}, {u"{a}", true}, {u"{\\'a}", true}, {u"abc", true},
                {u"'a'", true}, {u"{'\u00e9','\ud55c'}", false}, {u"{'a'\\}", true}, {u"{'a'\\\u00e9}", false},
                {u"{'a'\\\U0001F600}", false}};
  // The translator's UTF-8 forms answer as the UTF-16 ones.
  for (const auto& q : quotes) {
    const std::string utf8 = folio::core::Utf16ToUtf8(q.value);
    EXPECT_EQ(NeedsQuotes(q.value), q.needs) << utf8;
    EXPECT_EQ(NeedsQuotes(std::string_view(utf8)), q.needs) << utf8;
  }
  std::u16string out;
  const std::u16string value = u"x\"y\u00e9";
  WriteQuoted(out, u'"', u'"', &value);
  WriteQuoted(out, u'(', u')', &value);
  WriteQuoted(out, 1, 1, nullptr);
  EXPECT_EQ(out, u"\"x&quot;y\u00e9\"(x\"y\u00e9)");
  std::string out8;
  const std::string value8 = folio::core::Utf16ToUtf8(value);
  const std::string_view view8(value8);
  WriteQuoted(out8, u'"', u'"', &view8);
  WriteQuoted(out8, u'(', u')', &view8);
  WriteQuoted(out8, 1, 1, nullptr);
  EXPECT_EQ(out8, folio::core::Utf16ToUtf8(out));

  // A whole item, for every length of value up to past the short form and
  // every place of the quote in it (or none): the quote is an entity
  // wherever it stands; an apostrophe inside double quotes stays as it is.
  const std::string space = " ";
  for (size_t length = 0; length <= 140; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      for (const char quote : {'"', '\''}) {
        std::string text(length, 'v');
        std::string escaped = text;
        if (at < length) {
          text[at] = quote;
          escaped = text.substr(0, at) + (quote == '"' ? "&quot;" : "'") + text.substr(at + 1);
        }
        const std::string_view view(text);
        std::string item = "<";
        WriteItemText(item, "name", u'=', u'"', u'"', &view, &space);
        EXPECT_EQ(item, "<name=\"" + escaped + "\" ") << length << " " << at;
      }
    }
  }
  // And every length of name, up to past the short form, each byte in its place.
  for (size_t length = 0; length <= 140; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
    for (const std::string_view value : {std::string_view("v"), std::string_view("0123456789")}) {
      std::string item = "<";
      WriteItemText(item, name, u'=', u'"', u'"', &value, &space);
      EXPECT_EQ(item, "<" + name + "=\"" + std::string(value) + "\" ") << length;
    }
  }

  const struct {
    std::u16string text, scanned;
  } scripts[] = {
      {u"#include('a.js');x", u"<script language=JScript src=\"a.js\"></script>_include('a.js');x"},
      {u"#include ( \"b.js\" ) ;", u"<script language=JScript src=\"b.js\"></script>_include ( \"b.js\" ) ;"},
      {u"'#include(\"c.js\");'", u"'#include(\"c.js\");'"},
      {u"/* #include('d.js'); */ // #include('e.js');\n", u"/* #include('d.js'); */ // #include('e.js');\n"},
      {u"#include x('f.js');", u"#include x('f.js');"},
      {u"#include('');", u"#include('');"},
      {u"#include('g.js')", u"#include('g.js')"},  // no semicolon: the scan ends
      {u"var \u00e9 = '\ud55c'; #include('\u00e9.js');",
       u"<script language=JScript src=\"\u00e9.js\"></script>var \u00e9 = '\ud55c'; _include('\u00e9.js');"},
  };
  for (const auto& s : scripts) {
    const std::string utf8 = folio::core::Utf16ToUtf8(s.text);
    EXPECT_EQ(ScanScriptIncludes(s.text), s.scanned) << utf8;
    EXPECT_EQ(ScanScriptIncludes(std::string_view(utf8)), folio::core::Utf16ToUtf8(s.scanned)) << utf8;
  }
}
