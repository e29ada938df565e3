// Mapping modes: logical to device conversions as a table.
#include <gtest/gtest.h>

#include "test_canvas.h"

namespace {

struct MappingCase {
  const char* name;
  int mode;
  SIZE windowExt, viewportExt;  // used for the scalable modes
  POINT windowOrg, viewportOrg;
  POINT logical;
  POINT device;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, ConvertsBothWays) {
  const MappingCase& c = GetParam();
  HDC dc = CreateCompatibleDC(nullptr);  // 96 dpi
  SetMapMode(dc, c.mode);
  if (c.mode == MM_ISOTROPIC || c.mode == MM_ANISOTROPIC) {
    SetWindowExtEx(dc, c.windowExt.cx, c.windowExt.cy, nullptr);
    SetViewportExtEx(dc, c.viewportExt.cx, c.viewportExt.cy, nullptr);
  }
  SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr);
  SetViewportOrgEx(dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
  POINT p = c.logical;
  ASSERT_TRUE(LPtoDP(dc, &p, 1));
  EXPECT_EQ(p.x, c.device.x) << c.name;
  EXPECT_EQ(p.y, c.device.y) << c.name;
  ASSERT_TRUE(DPtoLP(dc, &p, 1));
  EXPECT_NEAR(p.x, c.logical.x, 2) << c.name;
  EXPECT_NEAR(p.y, c.logical.y, 2) << c.name;
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Mapping,
    ::testing::Values(
        MappingCase{"text", MM_TEXT, {}, {}, {0, 0}, {0, 0}, {10, 20}, {10, 20}},
        MappingCase{"text_origins", MM_TEXT, {}, {}, {5, 5}, {100, 50}, {10, 20}, {105, 65}},
        // 0.1 mm: 254 units are an inch, 96 pixels; y grows upwards.
        MappingCase{"lometric", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {254, -254}, {96, 96}},
        MappingCase{"lometric_a4_corner", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, {2100, -2970}, {794, 1123}},
        MappingCase{"himetric", MM_HIMETRIC, {}, {}, {0, 0}, {0, 0}, {2540, -1270}, {96, 48}},
        MappingCase{"loenglish", MM_LOENGLISH, {}, {}, {0, 0}, {0, 0}, {100, -50}, {96, 48}},
        MappingCase{"twips", MM_TWIPS, {}, {}, {0, 0}, {0, 0}, {1440, -720}, {96, 48}},
        MappingCase{"lometric_viewport_origin", MM_LOMETRIC, {}, {}, {0, 0}, {10, 20}, {127, -127}, {58, 68}},
        MappingCase{"anisotropic", MM_ANISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 10}, {20, 5}},
        MappingCase{"anisotropic_flip", MM_ANISOTROPIC, {100, -100}, {100, 100}, {0, 0}, {0, 50}, {10, 10},
                    {10, 40}},
        MappingCase{"anisotropic_window_origin", MM_ANISOTROPIC, {10, 10}, {20, 20}, {5, 5}, {0, 0}, {10, 10},
                    {10, 10}},
        // Isotropic: the larger scale shrinks to the smaller one.
        MappingCase{"isotropic", MM_ISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 10}, {5, 5}},
        MappingCase{"isotropic_lometric_page", MM_ISOTROPIC, {2100, -2970}, {794, 1123}, {0, 0}, {0, 0},
                    {2100, -2970}, {794, 1123}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mapping, IsotropicAdjustsTheViewportExtent) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, -50, nullptr);
  SIZE ext;
  GetViewportExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 50);
  EXPECT_EQ(ext.cy, -50);
  // Extents are fixed outside the scalable modes.
  SetMapMode(dc, MM_LOMETRIC);
  EXPECT_TRUE(SetWindowExtEx(dc, 7, 7, nullptr));
  GetWindowExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 254);
  DeleteDC(dc);
}

TEST(Mapping, FontHeightsAndRectanglesFollowTheMapping) {
  folio::gdi::testing::TestCanvas canvas(120, 120);
  SetMapMode(canvas.Dc(), MM_LOMETRIC);
  HGDIOBJ old = SelectObject(canvas.Dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(canvas.Dc(), 0, 0, 254, -254);  // one inch square
  SelectObject(canvas.Dc(), old);
  EXPECT_EQ(canvas.At(95, 95), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(96, 96), RGB(255, 255, 255));
  HFONT font = folio::gdi::testing::TestFont(-100);  // 10 mm characters
  old = SelectObject(canvas.Dc(), font);
  TEXTMETRICW tm;
  GetTextMetricsW(canvas.Dc(), &tm);
  // In logical units: a cell a little over 10 mm high.
  EXPECT_GE(tm.tmHeight, 100);
  EXPECT_LE(tm.tmHeight, 140);
  SelectObject(canvas.Dc(), old);
  DeleteObject(font);
  RECT box;
  GetClipBox(canvas.Dc(), &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 318);   // 120 px in 0.1 mm
  EXPECT_EQ(box.bottom, -318);
}

TEST(Mapping, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(10, 96, 72), 13);
  EXPECT_EQ(MulDiv(-1, 3, 2), -2);
  EXPECT_EQ(MulDiv(1, 3, 2), 2);
  EXPECT_EQ(MulDiv(9, 72, 96), 7);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
}

}  // namespace
