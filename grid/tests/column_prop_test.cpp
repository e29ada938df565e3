// One column or group attribute written and read back by keyword, as page
// scripts do after the Format built the grid: the value syntaxes, the read
// forms, the decimals rule, the repaint each keyword asks for.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/wtext.h"
#include "gdi/gdi.h"
#include "grid/column_prop.h"
#include "grid/grid_model.h"

using namespace folio::grid;
using folio::core::Variant;

namespace {

// A read as text: "TEXT" for a string, "#n" for a number, "-" for none.
std::string Shown(const std::optional<Variant>& v) {
  if (!v) return "-";
  if (v->vt == VT_BSTR) return folio::core::Utf16ToUtf8(v->bstrVal ? v->bstrVal : u"");
  if (v->vt == VT_I4) return "#" + std::to_string(v->lVal);
  return "?vt" + std::to_string(v->vt);
}

Variant I2(SHORT n) {
  Variant v;
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}

struct Written {
  CGridModel model;
  PropWrite write;
  CGridColumn& A() { return *model.columns.GetAt(0); }
  std::string Read(const char16_t* keyword, bool visible = true) {
    return Shown(GetColumnProp(model, A(), keyword, visible));
  }
};

// Column A of a two-column grid after one write.
void Write(Written& w, const char16_t* keyword, const Variant& value) {
  w.model.ParseFormat(u"<C> id=A, sumtext=@sum </C><C> id=B </C>");
  w.write = PutColumnProp(w.model, w.A(), keyword, VariantToExportText(value), 949);
}

TEST(ColumnProp, EachKeywordWritesAndReadsInItsForm) {
  struct Case {
    const char16_t* keyword;
    Variant value;
    const char16_t* read;  // the keyword read back
    std::string shown;
    PropRefresh refresh;
  } cases[] = {
      {u"round", Variant(2), u"round", "#2", PropRefresh::kRows},
      {u"round", Variant(2), u"dec", "#-1", PropRefresh::kRows},
      {u"decao", Variant(3), u"dec", "#-1", PropRefresh::kRows},
      {u"decao", Variant(3), u"decao", "#3", PropRefresh::kRows},
      {u"dec", Variant(u"-1"), u"dec", "#-1", PropRefresh::kRows},
      {u"decimal", Variant(u""), u"dec", "#-1", PropRefresh::kRows},
      {u"dec", Variant(u"$DIGITS"), u"dec", "$DIGITS", PropRefresh::kRows},
      {u"dec", Variant(u"{2}"), u"decimal", "{2}", PropRefresh::kRows},
      {u"listcount", Variant(0), u"listcnt", "#10", PropRefresh::kNone},
      {u"listcount", Variant(31), u"listcount", "#10", PropRefresh::kNone},
      {u"listcnt", Variant(30), u"listcount", "#30", PropRefresh::kNone},
      {u"editlimit", Variant(u"10.2"), u"editlimit", "10.2", PropRefresh::kNone},
      {u"editlimit", Variant(u"10"), u"editlimit", "10.0", PropRefresh::kNone},
      {u"editlimit", Variant(u"1a"), u"editlimit", "-1", PropRefresh::kNone},
      {u"EditLimitText", Variant(u"12 bytes"), u"editlimittext", "12", PropRefresh::kNone},
      {u"backcolor", Variant(u"$$"), u"bgcolor", "#-1", PropRefresh::kRows},
      {u"backcolor", Variant(u"$COL"), u"backcolor", "$COL", PropRefresh::kRows},
      {u"bkcolor", Variant(u"@KEY"), u"backcolor", "@KEY", PropRefresh::kRows},
      {u"backcolor", Variant(u"#FF0000"), u"backcolor", "#255", PropRefresh::kRows},
      {u"backcolor", Variant(u"nosuchcolour"), u"backcolor", "#-1", PropRefresh::kRows},
      {u"subcolor", Variant(u"{row % 2}"), u"subtextcolor", "{row % 2}", PropRefresh::kRows},
      {u"headcheckcolor", Variant(u"#FF000"), u"headcheckcolor", "#16777216", PropRefresh::kHeader},
      {u"headcheckcolor", Variant(u"#00FF00"), u"headcheckcolor", "#65280", PropRefresh::kHeader},
      {u"leftlinewidth", Variant(5), u"leftlinewidth", "#1", PropRefresh::kRows},
      {u"rightlinewidth", Variant(3), u"rightlinewidth", "#3", PropRefresh::kRows},
      {u"leftlinewidth", Variant(), u"leftlinewidth", "#1", PropRefresh::kNone},  // absent: not even a repaint
      {u"sum", Variant(u""), u"sum", "", PropRefresh::kRebind},
      {u"sumtext", Variant(u"$NAME"), u"sum", "$NAME", PropRefresh::kRebind},
      {u"sum", Variant(u"@SUM"), u"sum", "@sum", PropRefresh::kNone},  // the same text in other case
      {u"dragmode", Variant(u"0"), u"dragmode", "FALSE", PropRefresh::kHeader},
      {u"dropmode", Variant(u"true"), u"dragmode", "DEFAULT", PropRefresh::kHeader},
      {u"width", I2(40), u"size", "#0", PropRefresh::kLayout},  // a 16-bit number is no value
      {u"width", Variant(1.5e2), u"width", "#150", PropRefresh::kLayout},
      {u"name", Variant(u"$TITLE"), u"title", "TITLE", PropRefresh::kHeader},
      {u"editstyle", Variant(u"popupfix"), u"editstyle", "POPUPFIX", PropRefresh::kRows},
      {u"editstyle", Variant(u"nostyle"), u"editstyle", "-", PropRefresh::kRows},
      {u"edit", Variant(u"ALPHAETC"), u"edit", "ALPHAETC", PropRefresh::kEdit},
      {u"edit", Variant(u"whatever"), u"edit", "ANY", PropRefresh::kEdit},
      {u"scroll", Variant(u"both"), u"scroll", "BOTH", PropRefresh::kNone},
      {u"readonly", Variant(true), u"readonly", "TRUE", PropRefresh::kNone},
      {u"wordwrap", Variant(u"wordex"), u"wordwrap", "WORDEX", PropRefresh::kRowsNowRedraw},
      {u"password", Variant(u"{row > 1}"), u"password", "{row > 1}", PropRefresh::kLayoutNowRedraw},
      {u"password", Variant(u"0"), u"password", "FALSE", PropRefresh::kLayoutNowRedraw},
      {u"checkboxtext", Variant(u"T"), u"checktext", "T", PropRefresh::kRowsNow},
      {u"listalign", Variant(u"right"), u"listalign", "RIGHT", PropRefresh::kNone},
      {u"listalign", Variant(u"sideways"), u"listalign", "-", PropRefresh::kNone},
      {u"listline", Variant(u"true"), u"listline", "#1", PropRefresh::kNone},
      {u"titlevalign", Variant(u"middle"), u"headvalign", "CENTER", PropRefresh::kHeader},
      {u"align", Variant(u"{row}"), u"align", "{row}", PropRefresh::kRows},
      {u"align", Variant(u"sideways"), u"align", "DEFAULT", PropRefresh::kRows},
      {u"cursor", Variant(u"ibeam"), u"pointer", "IBEAM", PropRefresh::kNone},
      {u"cursor", Variant(u"nothing"), u"cursortype", "ARROW", PropRefresh::kNone},
      {u"cursorexpr", Variant(u"plain"), u"cursorexpr", "-", PropRefresh::kNone},
      {u"checkboxcolor", Variant(u"@FLAG"), u"checkboxcolor", "@FLAG", PropRefresh::kRows},
      {u"checkboxcolor", Variant(), u"checkboxcolor", "#16777216", PropRefresh::kRows},
      {u"tts", Variant(u"maybe"), u"tooltipshow", "FALSE", PropRefresh::kNone},
      {u"imgcol", Variant(u"yes"), u"imgcol", "TRUE", PropRefresh::kPictures},
      {u"imghalign", Variant(u"center"), u"imghalign", "CENTER", PropRefresh::kRows},
      {u"value", Variant(u"$B"), u"value", "B", PropRefresh::kValue},
      {u"value", Variant(u"a"), u"value", "A", PropRefresh::kNone},  // the same column in other case
      {u"ID", Variant(u"a"), u"id", "A", PropRefresh::kNone},
      {u"Column", Variant(u"Z"), u"COL", "Z", PropRefresh::kRebind},
      {u"show", Variant(false), u"show", "FALSE", PropRefresh::kLayout},
      {u"show", Variant(u"{row > 2}"), u"show", "{row > 2}", PropRefresh::kLayout},
      {u"language", Variant(1), u"language", "#1", PropRefresh::kNone},
      {u"headfontstyle", Variant(u"underbold"), u"headfontstyle", "UNDERBOLD", PropRefresh::kRows},
      {u"sumfontstyle", Variant(u"boldunderitalic"), u"sumfontstyle", "UNDERBOLDITALIC", PropRefresh::kRows},
  };
  for (const Case& c : cases) {
    Written w;
    Write(w, c.keyword, c.value);
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.keyword) + " := " + folio::core::Utf16ToUtf8(
                                                                      VariantToExportText(c.value).value_or(u"(absent)")));
    EXPECT_TRUE(w.write.done);
    EXPECT_EQ(w.Read(c.read, c.value.vt != VT_BOOL), c.shown);
    EXPECT_EQ(static_cast<int>(w.write.refresh), static_cast<int>(c.refresh));
  }
}

