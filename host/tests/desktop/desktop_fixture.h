// `folio open` on a virtual X display for the tests (virtual_display.h): the
// program started in the background, and the window's pixels compared with
// a screenshot or a golden image.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "folio_process.h"
#include "gdi/gdi.h"
#include "png_pixels.h"
#include "virtual_display.h"
#include "x_display.h"

namespace folio::host::testing {

// A running page's answer to one thing the user does (the keyboard taken
// away, a click): bounded well inside the test runner's time limit, so that
// an answer that never comes fails with its own message.
constexpr auto kAnswerPatience = std::chrono::seconds(60);

// A colour as the window's captured pixels hold it (0x00RRGGBB).
inline std::uint32_t Rgb(COLORREF color) {
  return (std::uint32_t{GetRValue(color)} << 16) | (std::uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed: no display to test on";
    const Finished registered = RunProgram(
        FOLIO_PROGRAM,
        {"regsvr", FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvMenu, FOLIO_SERVER_QvReport},
        home.dir());
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    std::string error;
    screen = VirtualDisplay::Start(home.dir(), error);
    ASSERT_TRUE(screen) << error;
    display = screen->Name();
    x = XDisplay::Open(display);
    ASSERT_TRUE(x) << "cannot open " << display;
  }
  void TearDown() override {
    x.reset();
    screen.reset();
  }

  Finished Xdotool(const std::vector<std::string>& args) { return screen->Xdotool(args); }
  // Presses `key` in `window` when the key ends the page: the press closes
  // the last box and the page then closes its window, which may be gone
  // before xdotool sends the key's release there (it then fails). That is
  // the page ending as asked once no window titled `title` is left.
  ::testing::AssertionResult PressEndingKey(unsigned long window, const std::string& title, const std::string& key) {
    const Finished pressed = Xdotool({"key", "--window", std::to_string(window), key});
    if (pressed.exitCode == 0 || x->FindWindow(title) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xdotool key " << key << " failed: " << pressed.err;
  }

  // `folio open PAGE` (and `options`) on the test's display, its output in
  // NAME.out and NAME.err.
  std::unique_ptr<Process> Open(const std::string& page, const std::string& name,
                                const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"open", page};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<Process>(FOLIO_PROGRAM, args, std::vector<std::string>{"DISPLAY=" + display},
                                     home.dir() + "/" + name + ".out", home.dir() + "/" + name + ".err");
  }
  // The window titled `title` once `open` shows it; 0 when it ended first
  // or never showed it.
  unsigned long WindowOf(Process& open, const std::string& title) {
    unsigned long window = 0;
    Eventually([&] { return (window = x->FindWindow(title)) != 0 || open.Wait({}) >= 0; });
    return window;
  }

  // The screenshot's pixels (0x00RRGGBB, row by row).
  static std::vector<std::uint32_t> PixelsOf(const std::string& shot, int& width) {
    const std::string bytes = ReadFile(shot);
    std::unique_ptr<folio::gdi::Picture> picture;
    width = 0;
    if (FAILED(folio::gdi::Picture::Load(bytes.data(), bytes.size(), picture))) return {};
    const SIZE size = picture->SizePixels();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines =
        GetDIBits(dc, picture->Bitmap(), 0, static_cast<UINT>(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines != size.cy) return {};
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    width = size.cx;
    return pixels;
  }

  // The window's pixels equal the screenshot's over the window's size.
  ::testing::AssertionResult Shows(unsigned long window, const std::vector<std::uint32_t>& expected, int stride,
                                   int width, int height) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!x->Capture(window, w, h, pixels)) return ::testing::AssertionFailure() << "cannot read the window";
    if (w != width || h != height) return ::testing::AssertionFailure() << "the window is " << w << "x" << h;
    int differing = 0;
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px)
        if (pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] !=
            expected[static_cast<size_t>(py) * static_cast<size_t>(stride) + static_cast<size_t>(px)])
          ++differing;
    if (differing) return ::testing::AssertionFailure() << differing << " pixels differ";
    return ::testing::AssertionSuccess();
  }

  // The window's pixels inside `area` against the golden image `name`
  // (HOST_GOLDEN/NAME.png, the window's size): a pixel differs when a
  // channel is off by more than `tolerance`, and at most `maxDiffering` may
  // (text edges are smoothed). With FOLIO_UPDATE_GOLDEN=1 the golden image
  // is written from the window instead.
  ::testing::AssertionResult ShowsGolden(unsigned long window, const std::string& name, RECT area,
                                         int tolerance = 48, int maxDiffering = 60) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!x->Capture(window, w, h, pixels)) return ::testing::AssertionFailure() << "cannot read the window";
    const std::string golden = std::string(HOST_GOLDEN) + "/" + name + ".png";
    if (const char* update = std::getenv("FOLIO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
      return SavePng(w, h, pixels, golden) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "cannot write " << golden;
    }
    int stride = 0;
    const std::vector<std::uint32_t> expected = PixelsOf(golden, stride);
    if (expected.empty()) return ::testing::AssertionFailure() << "cannot read golden image " << golden;
    if (stride != w || static_cast<int>(expected.size()) != w * h)
      return ::testing::AssertionFailure() << "the window is " << w << "x" << h << ", not as " << golden;
    const RECT inside{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(w, area.right),
                      std::min<LONG>(h, area.bottom)};
    auto at = [w](const std::vector<std::uint32_t>& from) {
      return [&from, w](int px, int py) {
        return from[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
      };
    };
    return PixelsMatch(at(pixels), at(expected), inside, tolerance, maxDiffering, golden);
  }
  // Waits until the window shows the golden image (or, writing golden
  // images, until `ready` holds) and says how it went.
  template <class Ready>
  ::testing::AssertionResult EventuallyShowsGolden(unsigned long window, const std::string& name, RECT area,
                                                   Ready ready, Clock::duration patience = kPatience) {
    if (const char* update = std::getenv("FOLIO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
      if (!Eventually(ready, patience))
        return ::testing::AssertionFailure() << "the window never got ready for " << name;
      // What is still being drawn is waited out: the picture is written
      // once three captures in a row agree.
      std::vector<std::uint32_t> last;
      int agreeing = 0;
      Eventually(
          [&] {
            int w = 0, h = 0;
            std::vector<std::uint32_t> now;
            if (!x->Capture(window, w, h, now)) return false;
            agreeing = now == last ? agreeing + 1 : 0;
            last = std::move(now);
            return agreeing >= 2;
          },
          patience);
      return ShowsGolden(window, name, area);
    }
    ::testing::AssertionResult shown = ::testing::AssertionFailure();
    Eventually([&] { return bool(shown = ShowsGolden(window, name, area)); }, patience);
    return shown;
  }
  // The window's pixel, 0x00RRGGBB (0xFFFFFFFF when it cannot be read).
  std::uint32_t PixelAt(unsigned long window, int px, int py) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!x->Capture(window, w, h, pixels) || px < 0 || py < 0 || px >= w || py >= h) return 0xFFFFFFFFu;
    return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)];
  }

  // Where a message box's caption bar is in captured pixels: the left, top
  // and right of the active caption's colour, where its shading starts (its
  // bottom left to the caller); right is -1 when no box is shown.
  static RECT CaptionBand(const std::vector<std::uint32_t>& pixels, int w, int h) {
    const std::uint32_t band = Rgb(GetSysColor(COLOR_ACTIVECAPTION));
    RECT box{w, h, -1, -1};
    for (int py = 0; py < h; ++py)
      for (int px = 0; px < w; ++px)
        if (pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] == band) {
          box.left = std::min<LONG>(box.left, px);
          box.top = std::min<LONG>(box.top, py);
          box.right = std::max<LONG>(box.right, px + 1);
        }
    return box;
  }

  // Whether a message box shows over the window's page (its caption bar is
  // in the window's picture).
  bool BoxShown(unsigned long window) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    return x->Capture(window, w, h, pixels) && CaptionBand(pixels, w, h).right > 0;
  }
  // How many times `what` is in the file at `path` (a program's output).
  static int Occurrences(const std::string& path, const std::string& what) {
    const std::string text = ReadFile(path);
    int found = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
    return found;
  }
  // The middle of the one button of a message box shown in the window's
  // pixels: the box is found by its caption bar (shaded from the active
  // caption's colour at its left) and its face below; the button is
  // centred at its foot.
  static POINT OnlyButtonOfBox(const std::vector<std::uint32_t>& pixels, int w, int h) {
    RECT box = CaptionBand(pixels, w, h);
    if (box.right <= 0 || box.top + 30 >= h) return POINT{-1, -1};
    auto at = [&](LONG px, LONG py) { return pixels[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)]; };
    const std::uint32_t face = at(box.left, box.top + 30);
    box.bottom = box.top + 30;
    while (box.bottom < h && at(box.left, box.bottom) == face) ++box.bottom;
    // Its right: along the margin under the button.
    box.right = box.left;
    while (box.right < w && at(box.right, box.bottom - 6) == face) ++box.right;
    return POINT{(box.left + box.right) / 2, box.bottom - 24};
  }

  // The window's picture as a PNG file.
  void SaveWindow(unsigned long window, const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (x->Capture(window, w, h, pixels)) SavePng(w, h, pixels, path);
  }
  // Captured pixels (0x00RRGGBB, top row first) written as a PNG file.
  static bool SavePng(int w, int h, const std::vector<std::uint32_t>& pixels, const std::string& path) {
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(w, h);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                      pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return SUCCEEDED(surface->SavePng(path));
  }

  TempHome home;
  std::unique_ptr<VirtualDisplay> screen;
  std::string display;
  std::unique_ptr<XDisplay> x;
};

}  // namespace folio::host::testing
