// The menu bar's row: where its buttons stand with the platform's metrics,
// the gaps an image set leaves, the frames of a picture strip, the states
// the mouse and the keys give the buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "fake_imageset.h"
#include "gdi/call_log.h"
#include "gdi/draw.h"
#include "gdi/fill_color.h"
#include "gdi/gdi.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "menu/menu_bar.h"
#include "win/input.h"

namespace folio::menu {
namespace {

std::unique_ptr<CBtnInfo> Item(const char16_t* text, LONG row, const char16_t* image = nullptr, bool enabled = true) {
  auto item = std::make_unique<CBtnInfo>();
  item->m_bstrText = core::Bstr(text);
  if (image) item->m_bstrImage = core::Bstr(image);
  item->m_nRow = row;
  item->m_bEnabled = enabled ? 1 : 0;
  return item;
}

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override { dc = gdi::CreateRecordingDC(600, 30); }
  void TearDown() override { DeleteDC(dc); }

  // Three captions laid out with the adjustment: each button's left edge
  // and its text's.
  std::vector<std::pair<int, int>> Lefts(int adjust) {
    CPaxelMenuBar bar;
    bar.m_items.push_back(Item(u"File", 1));
    bar.m_items.push_back(Item(u"Edit", 2));
    bar.m_items.push_back(Item(u"View", 3));
    bar.SetupButtons(40, 1);
    bar.LayoutRow(nullptr, dc, RECT{1, 1, 600, 30}, 1, adjust);
    std::vector<std::pair<int, int>> lefts;
    for (auto& button : bar.m_buttons) lefts.push_back({button->m_rect.left, button->m_ptText.x});
    return lefts;
  }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  HDC dc = nullptr;
};

TEST_F(MenuBarTest, ButtonsStandByTheCheckMarkWidthAndTheAdjustment) {
  const auto plain = Lefts(0);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0], (std::pair<int, int>{7, 13}));  // 1 + 13 / 2, then half a check mark more
  struct Case {
    int adjust;
    int moves[3];
  };
  // The first button moves by the adjustment over 1.3 (cut toward zero),
  // every further one by the whole adjustment more.
  for (const Case& c : {Case{10, {7, 17, 27}}, Case{-10, {-7, -17, -27}}, Case{3, {2, 5, 8}}}) {
    SCOPED_TRACE(c.adjust);
    const auto moved = Lefts(c.adjust);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(moved[i].first - plain[i].first, c.moves[i]) << i;
  }
}

TEST_F(MenuBarTest, OverlappingButtonsGiveUpHalfTheOverlapToTheNextOne) {
  CPaxelMenuBar bar;
  bar.m_items.push_back(Item(u"File", 1));
  bar.m_items.push_back(Item(u"Edit", 2));
  bar.SetupButtons(40, 1);
  bar.LayoutRow(nullptr, dc, RECT{1, 1, 600, 30}, 1, -10);
  const RECT first = bar.m_buttons[0]->m_rect, second = bar.m_buttons[1]->m_rect;
  ASSERT_GT(first.right, second.left);  // they overlap
  EXPECT_TRUE(bar.m_buttons[0]->ContainsPoint(POINT{first.right - 6, 10}, -10));
  EXPECT_FALSE(bar.m_buttons[0]->ContainsPoint(POINT{first.right - 5, 10}, -10));
  EXPECT_EQ(bar.HitTest(POINT{first.right - 3, 10}, -10), 1);
  // The last button keeps its whole width.
  EXPECT_TRUE(bar.m_buttons[1]->ContainsPoint(POINT{second.right - 1, 10}, -10));
}

TEST_F(MenuBarTest, AnUnknownSptPictureIsAGapOnlyWithAnImageSet) {
  auto images = com::Make<common::testing::FakeImageSet>();
  images->unknown = {"spt"};
  CPaxelMenuBar bar;
  bar.m_items.push_back(Item(u"", 1, u"spt"));
  bar.m_items.push_back(Item(u"Next", 2));
  bar.SetupButtons(40, 1);
  bar.LayoutRow(nullptr, dc, RECT{1, 1, 600, 30}, 1, 0);
  EXPECT_EQ(bar.m_buttons[0]->m_rect.right, bar.m_buttons[0]->m_rect.left);  // nothing to show yet
  ASSERT_TRUE(bar.LoadButtonImages(images.get(), 30));
  bar.LayoutRow(nullptr, dc, RECT{1, 1, 600, 30}, 1, 0);
  EXPECT_EQ(bar.m_buttons[0]->m_rect.right - bar.m_buttons[0]->m_rect.left, 40);
  EXPECT_EQ(images->asked, std::vector<std::string>{"spt"});
  // An image set without pictures gives none.
  EXPECT_FALSE(bar.LoadButtonImages(nullptr, 30));
}

