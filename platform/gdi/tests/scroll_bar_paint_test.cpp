// The standard scroll bar as the era drew it, a scroll bar control's and a
// window's alike: the track a checker of the 3D face and highlight colours,
// the thumb and arrows raised face-coloured boxes with the two-pixel raised
// edge (light line outside, highlight inside); a held track part dark, a
// held arrow flat.
#include <gtest/gtest.h>

#include "../../com/tests/test_support.h"
#include "gdi/gdi.h"
#include "gdi/syscolor.h"
#include "gdi/window_dc.h"
#include "scroll_bar_painter.h"
#include "test_canvas.h"
#include "win/metrics.h"
#include "win/win.h"

namespace {

using Part = folio::win::ScrollBarPaint::Part;

constexpr int kBarX = 10, kBarY = 10, kBarWidth = 17, kBarHeight = 150;

// Colours of a bar's pixels, whatever drew them.
class BarPixels {
 public:
  virtual ~BarPixels() = default;
  virtual COLORREF At(int x, int y) const = 0;

  // Every other pixel of the area the face colour, the others the
  // highlight (or, `dark`, both of them dark).
  void ExpectChecker(const RECT& area, bool dark = false) const {
    const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT);
    for (int y = area.top; y + 1 < area.bottom; ++y)
      for (int x = area.left; x + 1 < area.right; ++x) {
        const COLORREF c = At(x, y);
        SCOPED_TRACE(::testing::Message() << "at " << x << "," << y);
        if (dark) {
          EXPECT_LT(std::max({GetRValue(c), GetGValue(c), GetBValue(c)}), 64);
        } else {
          EXPECT_TRUE(c == face || c == light);
          EXPECT_NE(c, At(x + 1, y));
          EXPECT_EQ(c, At(x + 1, y + 1));
        }
      }
  }
  // A raised box: the light line and the highlight inside it at the top
  // and left, the dark shadow and the shadow inside it at the bottom and
  // right, the face in the middle.
  void ExpectRaised(const RECT& box) const {
    const int mx = (box.left + box.right) / 2, my = (box.top + box.bottom) / 2;
    EXPECT_EQ(At(mx, box.top), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(mx, box.top + 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(At(box.left, my), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(box.left + 1, my), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(At(mx, box.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(mx, box.bottom - 2), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(At(box.right - 1, my), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(At(box.right - 2, my), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(At(box.left + 3, box.top + 3), GetSysColor(COLOR_3DFACE));
  }
};

class ControlPixels : public BarPixels {
 public:
  explicit ControlPixels(HWND parent) : m_parent(parent) {}
  COLORREF At(int x, int y) const override { return folio::gdi::WindowSurface(m_parent)->Pixel(kBarX + x, kBarY + y); }

 private:
  HWND m_parent;
};

class CanvasPixels : public BarPixels {
 public:
  explicit CanvasPixels(const folio::gdi::testing::TestCanvas& canvas) : m_canvas(canvas) {}
  COLORREF At(int x, int y) const override { return m_canvas.At(x, y); }

 private:
  const folio::gdi::testing::TestCanvas& m_canvas;
};

// A vertical control at the top of its range: the thumb right under the up
// arrow, the track below it down to the other arrow.
TEST(ScrollBarPaint, AControlDrawsTheClassicTrackThumbAndArrows) {
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 200, nullptr,
                                nullptr, nullptr, nullptr);
  HWND bar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, kBarX, kBarY, kBarWidth, kBarHeight, parent,
                             nullptr, nullptr, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  folio::com::PumpMessages();
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  const int thumb = std::max((kBarHeight - 2 * arrow) * 10 / 100, 8);
  ControlPixels pixels(parent);
  pixels.ExpectRaised({0, 0, kBarWidth, arrow});
  pixels.ExpectRaised({0, arrow, kBarWidth, arrow + thumb});
  pixels.ExpectRaised({0, kBarHeight - arrow, kBarWidth, kBarHeight});
  pixels.ExpectChecker({0, arrow + thumb, kBarWidth, kBarHeight - arrow});
  DestroyWindow(parent);
}

// The parts a pointer holds down: the track on the held side of the thumb
// dark, the other side as it was; a held arrow flat, a one-pixel shadow
// about its face.
TEST(ScrollBarPaint, AHeldTrackIsDarkAndAHeldArrowFlat) {
  const int arrow = 17, thumbTop = 60, thumbBottom = 80;
  folio::win::ScrollBarPaint picture;
  picture.bar = {0, 0, kBarWidth, kBarHeight};
  picture.lowArrow = {0, 0, kBarWidth, arrow};
  picture.highArrow = {0, kBarHeight - arrow, kBarWidth, kBarHeight};
  picture.thumb = {0, thumbTop, kBarWidth, thumbBottom};
  const RECT above{0, arrow, kBarWidth, thumbTop}, below{0, thumbBottom, kBarWidth, kBarHeight - arrow};
  for (const Part part : {Part::LowTrack, Part::HighTrack}) {
    SCOPED_TRACE(part == Part::LowTrack ? "above the thumb" : "below the thumb");
    folio::gdi::testing::TestCanvas canvas(kBarWidth, kBarHeight);
    picture.pressed = part;
    folio::gdi::PaintScrollBar(canvas.Dc(), picture);
    CanvasPixels pixels(canvas);
    pixels.ExpectChecker(above, part == Part::LowTrack);
    pixels.ExpectChecker(below, part == Part::HighTrack);
    pixels.ExpectRaised(picture.thumb);
  }
  folio::gdi::testing::TestCanvas canvas(kBarWidth, kBarHeight);
  picture.pressed = Part::HighArrow;
  folio::gdi::PaintScrollBar(canvas.Dc(), picture);
  CanvasPixels pixels(canvas);
  const int mx = kBarWidth / 2;
  EXPECT_EQ(canvas.At(mx, kBarHeight - arrow), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.At(mx, kBarHeight - arrow + 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(canvas.At(mx, kBarHeight - 1), GetSysColor(COLOR_3DSHADOW));
  pixels.ExpectRaised(picture.lowArrow);
  pixels.ExpectChecker(above);
  pixels.ExpectChecker(below);
}

}  // namespace
