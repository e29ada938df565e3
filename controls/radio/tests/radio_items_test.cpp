// The radio group's item-list text and the places of its items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/radio_items.h"

namespace folio::radio {
namespace {

struct Item {
  std::string code, text;
  bool disabled;
  friend bool operator==(const Item&, const Item&) = default;
};
std::ostream& operator<<(std::ostream& out, const Item& item) {
  return out << item.code << "^" << item.text << (item.disabled ? "^disabled" : "");
}

std::vector<Item> Parse(const std::string& text, UINT codePage = 1252) {
  ItemList items;
  ParseItems(text, codePage, items);
  std::vector<Item> out;
  for (const auto& item : items) out.push_back({item->Code(), item->Text(), item->Disabled()});
  return out;
}

TEST(RadioItems, ItemListTexts) {
  struct Case {
    std::string text;
    std::vector<Item> items;
  } cases[] = {
      {"", {}},
      {"1^Radio", {{"1", "Radio", false}}},
      {"1^A,,2^B", {{"1", "A", false}, {"2", "B", false}}},
      {"1,1^A^x^y,2^B", {{"2", "B", false}}},
      {"1^A^x", {{"1", "A", false}}},
      {"1^A^DISABLED,2^B^Disabled", {{"1", "A", true}, {"2", "B", true}}},
      {"M^Male,F^Female^Disabled", {{"M", "Male", false}, {"F", "Female", true}}},
      {"1^\"a,b\",2^c", {{"1", "a,b", false}, {"2", "c", false}}},
      // Quotes protect commas, not "^": three parts.
      {"1^\"x^y\"", {{"1", "x", false}}},
      {"1^A,", {{"1", "A", false}}},
      // An empty last part is no part: "1^" has one.
      {"1^,^", {}},
      {"^A", {{"", "A", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.items) << c.text;
}

TEST(RadioItems, LongTextsAreCutOnACharacterOfThePageCodePage) {
  // 200 bytes: 100 Korean syllables of two bytes each (0xB0A1 is one).
  std::string korean;
  for (int i = 0; i < 100; ++i) korean += "\xB0\xA1";
  std::vector<Item> items = Parse("1^" + korean, 949);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text.size(), 126u);  // 63 characters: the 64th would pass 127
  EXPECT_EQ(items[0].text, korean.substr(0, 126));
  // A single-byte code page keeps 127 bytes; codes likewise.
  items = Parse(std::string(200, 'c') + "^" + std::string(200, 't'), 1252);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].code, std::string(127, 'c'));
  EXPECT_EQ(items[0].text, std::string(127, 't'));
}

TEST(RadioItems, GridPlaces) {
  struct Case {
    int count, cols;
    RECT bounds;
    bool pack;
    std::vector<int> widths;  // per item, in order
    int index;
    RECT want;
  } cases[] = {
      // Five in two columns: three rows; index 4 in row 2, column 0.
      {5, 2, {0, 0, 200, 90}, false, {30, 30, 30, 30, 30}, 4, {0, 60, 100, 90}},
      {5, 2, {0, 0, 200, 90}, false, {30, 30, 30, 30, 30}, 1, {100, 0, 200, 30}},
      // Seven in three packed columns: each row starts again at the left.
      {7, 3, {10, 0, 100, 90}, true, {50, 60, 70, 40, 20, 30, 10}, 3, {10, 30, 50, 60}},
      {7, 3, {10, 0, 100, 90}, true, {50, 60, 70, 40, 20, 30, 10}, 2, {120, 0, 190, 30}},
      {7, 3, {10, 0, 100, 90}, true, {50, 60, 70, 40, 20, 30, 10}, 5, {70, 30, 100, 60}},
      // One in four columns: one row, the first quarter.
      {1, 4, {0, 0, 200, 40}, false, {10}, 0, {0, 0, 50, 40}},
      // No items: one row.
      {0, 3, {0, 0, 90, 40}, false, {10}, 0, {0, 0, 30, 40}},
  };
  for (const Case& c : cases) {
    CGridLayout layout(c.count, c.cols, c.bounds);
    RECT got{};
    for (int i = 0; i <= c.index; ++i) got = layout.GetItemRect(i, c.widths[static_cast<size_t>(i)], c.pack);
    EXPECT_EQ(got.left, c.want.left) << c.count << "/" << c.cols << " #" << c.index;
    EXPECT_EQ(got.top, c.want.top) << c.count << "/" << c.cols << " #" << c.index;
    EXPECT_EQ(got.right, c.want.right) << c.count << "/" << c.cols << " #" << c.index;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.count << "/" << c.cols << " #" << c.index;
  }
}

}  // namespace
}  // namespace folio::radio
