#include <gtest/gtest.h>

#include "test_canvas.h"

using folio::gdi::testing::TestCanvas;

TEST(Shapes, RectangleWithPenAndBrushCoversLeftTopButNotRightBottom) {
  TestCanvas c(8, 6);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.Dc(), brush);
  Rectangle(c.Dc(), 1, 1, 6, 5);
  SelectObject(c.Dc(), old);
  DeleteObject(brush);
  EXPECT_EQ(c.Picture(),
            "........\n"
            ".#####..\n"
            ".#...#..\n"
            ".#...#..\n"
            ".#####..\n"
            "........\n");
  EXPECT_EQ(c.Count(RGB(255, 0, 0)), 6);
}

TEST(Shapes, RectangleWithoutPenIsOnePixelSmaller) {
  TestCanvas c(6, 6);
  HGDIOBJ oldPen = SelectObject(c.Dc(), GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(c.Dc(), GetStockObject(BLACK_BRUSH));
  Rectangle(c.Dc(), 1, 1, 5, 5);
  SelectObject(c.Dc(), oldPen);
  SelectObject(c.Dc(), oldBrush);
  EXPECT_EQ(c.Picture(),
            "......\n"
            ".###..\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
}

TEST(Shapes, LineToLeavesItsEndPointAndMovesThePosition) {
  TestCanvas c(6, 4);
  MoveToEx(c.Dc(), 0, 1, nullptr);
  LineTo(c.Dc(), 5, 1);
  LineTo(c.Dc(), 5, 3);
  POINT p;
  GetCurrentPositionEx(c.Dc(), &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 3);
  EXPECT_EQ(c.Picture(),
            "......\n"
            "######\n"
            ".....#\n"
            "......\n");
}
