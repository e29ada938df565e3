// The wheel's scroll by the system's lines setting, including the settings
// where lines per notch do not divide a notch.
#include <gtest/gtest.h>

#include "textarea/wheel_scroll.h"

namespace folio::textarea {
namespace {

TEST(WheelScroll, LinesPerNotchPagesAndNothing) {
  struct Case {
    int delta;
    UINT lines;
    int count;
    bool pages;
  } cases[] = {
      {120, 3, -3, false},          // a forward notch: three lines up
      {-240, 3, 6, false},          // two notches back: six down
      {60, 3, -1, false},           // half a notch of a fine wheel: 60 / 40
      {120, 1, -1, false},          //
      {120, 120, -120, false},      // a line per step of the delta
      {120, 7, -7, false},          // 120 / 7 = 17 a line: 7 lines
      {120, 0, 0, false},           // no lines: nothing
      {-120, 121, 1, true},         // more lines than a notch's steps: a page
      {360, 0xFFFFFFFF, -3, true},  // the page setting: a page per notch
      {-32768, 120, 32768, false},  // the largest delta a message carries
  };
  for (const Case& c : cases) {
    const WheelScroll scroll = ScrollOfWheel(c.delta, c.lines);
    EXPECT_EQ(scroll.count, c.count) << c.delta << " " << c.lines;
    EXPECT_EQ(scroll.pages, c.pages) << c.delta << " " << c.lines;
  }
}

}  // namespace
}  // namespace folio::textarea
