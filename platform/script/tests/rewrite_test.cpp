// The source pre-pass: JScript's assignment to a call, HTML comment markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/wtext.h"
#include "script/rewrite.h"
#include "script_fixture.h"

namespace folio::script::testing {
namespace {

using folio::core::Utf16ToUtf8;
using folio::core::Variant;

struct RewriteCase {
  const char16_t* source;
  const char16_t* expected;  // null: left as it is
};

void ExpectRewrites(std::initializer_list<RewriteCase> cases) {
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.source));
    EXPECT_EQ(Utf16ToUtf8(RewriteScript(c.source)), Utf16ToUtf8(c.expected ? c.expected : c.source));
  }
}

TEST(Rewrite, TurnsAssignmentsToCallsIntoPutsAndLeavesTheRestAlone) {
  ExpectRewrites({
      {u"ds.NameValue(row, \"COL\") = value;", u"__folio_put(ds,\"NameValue\",[row, \"COL\"], value);"},
      {u"a.b[0].c(i).V(1) = 2", u"__folio_put(a.b[0].c(i),\"V\",[1], 2)"},
      {u"this.V(1) = 2;", u"__folio_put(this,\"V\",[1], 2);"},
      {u"ds[\"Name\" + n](r) = v;", u"__folio_put(ds,(\"Name\" + n),[r], v);"},
      {u"ds(1) = 2;", u"__folio_put(ds,\"\",[1], 2);"},
      {u"ds.V(f(1, g(2))) = h(3);", u"__folio_put(ds,\"V\",[f(1, g(2))], h(3));"},
      {u"ds.V(1) += 2;", u"__folio_update(ds,\"V\",[1],\"+=\", 2);"},
      {u"ds.V(1) >>>= 2;", u"__folio_update(ds,\"V\",[1],\">>>=\", 2);"},
      {u"if (x) ds.V(1) = 2; else ds.V(2) = 3;",
       u"if (x) __folio_put(ds,\"V\",[1], 2); else __folio_put(ds,\"V\",[2], 3);"},
      {u"for (i = 0; i < n; i++) ds.V(i) = a[i];", u"for (i = 0; i < n; i++) __folio_put(ds,\"V\",[i], a[i]);"},
      {u"x = ds.V(1) = y ? 1 : 2, z = 3;", u"x = __folio_put(ds,\"V\",[1], y ? 1 : 2), z = 3;"},
      {u"ds.V(1) = ds.W(2) = 3;", u"__folio_put(ds,\"V\",[1], __folio_put(ds,\"W\",[2], 3));"},
      {u"ds.V(a.W(1) = 2) = 3;", u"__folio_put(ds,\"V\",[__folio_put(a,\"W\",[1], 2)], 3);"},
      {u"ds.V(1) = function () { a.W(2) = 3; };",
       u"__folio_put(ds,\"V\",[1], function () { __folio_put(a,\"W\",[2], 3); });"},
      // Not assignments to a call: strings, comparisons, regular expressions,
      // comments, keywords, parenthesised targets.
      {u"s = \"ds.V(1) = 2\"; t = 'a) = b';", nullptr},
      {u"if (ds.V(1) == 2 || ds.V(1) === 3 || f(x) != 4 || f(x) <= 5) {}", nullptr},
      {u"r = /\\) = x/.test(s); q = a / f(b) / 2;", nullptr},
      {u"// ds.V(1) = 2\n/* ds.W(1) = 2 */ x = 1;", nullptr},
      {u"if (a) = 1; while (b) = 2;", nullptr},
      {u"(a) = 1; f()(x) = 2;", nullptr},
      {u"x = f(1) + g(2);", nullptr},
  });
}

TEST(Rewrite, EndsTheValueWhereTheStatementEnds) {
  ExpectRewrites({
      // A line break ends the statement unless the next line continues it.
      {u"ds.V(1) = a\nds.V(2) = b", u"__folio_put(ds,\"V\",[1], a)\n__folio_put(ds,\"V\",[2], b)"},
      {u"ds.V(1) = a\n+ b;", u"__folio_put(ds,\"V\",[1], a\n+ b);"},
      {u"ds.V(1) = function ()\n{ return 1; }\nx = 2", u"__folio_put(ds,\"V\",[1], function ()\n{ return 1; })\nx = 2"},
      {u"{ ds.V(1) = 2 }", u"{ __folio_put(ds,\"V\",[1], 2) }"},
      {u"switch (k) { case 1: ds.V(1) = 2; }", u"switch (k) { case 1: __folio_put(ds,\"V\",[1], 2); }"},
  });
}

