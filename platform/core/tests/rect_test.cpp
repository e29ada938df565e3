#include <gtest/gtest.h>

#include "core/windef.h"

namespace {
bool Is(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
  return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}
}  // namespace

TEST(Rect, IntersectUnionAndSubtract) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(Is(out, 5, 5, 10, 10));
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_TRUE(Is(out, 0, 0, 20, 20));
  RECT empty{};
  EXPECT_TRUE(UnionRect(&out, &empty, &b));
  EXPECT_TRUE(Is(out, 5, 5, 20, 20));
  // Subtracting a band that spans a side shrinks the rectangle; a hole does not.
  RECT left{-5, -5, 4, 15};
  EXPECT_TRUE(SubtractRect(&out, &a, &left));
  EXPECT_TRUE(Is(out, 4, 0, 10, 10));
  RECT hole{3, 3, 6, 6};
  EXPECT_TRUE(SubtractRect(&out, &a, &hole));
  EXPECT_TRUE(Is(out, 0, 0, 10, 10));
  EXPECT_FALSE(SubtractRect(&out, &a, &a));
}

TEST(Rect, PointsAndEdges) {
  RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(&r, {0, 0}));
  EXPECT_FALSE(PtInRect(&r, {10, 5}));  // right and bottom edges are outside
  OffsetRect(&r, 5, -5);
  EXPECT_TRUE(Is(r, 5, -5, 15, 5));
  InflateRect(&r, 1, 2);
  EXPECT_TRUE(Is(r, 4, -7, 16, 7));
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}
