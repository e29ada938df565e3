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

// One-pixel lines whose ends lie far outside the surface: only the part that
// shows is walked, with the pixels and the style's phase a walk of the
// whole line gives (a dotted pen: three on, three off, counted from the
// line's first point).
TEST(Shapes, CosmeticLinesWithFarEndsDrawTheirVisiblePartAsTheWholeWalkWould) {
  struct Segment {
    POINT from, to;
  };
  const Segment segments[] = {
      {{-100000, 3}, {100000, 9}},        {{100000, -70000}, {-5000, 20}},    {{7, -90000}, {12, 90000}},
      {{-30000, 40000}, {30000, -39990}}, {{-99999, -99999}, {99999, 99999}}, {{5, 5}, {-80000, 6}},
  };
  for (const Segment& s : segments) {
    SCOPED_TRACE(std::to_string(s.from.x) + "," + std::to_string(s.from.y) + " " + std::to_string(s.to.x) + "," +
                 std::to_string(s.to.y));
    TestCanvas c(24, 16);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c.Dc(), pen);
    SetBkMode(c.Dc(), TRANSPARENT);
    MoveToEx(c.Dc(), s.from.x, s.from.y, nullptr);
    LineTo(c.Dc(), s.to.x, s.to.y);
    SelectObject(c.Dc(), old);
    DeleteObject(pen);
    // The whole walk, step by step.
    TestCanvas expected(24, 16);
    long long x = s.from.x, y = s.from.y;
    const long long dx = std::llabs(s.to.x - x), dy = -std::llabs(s.to.y - y);
    const int sx = x < s.to.x ? 1 : -1, sy = y < s.to.y ? 1 : -1;
    long long err = dx + dy;
    for (long long step = 0; x != s.to.x || y != s.to.y; ++step) {
      if (step % 6 < 3 && x >= 0 && x < 24 && y >= 0 && y < 16)
        expected.Set(static_cast<int>(x), static_cast<int>(y), 0);
      const long long e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    EXPECT_EQ(c.Picture(), expected.Picture());
  }
  // Ends at the edges of the coordinate range: a row, dotted from its far
  // start, and a diagonal.
  TestCanvas c(24, 16);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(c.Dc(), pen);
  SetBkMode(c.Dc(), TRANSPARENT);
  MoveToEx(c.Dc(), -2147483647, 5, nullptr);
  LineTo(c.Dc(), 2147483647, 5);
  MoveToEx(c.Dc(), -1073741824, -1073741824, nullptr);
  LineTo(c.Dc(), 1073741824, 1073741824);
  SelectObject(c.Dc(), old);
  DeleteObject(pen);
  for (int x = 0; x < 24; ++x)
    EXPECT_EQ(c.At(x, 5) == RGB(0, 0, 0), (x + 2147483647LL) % 6 < 3 || (x == 5 && (5 + 1073741824LL) % 6 < 3)) << x;
  for (int k = 0; k < 16; ++k)
    if (k != 5) EXPECT_EQ(c.At(k, k) == RGB(0, 0, 0), (k + 1073741824LL) % 6 < 3) << k;
}
