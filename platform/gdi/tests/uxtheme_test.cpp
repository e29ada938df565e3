// The visual-styles module as a component reaches it: loaded by name, its
// functions taken by name, the combo box's theme drawn and closed.
#include <gtest/gtest.h>

#include "core/hresult.h"
#include "gdi/uxtheme.h"
#include "test_canvas.h"
#include "win/library.h"

using folio::gdi::testing::TestCanvas;

namespace {

template <typename Function>
Function Entry(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

TEST(UxTheme, TheComboBoxThemeOpensDrawsItsPartsAndCloses) {
  HMODULE module = LoadLibraryW(u"UxTheme.dll");
  ASSERT_TRUE(module);
  auto open = Entry<PFN_OpenThemeData>(module, "OpenThemeData");
  auto close = Entry<PFN_CloseThemeData>(module, "CloseThemeData");
  auto draw = Entry<PFN_DrawThemeBackground>(module, "DrawThemeBackground");
  auto themed = Entry<PFN_IsAppThemed>(module, "IsAppThemed");
  ASSERT_TRUE(open && close && draw && themed);
  EXPECT_TRUE(themed());

  // Only the combo box's class has a theme; a list may name it among others.
  EXPECT_EQ(open(nullptr, u"BUTTON"), nullptr);
  const int before = folio::gdi::OpenThemeCount();
  HTHEME theme = open(nullptr, u"Edit; combobox");
  ASSERT_TRUE(theme);
  EXPECT_EQ(folio::gdi::OpenThemeCount(), before + 1);

  TestCanvas c(30, 12);
  const RECT box{0, 0, 30, 12}, button{18, 1, 29, 11};
  EXPECT_EQ(draw(theme, c.Dc(), CP_BACKGROUND, CBXS_NORMAL, &box, nullptr), S_OK);
  EXPECT_EQ(GetPixel(c.Dc(), 0, 0), RGB(0x7F, 0x9D, 0xB9));  // the frame
  EXPECT_EQ(GetPixel(c.Dc(), 5, 5), RGB(0xFF, 0xFF, 0xFF));  // the field
  EXPECT_EQ(draw(theme, c.Dc(), CP_DROPDOWNBUTTON, CBXS_HOT, &button, nullptr), S_OK);
  EXPECT_EQ(GetPixel(c.Dc(), 19, 2), RGB(0xDA, 0xE7, 0xFD));  // the hot button
  EXPECT_GT(c.Count(RGB(0x4D, 0x61, 0x85)), 6);                // its arrow
  // A clip rectangle keeps the drawing inside it.
  const RECT clip{0, 0, 10, 12};
  EXPECT_EQ(draw(theme, c.Dc(), CP_BACKGROUND, CBXS_DISABLED, &box, &clip), S_OK);
  EXPECT_EQ(GetPixel(c.Dc(), 5, 5), RGB(0xF4, 0xF3, 0xEE));
  EXPECT_EQ(GetPixel(c.Dc(), 19, 2), RGB(0xDA, 0xE7, 0xFD));
  EXPECT_EQ(draw(theme, c.Dc(), 7, CBXS_NORMAL, &box, nullptr), E_INVALIDARG);

  EXPECT_EQ(close(theme), S_OK);
  EXPECT_EQ(folio::gdi::OpenThemeCount(), before);
  // A closed handle is no theme any more.
  EXPECT_EQ(close(theme), E_HANDLE);
  EXPECT_EQ(draw(theme, c.Dc(), CP_BACKGROUND, CBXS_NORMAL, &box, nullptr), E_HANDLE);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
