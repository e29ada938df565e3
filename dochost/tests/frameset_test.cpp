// The frameset's layout as a pure function of the requested sizes and the
// base, and the sizes as scripts give and read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/variant.h"
#include "dochost/frames/frameset.h"

using namespace folio::dochost;
using folio::core::Variant;

namespace {

FramesetSize Px(LONG v) { return {FramesetSize::Pixels, v}; }
FramesetSize Pct(LONG v) { return {FramesetSize::Percent, v}; }
FramesetSize Star() { return {FramesetSize::Rest, 0}; }

// The starts and lengths along the layout's direction.
std::string Along(int orientation, const std::vector<FramesetBox>& boxes) {
  std::string text;
  for (const FramesetBox& b : boxes) {
    if (!text.empty()) text += " ";
    text += orientation == 0 ? std::to_string(b.x) + "+" + std::to_string(b.width)
                             : std::to_string(b.y) + "+" + std::to_string(b.height);
  }
  return text;
}

TEST(FramesetLayout, SizesShareTheBaseByTheirMode) {
  const struct {
    const char* name;
    int orientation;
    FramesetBox base;
    std::vector<FramesetSize> sizes;
    const char* along;
  } cases[] = {
      // Pixels, per cent and the rest (mode D): 800 left, 30 % of it 240.
      {"pixels, per cent, rest", 0, {0, 0, 1000, 500}, {Px(200), Pct(30), Star()}, "0+200 200+240 440+560"},
      // Only pixels, less than the base and no rest (mode B): scaled.
      {"pixels scaled", 1, {0, 0, 800, 600}, {Px(100), Px(100)}, "0+300 300+300"},
      {"pixels scaled unevenly", 1, {0, 0, 800, 100}, {Px(1), Px(2)}, "0+33 33+67"},
      // Pixels with the rest (mode A): the rest shares what the pixels leave.
      {"pixels and two rests", 0, {0, 0, 1000, 10}, {Px(400), Star(), Star()}, "0+400 400+300 700+300"},
      // Pixels filling the base leave nothing for the rest (mode B).
      {"pixels over the base with a rest", 0, {0, 0, 300, 10}, {Px(200), Px(200), Star()}, "0+150 150+150 300+0"},
      // Halves of an odd base: the last reaches the edge.
      {"halves of 801", 0, {0, 0, 801, 10}, {Pct(50), Pct(50)}, "0+400 400+401"},
      // Per cent without the rest (mode D, all of it shared).
      {"per cent alone", 0, {0, 0, 1000, 10}, {Pct(20), Pct(20)}, "0+500 500+500"},
      // Pixels over the base beside per cent (mode C): per cent gets
      // nothing, the last is cut at the edge.
      {"cut at the edge", 0, {0, 0, 1000, 10}, {Px(600), Pct(30), Px(600)}, "0+600 600+0 600+400"},
      // Nothing sized: every frame covers the base.
      {"one rest", 0, {10, 20, 500, 300}, {Star()}, "10+500"},
      {"only rests", 1, {10, 20, 500, 300}, {Star(), Star()}, "20+300 20+300"},
      {"none", 0, {0, 0, 500, 300}, {}, ""},
      // The base's own start is kept.
      {"offset base", 0, {300, 0, 500, 600}, {Px(100), Star()}, "300+100 400+400"},
  };
  for (const auto& c : cases) {
    const std::vector<FramesetBox> boxes = LayoutFrameset(c.orientation, c.base, c.sizes);
    EXPECT_EQ(Along(c.orientation, boxes), c.along) << c.name;
    // Across the layout, every box keeps the base.
    for (const FramesetBox& b : boxes) {
      if (c.orientation == 0) {
        EXPECT_EQ(b.y, c.base.y) << c.name;
        EXPECT_EQ(b.height, c.base.height) << c.name;
      } else {
        EXPECT_EQ(b.x, c.base.x) << c.name;
        EXPECT_EQ(b.width, c.base.width) << c.name;
      }
    }
  }
}

TEST(FramesetLayout, ManyEntriesAndHugeSizesStayInRange) {
  // No fixed table: forty entries lay out like the first ones.
  std::vector<FramesetSize> sizes(40, Px(10));
  const std::vector<FramesetBox> boxes = LayoutFrameset(1, {0, 0, 100, 800}, sizes);
  ASSERT_EQ(boxes.size(), 40u);
  EXPECT_EQ(boxes[39].y, 39 * 20);
  EXPECT_EQ(boxes[39].y + boxes[39].height, 800);
  // Sizes at the ends of the range neither overflow nor wrap.
  const std::vector<FramesetBox> huge =
      LayoutFrameset(0, {0, 0, 1000, 10}, {Px(2147483647), Pct(2147483647), Px(2147483647)});
  EXPECT_EQ(huge.back().x + huge.back().width, 1000);
}

TEST(FramesetSizes, ScriptValuesReadAndWriteBack) {
  const struct {
    Variant given;
    FramesetSize::Kind kind;
    LONG value;
    std::u16string read;  // empty: a number
  } cases[] = {
      {Variant(), FramesetSize::Rest, 0, u"*"},
      {Variant(std::u16string_view(u"*")), FramesetSize::Rest, 0, u"*"},
      {Variant(std::u16string_view(u"30%")), FramesetSize::Percent, 30, u"30%"},
      {Variant(std::u16string_view(u"30*%")), FramesetSize::Rest, 0, u"*"},
      {Variant(std::u16string_view(u"40%*")), FramesetSize::Percent, 40, u"40%"},
      {Variant(std::u16string_view(u"120px")), FramesetSize::Pixels, 120, u""},
      {Variant(LONG{200}), FramesetSize::Pixels, 200, u""},
      {Variant(12.9), FramesetSize::Pixels, 13, u""},
  };
  for (const auto& c : cases) {
    const FramesetSize size = ParseFramesetSize(c.given);
    EXPECT_EQ(size.kind, c.kind);
    if (c.kind != FramesetSize::Rest) EXPECT_EQ(size.value, c.value);
    Variant back;
    ASSERT_EQ(FramesetSizeToVariant(size, &back), S_OK);
    if (c.read.empty()) {
      ASSERT_EQ(back.vt, VT_I4);
      EXPECT_EQ(back.lVal, c.value);
    } else {
      ASSERT_EQ(back.vt, VT_BSTR);
      EXPECT_EQ(std::u16string(back.bstrVal), c.read);
    }
  }
  Variant null;
  null.vt = VT_NULL;
  EXPECT_EQ(ParseFramesetSize(null).kind, FramesetSize::Rest);
}

}  // namespace
