#include <gtest/gtest.h>

#include "core/codepage.h"
#include "test_canvas.h"

using folio::gdi::testing::TestCanvas;
using folio::gdi::testing::TestFont;

namespace {
struct FontScope {
  FontScope(HDC dc, HFONT font) : dc(dc), font(font), old(SelectObject(dc, font)) {}
  ~FontScope() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  HDC dc;
  HFONT font;
  HGDIOBJ old;
};
}  // namespace

TEST(Text, Probe) {
  TestCanvas c(120, 40);
  FontScope f(c.Dc(), TestFont(-13));
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(c.Dc(), u"Hello", 5, &size));
  TEXTMETRICW tm;
  GetTextMetricsW(c.Dc(), &tm);
  printf("extent %d x %d, tm h=%d a=%d d=%d il=%d el=%d ave=%d max=%d\n", size.cx, size.cy, tm.tmHeight, tm.tmAscent,
         tm.tmDescent, tm.tmInternalLeading, tm.tmExternalLeading, tm.tmAveCharWidth, tm.tmMaxCharWidth);
  TextOutW(c.Dc(), 2, 2, u"Hello \uD55C\uAE00", 8);
  printf("%s", c.Picture().c_str());
}
