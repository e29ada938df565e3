// The tool tip's layout without its window: its lines (line breaks, the
// header tips' semicolons, wrapping to the width set), the window's size
// from the lines and the margins, and its place by the pointer on the work
// area: above and right of it, left of it near the right edge, below it
// near the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/text.h"
#include "grid/view/tip_layout.h"
#include "recording_dc.h"

using namespace folio;
using namespace folio::grid;
using folio::grid::testing::RecordingDc;

namespace {

using Texts = std::vector<std::u16string>;

constexpr RECT kWork{0, 0, 1000, 800};

int Extent(HDC dc, std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

TEST(TipLayout, Lines) {
  RecordingDc recording(100, 100);
  const HDC dc = recording.dc();
  const ToolTipSettings look;
  EXPECT_EQ(LayOutTip(dc, u"one\ntwo;three", false, look, POINT{500, 400}, kWork).lines,
            (Texts{u"one", u"two;three"}));
  EXPECT_EQ(LayOutTip(dc, u"one\ntwo;three", true, look, POINT{500, 400}, kWork).lines,
            (Texts{u"one", u"two", u"three"}));
  // A width set: each line as long as fits with 5 pixels to spare.
  ToolTipSettings narrow;
  narrow.width = Extent(dc, u"abcd") + 5;
  EXPECT_EQ(LayOutTip(dc, u"abcdefghij", false, narrow, POINT{500, 400}, kWork).lines,
            (Texts{u"abcd", u"efgh", u"ij"}));
}

TEST(TipLayout, SizeAndPlace) {
  RecordingDc recording(100, 100);
  const HDC dc = recording.dc();
  ToolTipSettings look;
  look.leftMargin = 4;
  look.rightMargin = 6;
  look.topMargin = 1;
  look.bottomMargin = 3;
  const TipLayout middle = LayOutTip(dc, u"ab\nabcdef", false, look, POINT{500, 400}, kWork);
  const int width = Extent(dc, u"abcdef") + 5 + 10;
  const int height = 2 * middle.lineHeight + 4 + 2;
  EXPECT_EQ(middle.window.right - middle.window.left, width);
  EXPECT_EQ(middle.window.bottom - middle.window.top, height);
  struct Case {
    const char* where;
    POINT at;
    LONG left, top;
  } cases[] = {
      {"above, from the pointer", {500, 400}, 500, 400 - height},
      {"left of it at the right edge", {995, 400}, 995 - width, 400 - height},
      {"below it at the top", {500, 2}, 500, 3},
      {"left and below in the top right corner", {995, 2}, 995 - width, 3},
  };
  for (const Case& c : cases) {
    const RECT window = LayOutTip(dc, u"ab\nabcdef", false, look, c.at, kWork).window;
    EXPECT_EQ(window.left, c.left) << c.where;
    EXPECT_EQ(window.top, c.top) << c.where;
  }
}

}  // namespace