// A strip of four frames, each a colour of its own: the button shows one
// frame, 16 pixels wide, by its state.
TEST_F(MenuBarTest, APictureStripShowsTheFrameOfTheButtonsState) {
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(64, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(memory, strip);
  for (int f = 0; f < 4; ++f) gdi::FillColor(memory, RECT{f * 16, 0, f * 16 + 16, 16}, colours[f]);
  SelectObject(memory, old);
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = strip;
  com::ComPtr<IPicture> picture;
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, picture.put_void()), S_OK);

  CPaxelMenuBar bar;
  bar.m_items.push_back(Item(u"Go", 1));
  bar.SetupButtons(40, 1);
  CPaxelImgBtn& button = *bar.m_buttons[0];
  ASSERT_TRUE(button.SetPicture(picture.get(), PictureKind::Bitmap, 30));
  bar.LayoutRow(nullptr, memory, RECT{0, 0, 200, 30}, 1, 0);
  EXPECT_EQ(button.m_ptText.x - button.m_rect.left, 16 + 10);
  HBITMAP canvas = CreateBitmap(200, 30, 1, 32, nullptr);
  old = SelectObject(memory, canvas);
  struct Case {
    LONG hot, pressed, enabled;
    int frame;
  };
  for (const Case& c : {Case{0, 0, 1, 0}, Case{1, 0, 1, 2}, Case{1, 1, 1, 1}, Case{1, 1, 0, 3}}) {
    button.m_bHot = c.hot;
    button.m_bPressed = c.pressed;
    button.m_bEnabled = c.enabled;
    EXPECT_EQ(button.Frame(), c.frame);
    RECT all{0, 0, 200, 30};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    button.DrawButton(memory);
    const POINT at = button.m_ptPicture;
    EXPECT_EQ(GetPixel(memory, at.x, at.y + 8), colours[c.frame]) << c.frame;
    EXPECT_EQ(GetPixel(memory, at.x + 15, at.y + 8), colours[c.frame]) << c.frame;
    EXPECT_EQ(GetPixel(memory, at.x + 16, at.y + 8), RGB(255, 255, 255)) << c.frame;  // one frame wide
  }
  SelectObject(memory, old);
  DeleteObject(canvas);
  DeleteDC(memory);
}

TEST_F(MenuBarTest, TheMouseAndTheKeysMoveTheHotAndPressedButtons) {
  CPaxelMenuBar bar;
  for (LONG r = 1; r <= 3; ++r) bar.m_items.push_back(Item(u"Item", r));
  bar.SetupButtons(40, 1);
  bar.LayoutRow(nullptr, dc, RECT{1, 1, 600, 30}, 1, 0);
  auto state = [&] {
    std::string s;
    for (auto& b : bar.m_buttons) s += b->m_bPressed ? 'P' : b->m_bHot ? 'H' : '.';
    return s + " " + std::to_string(bar.m_nPressed);
  };
  auto centre = [&](int i) {
    const RECT& r = bar.m_buttons[static_cast<size_t>(i)]->m_rect;
    return POINT{(r.left + r.right) / 2, 10};
  };
  EXPECT_EQ(bar.HoverAt(centre(1), 0), 1);
  EXPECT_EQ(state(), ".H. 1");
  EXPECT_EQ(bar.HoverAt(centre(1), 0), -1);  // no change
  EXPECT_EQ(bar.HoverAt(POINT{599, 10}, 0), -1);
  EXPECT_EQ(state(), "... -1");
  EXPECT_EQ(bar.PressAt(centre(2), 0), 2);
  EXPECT_EQ(state(), "..P 2");
  EXPECT_EQ(bar.ReleaseAt(centre(2), 0), 2);
  EXPECT_EQ(state(), "... 2");
  // The keys clamp at both ends; Down also presses.
  auto key = [&](WPARAM vk) {
    MSG msg{nullptr, WM_KEYDOWN, vk, 0, 0, {}};
    bar.KeyStep(msg);
    return state();
  };
  EXPECT_EQ(key(VK_RIGHT), "..H 2");
  EXPECT_EQ(key(VK_LEFT), ".H. 2");
  EXPECT_EQ(key(VK_LEFT), "H.. 1");
  EXPECT_EQ(key(VK_LEFT), "H.. 0");
  EXPECT_EQ(key(VK_DOWN), "P.. 0");
  bar.ClearStates();
  EXPECT_EQ(state(), "... 0");
  bar.SetHot(1);
  EXPECT_EQ(state(), ".H. 1");
}

TEST(MenuItemMarks, DisablingMarksBeginWithFOrZero) {
  for (const char16_t* off : {u"False", u"f", u"0", u"0.5"}) EXPECT_TRUE(DisablingMark(off)) << core::Utf16ToUtf8(off);
  for (const char16_t* on : {u"True", u"1", u""}) EXPECT_FALSE(DisablingMark(on)) << core::Utf16ToUtf8(on);
}

}  // namespace
}  // namespace folio::menu
