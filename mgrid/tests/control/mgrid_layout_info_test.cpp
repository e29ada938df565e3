// LayoutInfo: every kind of put read back at once and again after the
// layout is read anew from the stored text, values refused, and the paths
// that change no record but still rewrite the stored layout.
#include <string>
#include <vector>

#include "core/variant.h"
#include "mgrid_input_fixture.h"

namespace folio::mgrid {
namespace {

class MGridLayoutInfoTest : public MGridInputTest {
 protected:
  Variant Get(const char16_t* kind, const char16_t* item) {
    Variant value;
    EXPECT_EQ(grid->get_LayoutInfo(core::Bstr(kind).get(), core::Bstr(item).get(), &value), S_OK);
    return value;
  }
  std::string Shown(const Variant& value) {
    return value.vt == VT_EMPTY ? "(empty)" : core::Utf16ToUtf8(core::VariantToText(value));
  }
  void Put(const char16_t* kind, const char16_t* item, Variant value) {
    ASSERT_EQ(grid->put_LayoutInfo(core::Bstr(kind).get(), core::Bstr(item).get(), value), S_OK);
  }
  std::string Stored() {
    BSTR text = nullptr;
    grid->get_ColumnInfo(&text);
    std::string out = core::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return out;
  }
};

TEST_F(MGridLayoutInfoTest, EveryColumnPutSurvivesTheNextRebuild) {
  Start(kBands, 2);
  struct Case {
    const char16_t* item;
    Variant value;
    std::string read;
  } cases[] = {
      {u"A::xl_cellformat", Variant(u"0.00"), "0.00"},
      {u"A::index", Variant(u"5"), "5"},
      {u"A::<HEADER>::text", Variant(u"Name"), "Name"},
      {u"A::<HEADER>::align", Variant(u"righttop"), "righttop"},
      {u"A::<HEADER>::leftmargin", Variant(7), "7"},
      {u"A::<HEADER>::bgcolor", Variant(u"#FF0000"), "255"},
      {u"A::<HEADER>::borderstyle", Variant(u"sunkeninner"), "sunkeninner"},
      {u"A::<HEADER>::fontstyle", Variant(u"bold"), "bold"},
      {u"A::<HEADER>::fontsize", Variant(12), "12"},
      {u"A::<HEADER>::cursor", Variant(u"hand"), "hand"},
      {u"A::<HEADER>::check", Variant(u"1"), "1"},
      {u"A::<VIEW>::displayformat", Variant(u"###-#"), "###-#"},
      {u"A::<VIEW>::color", Variant(0x123456), "1193046"},
      {u"A::<VIEWSUMMARY>::text", Variant(u"Total"), "Total"},
      // The grid adds the column itself to its merge list.
      {u"A::<SUPPRESS>", Variant(u"B, A,,"), "B,A"},
      {u"A::<CHILD>::inputtype", Variant(u"num, upper"), "numeric,upper"},
      {u"A::<CHILD>::limitlength", Variant(4), "4"},
      {u"A::<CHILD>::type", Variant(u"Combo"), "combo"},
      {u"A::<CHILD>::select", Variant(u"FALSE"), "0"},
      {u"A::<CHILD>::ime", Variant(2), "2"},
      {u"A::<HEADER>::fix", Variant(true), "1"},
  };
  for (const Case& c : cases) {
    const std::string what = core::Utf16ToUtf8(c.item);
    Put(u"ColumnInfo", c.item, c.value);
    EXPECT_EQ(Shown(Get(u"columninfo", c.item)), c.read) << what;
    // Every load reads the stored layout again.
    grid->OnLoadCompleted(0, 0);
    EXPECT_EQ(Shown(Get(u"columninfo", c.item)), c.read) << what << " after the rebuild";
  }
  EXPECT_NE(Stored().find("text=\"Name\""), std::string::npos);
}

TEST_F(MGridLayoutInfoTest, RefusedValuesAndUnknownPaths) {
  Start(kBands, 2);
  struct Case {
    const char16_t* kind;
    const char16_t* item;
    Variant value;
    const char16_t* readItem;
    std::string read;
  } cases[] = {
      {u"backgroundinfo", u"alpharate", Variant(101), u"alpharate", "20"},
      {u"backgroundinfo", u"alpharate", Variant(100), u"alpharate", "100"},
      {u"backgroundinfo", u"borderstyle", Variant(u"Line"), u"borderstyle", "line"},
      {u"indicatorinfo", u"indexnumber", Variant(u"yes"), u"indexnumber", "0"},
      {u"indicatorinfo", u"borderstyle", Variant(u"nonsense"), u"borderstyle", "raisedinner"},
      // Any number is kept for the input method.
      {u"columninfo", u"A::<CHILD>::ime", Variant(7), u"A::<CHILD>::ime", "7"},
      // An unknown alignment word is refused in a cell.
      {u"columninfo", u"A::<VIEW>::align", Variant(u"sideways"), u"A::<VIEW>::align", "centercenter"},
      {u"columninfo", u"A::<HEADER>::leftmargin", Variant(-1), u"A::<HEADER>::leftmargin", "3"},
      // A group level the column does not have.
      {u"columninfo", u"A::<GROUP>::1::text", Variant(u"x"), u"A::<GROUP>::1::text", "(empty)"},
      // A section tag in lower case reaches no record.
      {u"columninfo", u"A::<header>::text", Variant(u"lower"), u"A::<HEADER>::text", ""},
  };
  for (const Case& c : cases) {
    Put(c.kind, c.item, c.value);
    EXPECT_EQ(Shown(Get(c.kind, c.readItem)), c.read) << core::Utf16ToUtf8(c.item);
  }
  // Nothing to read there.
  EXPECT_EQ(Get(u"columninfo", u"NOPE::index").vt, VT_EMPTY);
  EXPECT_EQ(Get(u"other", u"A::index").vt, VT_EMPTY);

  // An unknown kind changes no record but the stored layout takes the
  // value, and the next rebuild shows it.
  Put(u"other", u"A::<HEADER>::text", Variant(u"Later"));
  EXPECT_EQ(Shown(Get(u"columninfo", u"A::<HEADER>::text")), "");
  EXPECT_NE(Stored().find("text=\"Later\""), std::string::npos);
  grid->OnLoadCompleted(0, 0);
  EXPECT_EQ(Shown(Get(u"columninfo", u"A::<HEADER>::text")), "Later");
}

TEST_F(MGridLayoutInfoTest, AnExpressionBindsTheColourAndReadsItsValue) {
  Start(kBands, 2);
  Put(u"columninfo", u"A::<VIEW>::bgcolor", Variant(u"@\"#00FF00\""));
  EXPECT_EQ(Shown(Get(u"columninfo", u"A::<VIEW>::bgcolor")), std::to_string(0x00FF00));
}

TEST_F(MGridLayoutInfoTest, AnIndicatorWidthOverTheUnsetOneMovesEveryColumn) {
  // No window yet: the indicator's width is still unset (-100).
  grid->put_ColumnInfo(core::Bstr(kBands).get());
  ASSERT_EQ(grid->Columns()[0].left, 0);
  Put(u"indicatorinfo", u"width", Variant(20));
  EXPECT_EQ(grid->Columns()[0].left, 120);
  EXPECT_EQ(grid->Columns()[0].view.left, 120);
  EXPECT_EQ(Shown(Get(u"indicatorinfo", u"width")), "20");
}

}  // namespace
}  // namespace folio::mgrid
