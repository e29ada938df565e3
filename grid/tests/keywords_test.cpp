// The keyword tables of the grid's property texts, the picture-list entry,
// the property page's column record and the character sets of the page's
// languages.
#include <gtest/gtest.h>

#include "grid/column_format_entry.h"
#include "grid/grid_keywords.h"
#include "grid/grid_messages.h"
#include "grid/grid_pictures.h"

namespace folio::grid {
namespace {

TEST(GridKeywords, StatePictureKindsAndSelectionSlotsByName) {
  const struct {
    const char16_t* name;
    int kind;
  } kinds[] = {{u"Insert", 0},        {u"insertselected", 1}, {u"DeleteSelected", 3}, {u"CurrentRow", 6},
               {u"PopupBotton", 7},   {u"popupbutton", 7},    {u"ComboBotton", 8},    {u"ComboButton", 8},
               {u"DisableIndicator", 9}, {u"NonFocusIndicator", 11}, {u"SortedDown", 14}, {u"Sorted", -1},
               {u"", -1}};
  for (const auto& k : kinds) EXPECT_EQ(LookupImageKind(k.name), k.kind);
  const struct {
    const char16_t* name;
    int slot;
  } slots[] = {{u"FocusEditCol", 0}, {u"editcol", 2}, {u"CurRow", 14}, {u"SELROW", 18}, {u"Row", -1}};
  for (const auto& s : slots) EXPECT_EQ(LookupHighlightSlot(s.name), s.slot);
}

TEST(GridKeywords, CharacterSetsOfThePagesLanguages) {
  EXPECT_EQ(GetCatalogCharset(1252), 1);
  EXPECT_EQ(GetCatalogCharset(949), 129);
  EXPECT_EQ(GetCatalogCharset(932), 128);
  EXPECT_EQ(GetCatalogCharset(65001), 1);
  EXPECT_EQ(GetCatalogCharset(0), 1);
}

TEST(GridPictureList, AnEntryHoldsItsOwnReferenceAndACopyOfTheName) {
  CGridImgList a;
  a.name = "logo";
  CGridImgList b;
  b = a;
  EXPECT_EQ(b.name, "logo");
  CGridImgList& same = b;
  b = same;  // itself: nothing changes
  EXPECT_EQ(b.name, "logo");
  CGridImgList empty;
  b = empty;
  EXPECT_TRUE(b.name.empty());
  EXPECT_FALSE(b.picture);
}

TEST(ColumnFormatEntry, ANewRecordHasTheDefaultsOfThePage) {
  COLUMN_FORMAT_ENTRY e;
  EXPECT_EQ(e.show, 1);
  EXPECT_EQ(e.kind, -1);
  EXPECT_EQ(e.bgColor.view(), u"#ffffff");
  EXPECT_EQ(e.color.view(), u"#000000");
  EXPECT_EQ(e.headBgColor.view(), u"#f0f0f0");  // the button face, in lower case
  EXPECT_EQ(e.sumColor.view(), u"#000000");
  EXPECT_EQ(e.id.view(), u"");
  EXPECT_NE(e.id.get(), nullptr);
}

}  // namespace
}  // namespace folio::grid
