// The indicator, background, menu and combo item layouts.
#include <gtest/gtest.h>

#include "gdi/objects.h"
#include "layout_dump.h"
#include "layout_test_host.h"
#include "mgrid/layout/item_layouts.h"

namespace folio::mgrid::testing {
namespace {

std::u16string U(const std::string& s) { return core::Utf8ToUtf16(s); }

// "text:code" per item, "-" for a separator, "(disabled)" and a submenu in
// brackets.
std::string DumpMenu(const std::vector<CMenuItem>& items) {
  std::string out;
  for (const CMenuItem& item : items) {
    if (!out.empty()) out += " ";
    if (item.IsSeparator()) {
      out += "-";
      continue;
    }
    out += Narrow(item.text.view()) + ":" + std::to_string(item.code);
    if (!item.enable) out += "(disabled)";
    if (!item.subitems.empty()) out += "[" + DumpMenu(item.subitems) + "]";
  }
  return out;
}

TEST(ItemLayouts, MenuStructures) {
  struct Case {
    const char* text;
    bool ok;
    const char* menu;
  };
  const Case cases[] = {
      {R"(<M><I text="Open" code="1"/><I text="SEPARATOR"/><I text="Close" code="2" enable="FALSE"/></M>)", true,
       "Open:1 - Close:2(disabled)"},
      {R"(<M><I text="Edit" code="1" enable="no"><I text="Cut" code="11"/><I text="separator"/>)"
       R"(<I text="More" code="12"><I text="Deep" code="121"/></I></I></M>)",
       true, "Edit:1[Cut:11 - More:12[Deep:121]]"},
      {R"(<?xml version="1.0"?><M><I text="Open" code="1"/></M>)", true, ""},
      {R"(<!-- menu --><M><I text="Open" code="1"/></M>)", true, ""},
      // An item without a code fails the menu; the items before it stay.
      {R"(<M><I text="Open" code="1"/><I text="Broken"/><I text="Later" code="3"/></M>)", false, "Open:1"},
      {R"(<M><I text="Open" code="1"/>text</M>)", false, "Open:1"},
      {R"(<M><I code="1"/></M>)", false, ""},
      {R"(<M><I text="a" code="1" code="2"/></M>)", false, ""},
      {R"(<M><I text="Sub" code="1"><I text="x"/></I></M>)", false, ""},
  };
  for (const Case& c : cases) {
    std::vector<CMenuItem> items;
    EXPECT_EQ(ReadMenuLayout(U(c.text).c_str(), items), c.ok) << c.text;
    EXPECT_EQ(DumpMenu(items), c.menu) << c.text;
  }
}

TEST(ItemLayouts, MenuNestingIsBounded) {
  auto nested = [](int levels) {
    std::u16string text = u"<M>";
    for (int i = 0; i < levels; ++i) text += u"<I text=\"x\" code=\"1\">";
    for (int i = 0; i < levels; ++i) text += u"</I>";
    return text + u"</M>";
  };
  std::vector<CMenuItem> items;
  EXPECT_TRUE(ReadMenuLayout(nested(kMenuDepthLimit).c_str(), items));
  items.clear();
  EXPECT_FALSE(ReadMenuLayout(nested(kMenuDepthLimit + 1).c_str(), items));
  // Far deeper than the XML reader allows: refused, no stack exhaustion.
  items.clear();
  EXPECT_FALSE(ReadMenuLayout(nested(100000).c_str(), items));
}

TEST(ItemLayouts, IndicatorSetsOnlyWhatTheTextNames) {
  LayoutTestHost host;
  CIndicatorStyle indicator;
  ASSERT_TRUE(ReadIndicatorLayout(host,
                                  u"<IND width=\"24\" color=\"red\" bgcolor=\"@'navy'\" borderstyle=\"line\" "
                                  u"bordercolor=\"black\" fontstyle=\"bold\" fontsize=\"11\" fontname=\"Sans\" "
                                  u"align=\"rightcenter\"/>",
                                  indicator));
  const CIndicatorStyle fresh;
  std::string dump = LayoutDumper(&host.sources).Style(indicator, fresh);
  EXPECT_EQ(dump,
            "align=20\nborderstyle=1\nbordercolor=00000000\ncolor=000000FF\nfontsize=11\nfontstyle=1\n"
            "lfHeight=-15\nlfWeight=700\nfontname=Sans\nexprflags=00000002\nslot1='navy'\n");
  EXPECT_EQ(indicator.width, 24);
  // A later text with only indexnumber keeps the width and the colours.
  ASSERT_TRUE(ReadIndicatorLayout(host, u"<IND indexnumber=\"TRUE\"/>", indicator));
  EXPECT_EQ(indicator.indexnumber, 1);
  EXPECT_EQ(indicator.width, 24);
  EXPECT_EQ(indicator.color, 0x0000FFu);
  // Nothing reaches the element behind a declaration or a comment.
  ReadIndicatorLayout(host, u"<?xml version=\"1.0\"?><IND width=\"40\"/>", indicator);
  ReadIndicatorLayout(host, u"<!-- c --><IND width=\"40\"/>", indicator);
  EXPECT_EQ(indicator.width, 24);
  EXPECT_FALSE(ReadIndicatorLayout(host, u"<IND width=\"40\"", indicator));
  EXPECT_EQ(indicator.width, 24);
  // Repeated attributes are cleaned away: the last one counts.
  ASSERT_TRUE(ReadIndicatorLayout(host, u"<IND width=\"1\" width=\"30\"/>", indicator));
  EXPECT_EQ(indicator.width, 30);
}

TEST(ItemLayouts, BackgroundBorderRatesAndPicture) {
  LayoutTestHost host;
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  {
    CBackgroundStyle background;
    int border = kWindowBorderSunken;
    bool present = false;
    ASSERT_TRUE(ReadBackgroundLayout(host,
                                     u"<BG bgcolor=\"white\" borderstyle=\"Raised\" backimage=\"true\" "
                                     u"imagepath=\"back.png\" align=\"full\" alpharate=\"10\" alphablendrate=\"35\" "
                                     u"trans=\"true\" transcolor=\"lime\"/>",
                                     background, &border, &present));
    EXPECT_EQ(border, 3);
    EXPECT_TRUE(present);
    EXPECT_EQ(background.bgcolor, 0xFFFFFFu);
    EXPECT_TRUE(background.HasImage());
    EXPECT_EQ(background.align, -1);
    EXPECT_EQ(background.alpharate, 35);
    EXPECT_EQ(background.transparent, 1);
    EXPECT_EQ(background.transcolor, 0x00FF00u);
    EXPECT_TRUE(background.imagepath.IsEmpty());
    EXPECT_EQ(host.downloads, std::vector<std::u16string>{u"back.png"});

    // An unknown word keeps the border but is still present; a second
    // picture replaces (and deletes) the first.
    ASSERT_TRUE(ReadBackgroundLayout(host, u"<BG borderstyle=\"groove\" imagepath=\"other.png\"/>", background,
                                     &border, &present));
    EXPECT_EQ(border, 3);
    EXPECT_TRUE(present);
    ASSERT_TRUE(ReadBackgroundLayout(host, u"<BG transparent=\"false\" trans=\"true\"/>", background, &border, &present));
    EXPECT_FALSE(present);
    EXPECT_EQ(background.transparent, 0);
  }
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

TEST(ItemLayouts, ComboItemsAroundATextNode) {
  std::vector<CComboItem> items;
  ASSERT_TRUE(ReadComboItemList(u"<L><COMBOITEM code=\"1\" text=\"one\"/>between<OTHER code=\"9\"/>"
                                u"<COMBOITEM text=\"two\"/><comboitem code=\"3\"/></L>",
                                items));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].code.view(), u"1");
  EXPECT_EQ(items[1].code.view(), u"");
  EXPECT_EQ(items[1].text.view(), u"two");
  EXPECT_FALSE(ReadComboItemList(u"<L>", items));
}

}  // namespace
}  // namespace folio::mgrid::testing
