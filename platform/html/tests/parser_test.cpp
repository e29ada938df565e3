// Reading pages into trees, and finding the code page of their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/codepage.h"
#include "core/wtext.h"
#include "html/charset.h"
#include "html/parser.h"
#include "page_fixture.h"

namespace folio::html::testing {
namespace {

const HtmlNode* Find(const HtmlNode& node, std::u16string_view tag) {
  for (const HtmlNode& child : node.children) {
    if (child.kind == HtmlNode::Kind::Element && child.tag == tag) return &child;
    if (const HtmlNode* below = Find(child, tag)) return below;
  }
  return nullptr;
}

TEST(Parser, ReadsAPageLenientlyKeepingScriptsRawAndTheirLines) {
  HtmlNode root = ParsePage(
      u"<HTML><head><title>T</title>\n"
      u"<script language=JavaScript>\n"
      u"var a = \"<b>\" + 1 < 2;\n"
      u"</script>\n"
      u"<OBJECT ID=ds1 classid=\"clsid:1\" Width=100><PARAM NAME=A value=\"1\"><param name=b value='x&amp;y'></object>\n"
      u"<body onload=\"go()\"><div id=d>hi <b>there</div><input type=checkbox checked>\n");
  EXPECT_EQ(root.tag, u"html");
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].tag, u"head");
  EXPECT_EQ(root.children[1].tag, u"body");

  const HtmlNode* script = Find(root, u"script");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->children.size(), 1u);
  EXPECT_EQ(script->children[0].text, u"\nvar a = \"<b>\" + 1 < 2;\n");
  EXPECT_EQ(script->children[0].line, 2);
  EXPECT_EQ(script->attributes[0].name, u"language");
  EXPECT_EQ(script->attributes[0].value, u"JavaScript");

  const HtmlNode* object = Find(root, u"object");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->line, 5);
  ASSERT_EQ(object->attributes.size(), 3u);
  EXPECT_EQ(object->attributes[2].name, u"width");
  std::vector<std::u16string> params;
  for (const HtmlNode& p : object->children) params.push_back(p.attributes[0].value + u"=" + p.attributes[1].value);
  EXPECT_EQ(params, (std::vector<std::u16string>{u"A=1", u"b=x&y"}));

  const HtmlNode* body = Find(root, u"body");
  EXPECT_EQ(body->attributes[0].value, u"go()");
  const HtmlNode* input = Find(root, u"input");
  ASSERT_TRUE(input);
  EXPECT_EQ(input->attributes[1].name, u"checked");
}

TEST(Parser, AnEmptyOrBrokenPageStillHasAHeadAndABody) {
  for (std::u16string_view text : {u"", u"<", u"just text", u"<frameset><frame src=a></frameset>"}) {
    HtmlNode root = ParsePage(text);
    EXPECT_EQ(root.tag, u"html");
    ASSERT_FALSE(root.children.empty()) << Narrow(text);
    EXPECT_EQ(root.children.front().tag, u"head");
  }
}

// How deep the deepest element is (the html element at 1).
size_t Depth(const HtmlNode& node) {
  size_t deepest = 0;
  for (const HtmlNode& child : node.children)
    if (child.kind == HtmlNode::Kind::Element) deepest = std::max(deepest, Depth(child));
  return deepest + 1;
}

TEST(Parser, NothingAfterANulOrADeepNestingIsDropped) {
  std::vector<std::string> problems;
  auto tell = [&](const std::string& problem) { problems.push_back(problem); };
  using namespace std::string_literals;
  const std::u16string withNul = u"<html><body><p>a</p>\0<p id=after>b\0c</p><script>var s = 1;</script></body></html>"s;
  HtmlNode root = ParsePage(withNul, tell);
  const HtmlNode* after = Find(root, u"p");
  ASSERT_TRUE(Find(root, u"script"));
  std::vector<std::u16string> texts;
  for (const HtmlNode& p : Find(root, u"body")->children)
    if (p.kind == HtmlNode::Kind::Element && p.tag == u"p") texts.push_back(p.children.at(0).text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", u"b\uFFFDc"})) << (after ? "" : "no p");
  EXPECT_TRUE(problems.empty()) << problems.front();

  std::u16string deep = u"<html><body>";
  for (int i = 0; i < 3000; ++i) deep += u"<div>";
  deep += u"<span>inner</span>";
  for (int i = 0; i < 3000; ++i) deep += u"</div>";
  deep += u"<p id=end>end</p><script>var t = 2;</script></body></html>";
  root = ParsePage(deep, tell);
  EXPECT_LE(Depth(root), 513u);
  const HtmlNode* end = Find(root, u"p");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->attributes.at(0).value, u"end");
  const HtmlNode* span = Find(root, u"span");
  ASSERT_TRUE(span);
  EXPECT_EQ(span->children.at(0).text, u"inner");
  EXPECT_TRUE(Find(root, u"script"));
  // The page is not kept as written: its author hears so, once.
  EXPECT_EQ(problems, (std::vector<std::string>{"line 1: elements are nested more than 512 deep: those below that "
                                                "depth are read one after another at it"}));
}

