#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "com/ptr.h"
#include "core/wtext.h"
#include "fake_dataset.h"
#include "grid/grid_model.h"
#include "record_dump.h"

using namespace folio::grid;
using folio::common::testing::FakeDataSet;
using folio::core::Variant;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parse of a fixture against its checked-in dump (FOLIO_UPDATE_FIXTURES
// writes the dump instead).
void CheckFixture(const std::string& name, IDataSet* ds = nullptr) {
  std::string dir = GRID_FIXTURES;
  std::u16string format = folio::core::Utf8ToUtf16(Read(dir + "/" + name + ".format"));
  CGridModel model;
  model.SetDataSet(ds);
  model.ParseFormat(format);
  model.BindColumnsToDataSet();
  std::string dump = folio::grid::testing::DumpModel(model);
  if (std::getenv("FOLIO_UPDATE_FIXTURES")) {
    std::ofstream(dir + "/" + name + ".dump", std::ios::binary) << dump;
    return;
  }
  EXPECT_EQ(dump, Read(dir + "/" + name + ".dump")) << name;
}

TEST(FormatLanguage, RecordDumpsOfTheFixtures) {
  CheckFixture("examples");
  CheckFixture("every_attribute");
}

CGridModel* Parse(CGridModel& model, const char16_t* format) {
  model.ParseFormat(format);
  return &model;
}

TEST(FormatLanguage, FixedPart) {
  struct Case {
    const char16_t* format;
    int fixed;
    const char* columnsFixed;
  } cases[] = {
      {u"<FC> id=A </FC><FC> id=B </FC><C> id=C </C>", 2, "110"},
      {u"<C> id=A </C><FC> id=B </FC>", 0, "00"},
      {u"<FX> <C> id=A </C><C> id=B </C></FX><X> <C> id=C </C></X>", 2, "110"},
      {u"<FC> id=A </FC><FC> id=B </FC>", 0, "00"},      // only FC: nothing fixed
      {u"<FX> <C> id=A </C></FX>", 0, "0"},
      {u"<FG> <C> id=A </C></FG><G> <C> id=B </C></G>", 1, "10"},
      {u"<FC> id=A </FC><G> <C> id=B </C></G>", 1, "10"},
      {u"", 0, ""},
  };
  for (const Case& c : cases) {
    CGridModel m;
    Parse(m, c.format);
    std::string fixed;
    for (int i = 0; i < m.columns.GetCount(); ++i) fixed += char('0' + m.columns.GetAt(i)->fixed);
    EXPECT_EQ(m.fixedColumnCount, c.fixed) << folio::core::Utf16ToUtf8(c.format);
    EXPECT_EQ(fixed, c.columnsFixed) << folio::core::Utf16ToUtf8(c.format);
    EXPECT_EQ(m.scrollColumn, m.fixedColumnCount);
  }
}

std::string Ids(const CGridModel& m) {
  std::string ids;
  for (int i = 0; i < m.columns.GetCount(); ++i) {
    if (i) ids += ",";
    ids += folio::core::Utf16ToUtf8(m.columns.GetAt(i)->id);
  }
  return ids;
}

TEST(FormatLanguage, RepeatBlocks) {
  auto keys = folio::com::Make<FakeDataSet>();
  for (const char16_t* id : {u"a", u"xkeyname_1", u"xkeyname_2", u"xkeyname_3"}) keys->AddColumn(id);
  auto none = folio::com::Make<FakeDataSet>();
  none->AddColumn(u"a");
  struct Case {
    IDataSet* ds;
    const char16_t* format;
    const char* ids;
  } cases[] = {
      {keys.get(), u"<C> id=K </C><R> <C> id=V_$$, value=$V_$$ </C> </R><C> id=T </C>", "K,V_1,V_2,V_3,T"},
      {none.get(), u"<R> <C> id=V_$$ </C> </R>", "V_1"},
      {nullptr, u"<R> <C> id=V_$$ </C> </R>", "V_1"},
      {keys.get(), u"<C> id=V_$$ </C>", "V_0"},                 // outside any block
      {keys.get(), u"<R> <C> id=_$$ </C> </R>", "_$$,_$$,_$$"},  // 3 characters: never substituted
      {keys.get(), u"<R> <C> id=A_$$ </C> <R> <C> id=B_$$ </C>", "A_1,A_2,A_3,B_1,B_2,B_3"},
      {keys.get(), u"<C> id=A </C> <R>", "A"},
      {keys.get(), u"<R> <C> id=A_$$, name=T_$$ </C> </R>", "A_1,A_2,A_3"},
  };
  for (const Case& c : cases) {
    CGridModel m;
    m.SetDataSet(c.ds);
    Parse(m, c.format);
    EXPECT_EQ(Ids(m), c.ids) << folio::core::Utf16ToUtf8(c.format);
    EXPECT_EQ(m.hasRepeat, std::u16string_view(c.format).find(u"<R>") != std::u16string_view::npos);
  }
  CGridModel m;
  m.SetDataSet(keys.get());
  Parse(m, u"<R> <C> id=A_$$, name=T_$$, value=$V_$$ </C> </R>");
  EXPECT_EQ(folio::core::Utf16ToUtf8(m.columns.GetAt(1)->title), "T_$$");  // a literal title is not substituted
  EXPECT_EQ(folio::core::Utf16ToUtf8(m.columns.GetAt(1)->value), "V_2");
  // Long expressions substitute whole.
  std::u16string longExpr = u"{" + std::u16string(7000, u'x') + u"_$$}";
  Parse(m, (u"<R> <C> id=A_$$, value=\"" + longExpr + u"\" </C> </R>").c_str());
  ASSERT_EQ(m.columns.GetCount(), 3);
  EXPECT_EQ(m.columns.GetAt(2)->value.size(), longExpr.size() - 1);
  EXPECT_EQ(m.columns.GetAt(2)->value.substr(longExpr.size() - 4), u"_3}");
}

TEST(FormatLanguage, TopIdsAndRearranging) {
  struct Case {
    const char16_t* format;
    int allowed;
  } cases[] = {
      {u"<C> id=A, topid=a </C><C> id=B, topid=b </C>", 1},
      {u"<C> id=A, topid=a </C><C> id=B, topid=A </C>", 0},  // equal but for case
      {u"<C> id=A </C><C> id=B </C>", 0},                     // two absent topids are equal
      {u"<C> id=A <C> id=B", 1},                              // no closing tags: nothing compared
      {u"<X> topid=x <C> id=A </C></X><C> id=B, topid=y </C>", 1},
  };
  for (const Case& c : cases) {
    CGridModel m;
    Parse(m, c.format);
    EXPECT_EQ(m.rearrangeAllowed, c.allowed) << folio::core::Utf16ToUtf8(c.format);
  }
  // A group's topid goes to its columns; a level-2 group inside a level-1
  // group is no top-level element.
  CGridModel m;
  Parse(m, u"<X> topid=x <G> topid=g <C> id=A </C><C> id=B </C></G></X>");
  EXPECT_EQ(folio::core::Utf16ToUtf8(m.columns.GetAt(1)->topid), "x");
  EXPECT_EQ(m.groups.GetAt(0)->topid, u"");
  // The flag stays cleared for the life of the grid.
  Parse(m, u"<C> id=A, topid=a </C><C> id=B, topid=a </C>");
  Parse(m, u"<C> id=A, topid=a </C><C> id=B, topid=b </C>");
  EXPECT_EQ(m.rearrangeAllowed, 0);
}

TEST(FormatLanguage, AttributeEdgeCases) {
  CGridModel m;
  Parse(m, u"bgcolor=red <C> id=A, bgcolor=#00FF00, LeftLineWidth=4, headcheck=yes, editlimit=10.2.1 </C>"
           u"<C> id=B, edit=NONE, edit=none, data=\"DS_DEPT:CODE:NAME,X\", editstyle=lookup, editstyle=spin </C>"
           u"<c> ID=c, bgcolor </c><C> id=D, editlimit=1a, data=DS_ONLY </C><C> id=E, data='DS:CODE', editstyle=lookup </C>"
           u"<C> id=F, data=DS:CODE, editstyle=lookup </C>");
  ASSERT_EQ(m.columns.GetCount(), 6);
  const CGridColumn& a = *m.columns.GetAt(0);
  EXPECT_EQ(a.backcolorkind, 0);
  EXPECT_EQ(a.backcolor, 0x0000FF00);
  EXPECT_EQ(a.leftlinewidth, 1);
  EXPECT_EQ(a.headcheck, 0);
  EXPECT_EQ(a.editlimit, -1);
  EXPECT_EQ(a.editlimitdec, -1);
  EXPECT_EQ(m.editNoneCount, 2);
  const CGridColumn& b = *m.columns.GetAt(1);
  EXPECT_EQ(b.editstyle, kStyleLookup);
  EXPECT_EQ(b.lookupdataid, u"DS_DEPT");
  EXPECT_EQ(b.lookupcodecolumn, u"CODE");
  ASSERT_EQ(b.lookupcolumns.GetCount(), 1);
  EXPECT_EQ(std::u16string(b.lookupcolumns.GetAt(0)), u"NAME");
  EXPECT_EQ(b.lookupvaluecolumn, u"X");
  const CGridColumn& c = *m.columns.GetAt(2);
  EXPECT_EQ(c.id, u"c");  // tag and attribute names in any case
  EXPECT_EQ(c.backcolor, -1);
  const CGridColumn& e = *m.columns.GetAt(4);
  ASSERT_EQ(e.lookupcolumns.GetCount(), 1);
  EXPECT_EQ(std::u16string(e.lookupcolumns.GetAt(0)), u"CODE");
  // Unquoted, the ":" of a data text is a token of its own: the value ends there.
  EXPECT_EQ(m.columns.GetAt(5)->data, u"DS");
  EXPECT_EQ(m.columns.GetAt(5)->lookupdataid, u"");
  // Equal expressions share one pool entry, in any letter case, and the
  // pool is never cleared.
  int before = m.ExpressionCount();
  Parse(m, u"<G> name={Qty * 2} <C> id=A, name={qty * 2} </C></G><X> title={QTY * 2} </X>");
  EXPECT_EQ(m.ExpressionCount(), before + 1);
  EXPECT_EQ(m.FindOrAddExpression(u""), -1);
  EXPECT_EQ(m.FindOrAddExpression(u"{qty * 2}"), before);
}

TEST(FormatLanguage, HelpersOfTheAttributes) {
  struct Limit {
    const char* text;
    int first, second;
  } limits[] = {{"10.2", 10, 2}, {"10", 10, 0}, {"10.", 10, 0}, {".5", 0, 5}, {"10.2.1", -1, -1}, {"1a", -1, -1}, {"", -1, -1}};
  for (const Limit& l : limits) {
    int first = 7, second = 7;
    ParseDigitLimit(l.text, &first, &second);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(l.first, l.second)) << l.text;
  }
  int code = 9;
  ParseFontStyle(u"BoldUnderItalic", &code);
  EXPECT_EQ(code, 7);
  ParseFontStyle(u"heavy", &code);
  EXPECT_EQ(code, 7);
  std::u16string out = u"kept";
  EXPECT_FALSE(SubstituteRepeatMarker(u"_$$", 4, &out));
  EXPECT_FALSE(SubstituteRepeatMarker(u"ab_$", 4, &out));
  EXPECT_EQ(out, u"kept");
  EXPECT_TRUE(SubstituteRepeatMarker(u"a_$$b_$$", 12, &out));
  EXPECT_EQ(out, u"a_12b_12");
}