TEST(ColumnProp, StoredFieldsBehindTheReads) {
  Written w;
  Write(w, u"round", Variant(2));
  EXPECT_EQ(w.A().dec, 300);
  EXPECT_EQ(w.A().round, 1);
  Write(w, u"decao", Variant(3));
  EXPECT_EQ(static_cast<unsigned>(w.A().dec), 0x7FFF0003u);
  Write(w, u"editlimit", Variant(u"1a"));
  EXPECT_EQ(w.A().editlimit, -1);
  EXPECT_EQ(w.A().editlimitdec, -1);
  // A huge round stays defined: the product is taken wide and wrapped.
  Write(w, u"round", Variant(0x7FFFFFFF));
  EXPECT_EQ(w.A().round, 1);
  Write(w, u"width", Variant(150));
  EXPECT_TRUE(w.write.userResized);
  Write(w, u"language", Variant(1));
  EXPECT_TRUE(w.write.language);
  // A plain mask after an expression one is the mask again.
  Write(w, u"mask", Variant(u"{mask}"));
  EXPECT_EQ(w.A().maskkind, 4);
  w.write = PutColumnProp(w.model, w.A(), u"mask", std::u16string(u"XX-XX"), 949);
  EXPECT_EQ(w.A().maskkind, 0);
  EXPECT_EQ(w.A().maskexpr, -1);
}