TEST(Rewrite, LongChainsAndManyAssignmentsAreReadInOnePass) {
  // A chain of assignments to calls, each value the next assignment, and
  // a script of many assignments each holding another: each value is read
  // once (a rewrite read each again for every assignment before it).
  auto chain = [](int links, std::u16string* rewritten) {
    std::u16string source;
    for (int i = 0; i < links; ++i) {
      const std::u16string n = folio::core::Utf8ToUtf16(std::to_string(i));
      source += u"ds.V(" + n + u") = ";
      *rewritten += u"__folio_put(ds,\"V\",[" + n + u"], ";
    }
    *rewritten += u"v" + std::u16string(links, u')') + u";";
    return source + u"v;";
  };
  std::u16string nested;
  EXPECT_EQ(RewriteScript(chain(1000, &nested)), nested);
  std::u16string many, rewritten;
  for (int i = 0; i < 20000; ++i) {
    many += u"g.C(r) = function (a) { return a.b(1) = 2; };\n";
    rewritten += u"__folio_put(g,\"C\",[r], function (a) { return __folio_put(a,\"b\",[1], 2); });\n";
  }
  EXPECT_EQ(RewriteScript(many), rewritten);
  // Nested deeper than the compiler reads, the script is left for it to
  // report (the rewrite went as deep, and ran out of stack).
  std::u16string deeper;
  const std::u16string source = chain(20000, &deeper);
  EXPECT_EQ(RewriteScript(source), source);
}

TEST(Rewrite, KeepsEveryLineWhereItWas) {
  const std::u16string source =
      u"ds\n  .NameValue(row,\r\n 'COL') /* note\n */ =\n value;\nnext();";
  const std::u16string out = RewriteScript(source);
  auto lines = [](const std::u16string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == u'\n' || (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n'))) ++n;
    return n;
  };
  EXPECT_EQ(lines(out), lines(source));
  EXPECT_EQ(out.substr(out.rfind(u'\n') + 1), u"next();");
}

TEST(Rewrite, HtmlCommentMarkersBecomeLineComments) {
  EXPECT_EQ(RewriteScript(u"<!--\nf();\n//-->\n  --> x\ny = a-->b;"), u"//--\nf();\n//-->\n  //> x\ny = a-->b;");
}

TEST(Rewrite, LeavesUnbalancedTextForTheCompiler) {
  const std::u16string source = u"ds.V(1) = 2; f(";
  EXPECT_EQ(RewriteScript(source), source);
}

using RewriteEngineTest = ScriptTest;

TEST_F(RewriteEngineTest, AssignmentToACallPutsTheParameterizedProperty) {
  Run(u"var row = 3;\nitem.NameValue(row, \"COL\") = 'v' + row;\nitem.NameValue(1, 'N') = 10;\n"
      u"item.NameValue(1, 'N') += 5;");
  ASSERT_EQ(item->m_cells.size(), 3u);
  EXPECT_EQ(item->m_cells[0].row, 3);
  EXPECT_EQ(item->m_cells[0].col, u"COL");
  EXPECT_EQ(folio::core::BstrView(item->m_cells[0].value.bstrVal), u"v3");
  EXPECT_EQ(item->m_cells[2].col, u"N");
  EXPECT_EQ(item->m_cells[2].value.lVal, 15);
  EXPECT_EQ(Text(u"item.NameValue(1, 'N')"), "15");
  // The assignment's value is the value assigned.
  EXPECT_EQ(Text(u"var r = (item.NameValue(2, 'C') = 'w'); r"), "w");

  // The default member of the test item is a method: it cannot be put.
  ScriptError error = Fails(u"\n\nitem(7) = 'x';", 10);
  EXPECT_EQ(error.line, 12);
  EXPECT_EQ(error.message, u"Object doesn't support this action");
  EXPECT_EQ(error.code, DISP_E_MEMBERNOTFOUND);
}

TEST_F(RewriteEngineTest, ErrorsAfterTheRewriteKeepTheirLines) {
  ScriptError error = Fails(u"var a = 1;\nitem.NameValue(1,\n 'C') = 2;\nitem.Nope(1) = 2;\n", 20);
  EXPECT_EQ(error.message, u"Object doesn't support property or method 'Nope'");
  EXPECT_EQ(error.line, 23);

  error = Fails(u"item.NameValue(1, 'C') = 2;\n\nvar b = ;", 1);
  EXPECT_EQ(error.kind, ScriptError::Kind::Syntax);
  EXPECT_EQ(error.line, 3);

  error = Fails(u"var plain = {};\nplain.f(1) = 2;");
  EXPECT_EQ(error.name, u"ReferenceError");
  EXPECT_EQ(error.message, u"Cannot assign to a function result");
  EXPECT_EQ(error.line, 2);
}

TEST_F(RewriteEngineTest, PagesWrappedInHtmlCommentsRun) {
  Run(u"<!--\nvar wrapped = 1;\n//-->");
  EXPECT_EQ(Text(u"wrapped"), "1");
}

}  // namespace
}  // namespace folio::script::testing
