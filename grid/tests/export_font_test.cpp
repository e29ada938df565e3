// The font the exports write in: the grid font's face and size, else the
// FontName and FontSize properties with their defaults.
#include "grid/export/export_font.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "win/paint.h"

namespace folio::grid {
namespace {

TEST(ExportFont, TheGridFontElseTheFontPropertiesWithTheirDefaults) {
  struct Case {
    const char16_t* name;
    float size;
    const char16_t* face;
    int points;
  } cases[] = {
      {u"", 0.0f, u"돋움", 11},
      {u"Arial", 9.5f, u"Arial", 9},
      {u"Arial", 0.5f, u"Arial", 11},
      {u"Arial", 10000.0f, u"Arial", 11},
  };
  for (const Case& c : cases) {
    std::u16string face;
    int points = 0;
    ExportFontOf(nullptr, nullptr, c.name, c.size, &face, &points);
    EXPECT_EQ(face, c.face) << core::Utf16ToUtf8(c.name) << c.size;
    EXPECT_EQ(points, c.points) << core::Utf16ToUtf8(c.name) << c.size;
  }

  // A font sized by its characters' height is measured on the screen; one
  // sized by its cell height takes 11 points. The properties are not read.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  for (int height : {-dpi / 6, dpi / 6}) {
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Courier New");
    ASSERT_TRUE(font);
    std::u16string face;
    int points = 0;
    ExportFontOf(font, nullptr, u"Arial", 20.0f, &face, &points);
    EXPECT_EQ(face, u"Courier New");
    EXPECT_EQ(points, height < 0 ? 12 : 11) << height;
    DeleteObject(font);
  }
}

}  // namespace
}  // namespace folio::grid