// The document type a page declares decides how its boxes are sized, as
// the browsers of the time switched: none, an old one or a loose HTML 4
// that names no address is quirks mode; a strict, an XHTML, a loose one
// with its address and HTML5's own are the standard.
TEST(Parser, APagesDoctypeSaysHowItsBoxesAreSized) {
  struct Case {
    const char16_t* doctype;
    CompatMode mode;
  };
  for (const Case& c :
       {Case{u"", CompatMode::Quirks}, Case{u"<!DOCTYPE html>", CompatMode::Standards},
        Case{u"<!doctype HTML>", CompatMode::Standards},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
             CompatMode::Standards},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", CompatMode::Quirks},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">", CompatMode::Quirks},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
             u"\"http://www.w3.org/TR/html4/loose.dtd\">",
             CompatMode::Standards},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">", CompatMode::Quirks},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">", CompatMode::Quirks},
        Case{u"<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">", CompatMode::Quirks},
        Case{u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
             u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
             CompatMode::Standards},
        Case{u"<!DOCTYPE svg>", CompatMode::Quirks},
        Case{u"<!-- a comment first -->\n<!DOCTYPE html>", CompatMode::Standards}}) {
    const HtmlNode root = ParsePage(std::u16string(c.doctype) + u"<html><body><p>x</p></body></html>");
    EXPECT_EQ(CompatModeOf(root.doctype), c.mode) << folio::core::Utf16ToUtf8(c.doctype);
    ASSERT_TRUE(Find(root, u"p")) << folio::core::Utf16ToUtf8(c.doctype);
  }
}

TEST(Parser, AFragmentComesWithoutTheWrappersInItsOrder) {
  std::vector<HtmlNode> nodes =
      ParseFragment(u"<script>var x=1;</script><object id=o classid=\"clsid:1\"><param name=a value=b></object><p>t</p>");
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].tag, u"script");
  EXPECT_EQ(nodes[1].tag, u"object");
  EXPECT_EQ(nodes[2].tag, u"p");
  EXPECT_TRUE(ParseFragment(u"").empty());
}

// A tag of a thousand attributes reads as one of a few: every attribute,
// in order, with its value as the parser reads it (entities, quotes, none),
// the first of two of one name kept; SCRIPT text and comments that look
// like such tags stay as they are.
// The structure of a table as the browser reads it: rows written in the
// table itself lie in a body it implies, which a section ends.
TEST(Parser, RowsOfATableLieInABodyItImplies) {
  const struct {
    const char16_t* table;
    const char* shape;
  } cases[] = {
      {u"<table><tr><td>a</td></tr><tr><td>b</td></tr></table>", "table(tbody(tr(td)tr(td)))"},
      {u"<table><tr><td>a<tr><td>b</table>", "table(tbody(tr(td)tr(td)))"},
      {u"<table><thead><tr><td>h</td></tr></thead><tr><td>a</td></tr><tfoot><tr><td>f</tr></table>",
       "table(thead(tr(td))tbody(tr(td))tfoot(tr(td)))"},
      {u"<table><tbody><tr><td>a</td></tr></tbody></table>", "table(tbody(tr(td)))"},
      {u"<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>",
       "table(tbody(tr(td(table(tbody(tr(td)))))))"},
      {u"<table><caption>c</caption><tr><td>a</td></tr></table>", "table(caption()tbody(tr(td)))"},
  };
  std::function<std::string(const HtmlNode&)> shape = [&](const HtmlNode& node) {
    std::string out = folio::core::Utf16ToUtf8(node.tag);
    std::string inner;
    for (const HtmlNode& child : node.children)
      if (child.kind == HtmlNode::Kind::Element) inner += shape(child);
    // A cell without elements in it is written alone.
    if (!inner.empty() || node.tag != u"td") out += "(" + inner + ")";
    return out;
  };
  for (const auto& c : cases) {
    std::vector<HtmlNode> nodes = ParseFragment(c.table);
    ASSERT_EQ(nodes.size(), 1u) << folio::core::Utf16ToUtf8(c.table);
    EXPECT_EQ(shape(nodes[0]), c.shape) << folio::core::Utf16ToUtf8(c.table);
  }
}

