// The same drawing on the recording back end (what was called, where) and
// on the raster back end (what pixels it gave).
#include <gtest/gtest.h>

#include "golden.h"
#include "scene.h"

using namespace folio::gdi;
using namespace folio::gdi::testing;

TEST(Recording, ShapesAreLoggedWithTheirGeometryAndAttributes) {
  HDC dc = CreateRecordingDC(64, 48);
  DrawShapes(dc);
  auto log = GetCallLog(dc);
  ASSERT_TRUE(log);
  std::vector<std::string> expected = {
      "FillRect(0,0,64,48) [0,0,64,48] brush=solid/#f0f0f0",
      "Rectangle(4,4,28,20) [4,4,28,20] pen=solid/1/#ff0000 brush=solid/#0000ff",
      "LineTo(32,4,60,20) [32,4,61,21] pen=solid/0/#000000",
      "Ellipse(4,24,28,44) [4,24,28,44] pen=solid/0/#000000 brush=hatch4/#008000",
      "Polygon(36,44 60,44 48,24) [36,24,61,45] pen=solid/0/#000000 brush=solid/#808080",
      "FrameRect(30,22,62,46) [30,22,62,46] brush=solid/#0000ff",
  };
  EXPECT_EQ(log->Lines(), expected);
  DeleteDC(dc);
}

TEST(Recording, MappedCallsLogDeviceGeometry) {
  HDC dc = CreateRecordingDC(200, 200);
  SetMapMode(dc, MM_LOMETRIC);
  Rectangle(dc, 0, 0, 254, -127);  // one inch by half an inch
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  HFONT font = TestFont(-50);  // 5 mm
  HGDIOBJ old = SelectObject(dc, font);
  TextOutW(dc, 0, -254, u"A", 1);
  SelectObject(dc, old);
  DeleteObject(font);
  auto lines = GetCallLog(dc)->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Rectangle(0,0,254,-127) [0,0,96,48] pen=solid/0/#000000 brush=solid/#ffffff");
  // The text cell starts one inch down, 96 pixels at 96 dpi.
  EXPECT_EQ(lines[1].substr(0, 25), "TextOut(0,-254,\"A\") [0,96") << lines[1];
  DeleteDC(dc);
}

TEST(Recording, OnlyTheOutermostCallIsLogged) {
  HDC dc = CreateRecordingDC(100, 40);
  RECT r{0, 0, 60, 20};
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  DrawFocusRect(dc, &r);
  HFONT font = TestFont(-12);
  HGDIOBJ old = SelectObject(dc, font);
  RECT box{0, 0, 100, 40};
  DrawTextW(dc, u"one two", -1, &box, DT_CENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteObject(font);
  auto lines = GetCallLog(dc)->Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "DrawEdge(0,0,60,20,0xA,0xF) [0,0,60,20]");
  EXPECT_EQ(lines[1], "DrawFocusRect(0,0,60,20) [0,0,60,20]");
  // Centred: the 48-pixel line starts 26 pixels in.
  EXPECT_EQ(lines[2].substr(0, 48), "DrawText(\"one two\",0,0,100,40,0x21) [26,0,74,15]") << lines[2];
  EXPECT_NE(lines[2].find("lines=\"one two\""), std::string::npos);
  DeleteDC(dc);
}

TEST(Recording, ALogCanBeAttachedToARasterDc) {
  TestCanvas canvas(64, 48);
  auto log = std::make_shared<CallLog>();
  SetCallLog(canvas.Dc(), log);
  DrawShapes(canvas.Dc());
  SetCallLog(canvas.Dc(), nullptr);
  EXPECT_EQ(log->Calls().size(), 6u);
  EXPECT_EQ(log->Calls()[1].name, "Rectangle");
}

TEST(Raster, ShapesGivePixelExactGolden) {
  TestCanvas canvas(64, 48);
  DrawShapes(canvas.Dc());
  // Spot checks that do not depend on the golden file.
  EXPECT_EQ(canvas.At(4, 4), RGB(255, 0, 0));    // pen corner
  EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));  // brush
  EXPECT_EQ(canvas.At(28, 20), RGB(240, 240, 240));
  EXPECT_TRUE(MatchesGolden(canvas, "shapes"));
}

TEST(Raster, TextMatchesGoldenWithinTolerance) {
  TestCanvas canvas(120, 40);
  DrawWords(canvas.Dc());
  EXPECT_TRUE(MatchesGolden(canvas, "words", 48, 12));
}