TEST(FormatLanguage, ListSettingsOfMoreThan256Columns) {
  auto ds = folio::com::Make<FakeDataSet>();
  for (int i = 1; i <= 400; ++i) ds->AddColumn(u"xkeyname_" + folio::core::FormatInt(i));
  CGridModel m;
  m.SetDataSet(ds.get());
  Parse(m, u"<R> <C> id=V_$$, listalign=right, listline=false </C> </R>");
  ASSERT_EQ(m.columns.GetCount(), 400);
  EXPECT_EQ(m.columns.GetAt(299)->listalign, 3);
  EXPECT_EQ(m.columns.GetAt(299)->listline, 0);
  m.columns.GetAt(299)->listalign = 2;
  EXPECT_EQ(m.columns.GetAt(299)->listalign, 2);
  EXPECT_EQ(m.columns.GetAt(298)->listalign, 3);
}

TEST(FormatLanguage, BindingToTheDataSetsColumns) {
  auto ds = folio::com::Make<FakeDataSet>();
  ds->AddColumn(u"S", 1);
  ds->AddColumn(u"N", 2);
  ds->AddColumn(u"D", 3);
  CGridModel m;
  EXPECT_EQ(m.BindColumnsToDataSet(), 1);
  m.SetDataSet(ds.get());
  Parse(m, u"<C> id=s </C><C> id=N </C><C> id=X </C><C> id={n + 1} </C>");
  EXPECT_EQ(m.BindColumnsToDataSet(), 0);
  EXPECT_EQ(m.columns.GetAt(0)->valueindex, 1);
  EXPECT_EQ(m.columns.GetAt(0)->datatype, 1);
  EXPECT_EQ(m.columns.GetAt(1)->valueindex, 2);
  EXPECT_EQ(m.columns.GetAt(1)->datatype, 2);
  EXPECT_EQ(m.columns.GetAt(2)->valueindex, -1);
  EXPECT_EQ(m.columns.GetAt(2)->datatype, 1);
  EXPECT_EQ(m.columns.GetAt(2)->datadec, 0);
  EXPECT_EQ(m.columns.GetAt(3)->valuekind, 4);
  EXPECT_EQ(m.columns.GetAt(3)->datatype, 0);  // an expression column is not touched
}

TEST(GridColumn, AssignmentRebuildsTheDerivedLists) {
  CGridColumn source;
  source.editstyle = kStyleCombo;
  source.data = u"1:Yes,0:No,'a,b'";
  source.BuildComboItems();
  ASSERT_EQ(source.comboitems.GetCount(), 3);
  CGridColumn copy;
  copy = source;
  ASSERT_EQ(copy.comboitems.GetCount(), 3);
  EXPECT_EQ(std::u16string(copy.comboitems.GetAt(2)), u"a,b");
  CGridColumn self = source;
  CGridColumn& alias = self;
  self = alias;
  EXPECT_EQ(self.comboitems.GetCount(), 3);
  CGridColumn fresh;
  EXPECT_EQ(fresh.width, 256);
  EXPECT_EQ(fresh.listcount, 10);
  EXPECT_EQ(fresh.show, 1);
  CGridHeaderGroup g;
  g.title = u"T";
  g.headmove = 0;
  CGridHeaderGroup h;
  h = g;
  EXPECT_EQ(h.title, u"T");
  EXPECT_EQ(h.headmove, 0);
}

}  // namespace