TEST(Parser, ATagOfVeryManyAttributesKeepsThemAllInOrder) {
  std::u16string many;
  std::vector<Attribute> expected;
  for (int i = 0; i < 1000; ++i) {
    const std::u16string n = core::FormatInt(i);
    many += u" a" + n + u"='v" + n + u"'";
    expected.push_back({u"a" + n, u"v" + n});
  }
  many += u" A7=\"again\" checked selected=x b=\"1 &amp; 2\" c=bare folio:set-aside=\"3\"";
  expected.push_back({u"checked", u"checked"});
  expected.push_back({u"selected", u"x"});
  expected.push_back({u"b", u"1 & 2"});
  expected.push_back({u"c", u"bare"});
  expected.push_back({u"folio:set-aside", u"3"});
  const std::u16string crowded = u"<div id=first" + many + u">text</div>";
  expected.insert(expected.begin(), {u"id", u"first"});
  const std::u16string page = u"<html><body><!-- <p" + many + u"> --><script>var s = '<p" + many + u">';</script>" +
                              crowded + u"<p folio:set-aside=\"0\">plain</p>" + crowded + u"</body></html>";
  HtmlNode root = ParsePage(page);
  const HtmlNode* body = Find(root, u"body");
  ASSERT_TRUE(body);
  std::vector<const HtmlNode*> divs, ps;
  for (const HtmlNode& child : body->children) {
    if (child.tag == u"div") divs.push_back(&child);
    if (child.tag == u"p") ps.push_back(&child);
  }
  ASSERT_EQ(divs.size(), 2u);
  for (const HtmlNode* div : divs) {
    ASSERT_EQ(div->attributes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(div->attributes[i].name, expected[i].name) << i;
      EXPECT_EQ(div->attributes[i].value, expected[i].value) << i;
    }
    ASSERT_EQ(div->children.size(), 1u);
    EXPECT_EQ(div->children[0].text, u"text");
  }
  // A page's own attribute of the mark's name on an ordinary tag stays.
  ASSERT_EQ(ps.size(), 1u);
  ASSERT_EQ(ps[0]->attributes.size(), 1u);
  EXPECT_EQ(ps[0]->attributes[0].name, u"folio:set-aside");
  const HtmlNode* script = Find(root, u"script");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->children.at(0).text, u"var s = '<p" + many + u">';");
}

TEST(Charset, NamesAndDeclarationsGiveTheCodePage) {
  const struct {
    const char16_t* name;
    std::optional<UINT> codePage;
  } names[] = {
      {u"euc-kr", 949},        {u"KS_C_5601-1987", 949}, {u"Shift_JIS", 932}, {u"windows-1252", 1252},
      {u"ISO-8859-1", 1252},   {u"UTF-8", CP_UTF8},      {u" utf-8 ", CP_UTF8}, {u"big5", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& n : names) EXPECT_EQ(CodePageOfCharset(n.name), n.codePage) << Narrow(n.name);

  EXPECT_EQ(CharsetOfContentType(u"text/html; charset=euc-kr"), u"euc-kr");
  EXPECT_EQ(CharsetOfContentType(u"text/html;Charset=\"Shift_JIS\""), u"Shift_JIS");
  EXPECT_EQ(CharsetOfContentType(u"text/html"), std::nullopt);
  EXPECT_EQ(CharsetOfContentType(u"text/html; charset="), std::nullopt);

  EXPECT_EQ(FindMetaCharset("<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ks_c_5601-1987\">"),
            u"ks_c_5601-1987");
  EXPECT_EQ(FindMetaCharset("<meta charset='utf-8'/><title>x</title>"), u"utf-8");
  EXPECT_EQ(FindMetaCharset("<meta name=\"x\" content=\"y\"><p>charset=no</p>"), std::nullopt);
  // Only the start of the page is looked at, as browsers do.
  EXPECT_EQ(FindMetaCharset(std::string(1100, ' ') + "<meta charset=utf-8>"), std::nullopt);
}

}  // namespace
}  // namespace folio::html::testing