TEST(ColumnProp, EditNoneCountFollowsEveryEditWrite) {
  CGridModel model;
  model.ParseFormat(u"<C> id=A </C><C> id=B </C><C> id=C </C>");
  ASSERT_EQ(model.editNoneCount, 0);
  auto edit = [&](int column, const char16_t* text) {
    PutColumnProp(model, *model.columns.GetAt(column), u"edit", std::u16string(text), 949);
  };
  edit(0, u"none");
  edit(1, u"NONE");
  EXPECT_EQ(model.editNoneCount, 2);
  edit(1, u"any");
  EXPECT_EQ(model.editNoneCount, 1);
  // An expression leaves a NONE column as it is.
  edit(0, u"{row > 1}");
  EXPECT_EQ(model.columns.GetAt(0)->edit, kEditNone);
  EXPECT_EQ(model.editNoneCount, 1);
  EXPECT_EQ(Shown(GetColumnProp(model, *model.columns.GetAt(0), u"edit", true)), "{row > 1}");
}

TEST(ColumnProp, FontStylesDropTheFontsTheyChange) {
  CGridModel model;
  model.ParseFormat(u"<C> id=A, fontstyle=italic, headfontstyle=italic </C>");
  CGridColumn& a = *model.columns.GetAt(0);
  auto font = [] { return CreateFontW(12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"Sans"); };
  struct Case {
    const char16_t* text;
    int body, head;
  } cases[] = {{u"bold", 1, 1}, {u"nosuchstyle", 1, 1}, {u"italic", 2, 2}};
  for (const Case& c : cases) {
    a.bodyfont = font();
    a.headfont = font();
    PutColumnProp(model, a, u"fontstyle", std::u16string(c.text), 949);
    EXPECT_EQ(a.bodyfontstyle, c.body) << folio::core::Utf16ToUtf8(c.text);
    EXPECT_EQ(a.headfontstyle, c.head) << folio::core::Utf16ToUtf8(c.text);
    EXPECT_EQ(a.bodyfont, nullptr);
    EXPECT_EQ(a.headfont, nullptr);
  }
  EXPECT_EQ(Shown(GetColumnProp(model, a, u"bodyfontstyle", true)), "ITALIC");
}

TEST(ColumnProp, UnknownReadOnlyAndWriteOnlyKeywords) {
  CGridModel model;
  model.ParseFormat(u"<C> id=A, topid=T </C>");
  CGridColumn& a = *model.columns.GetAt(0);
  EXPECT_FALSE(PutColumnProp(model, a, u"nosuchkeyword", std::u16string(u"1"), 949).done);
  EXPECT_FALSE(PutColumnProp(model, a, u"", std::u16string(u"1"), 949).done);
  EXPECT_FALSE(GetColumnProp(model, a, u"nosuchkeyword", true));
  // topid is read only, listwidth and the margins write only.
  EXPECT_FALSE(PutColumnProp(model, a, u"topid", std::u16string(u"U"), 949).done);
  EXPECT_EQ(Shown(GetColumnProp(model, a, u"topid", true)), "T");
  EXPECT_TRUE(PutColumnProp(model, a, u"listwidth", std::u16string(u"120"), 949).done);
  EXPECT_EQ(a.listwidth, 120);
  EXPECT_FALSE(GetColumnProp(model, a, u"listwidth", true));
  EXPECT_FALSE(GetColumnProp(model, a, u"leftmargin", true));
}

TEST(ColumnProp, GroupKeywords) {
  CGridModel model;
  model.ParseFormat(u"<X> id=TOP, name=Top <G> id=MID, name=Mid <C> id=A </C></G></X>");
  ASSERT_EQ(model.groups.GetCount(), 1);
  ASSERT_EQ(model.topGroups.GetCount(), 1);
  CGridHeaderGroup& mid = *model.groups.GetAt(0);
  CGridHeaderGroup& top = *model.topGroups.GetAt(0);
  auto put = [&](CGridHeaderGroup& g, const char16_t* keyword, const char16_t* text) {
    return PutGroupProp(model, g, keyword, std::u16string(text));
  };
  auto get = [&](const CGridHeaderGroup& g, const char16_t* keyword) {
    return Shown(GetGroupProp(model, g, &g == &mid ? &top : nullptr, keyword));
  };
  EXPECT_EQ(get(mid, u"titlealign"), "CENTER");
  EXPECT_EQ(static_cast<int>(put(mid, u"name", u"$Caption").refresh), static_cast<int>(PropRefresh::kHeader));
  EXPECT_EQ(mid.titlekind, 2);
  EXPECT_EQ(get(mid, u"title"), "Caption");
  put(mid, u"valign", u"bottom");
  EXPECT_EQ(get(mid, u"headvalign"), "BOTTOM");
  put(mid, u"bgcolor", u"#0000FF");
  EXPECT_EQ(get(mid, u"headbkcolor"), "#16711680");
  // A level-2 group shows only while its level-1 group does.
  EXPECT_EQ(get(mid, u"show"), "TRUE");
  EXPECT_EQ(static_cast<int>(put(top, u"show", u"0").refresh), static_cast<int>(PropRefresh::kLayout));
  EXPECT_EQ(get(mid, u"show"), "FALSE");
  EXPECT_EQ(get(top, u"show"), "FALSE");
  put(top, u"headfontstyle", u"bolditalic");
  EXPECT_EQ(get(top, u"headfontstyle"), "BOLDITALIC");
  // Column keywords that groups do not have.
  EXPECT_FALSE(put(mid, u"width", u"10").done);
  EXPECT_FALSE(put(mid, u"topid", u"X").done);
}

TEST(ColumnProp, ScriptValuesAsText) {
  Variant i2 = I2(5), empty, null;
  null.vt = VT_NULL;
  Variant big(static_cast<long long>(1) << 40);
  struct Case {
    const Variant* value;
    std::optional<std::u16string> text;
  } cases[] = {{&i2, std::nullopt}, {&empty, std::nullopt}, {&null, std::nullopt},
               {&big, u"1099511627776"}};
  for (const Case& c : cases) EXPECT_EQ(VariantToExportText(*c.value), c.text) << c.value->vt;
  EXPECT_EQ(VariantToExportText(Variant(true)), u"TRUE");
  EXPECT_EQ(VariantToExportText(Variant(-7)), u"-7");
  EXPECT_EQ(VariantToExportText(Variant(2.5)), u"2.5");
  EXPECT_EQ(VariantToExportText(Variant(u"as is")), u"as is");
}

}  // namespace
