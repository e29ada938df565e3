// The pixels of a PNG file a page run wrote (`folio run --screenshot`), and
// its comparison with a golden image kept beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "folio_process.h"
#include "gdi/gdi.h"

namespace folio::host::testing {

class PngPixels {
 public:
  explicit PngPixels(const std::string& path) {
    std::string bytes = ReadFile(path);
    if (FAILED(folio::gdi::Picture::Load(bytes.data(), bytes.size(), m_picture))) return;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_picture->Bitmap());
  }
  ~PngPixels() {
    if (!m_dc) return;
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  PngPixels(const PngPixels&) = delete;
  PngPixels& operator=(const PngPixels&) = delete;
  bool Loaded() const { return m_dc != nullptr; }
  SIZE Size() const { return m_picture ? m_picture->SizePixels() : SIZE{}; }
  COLORREF At(int x, int y) const { return m_dc ? GetPixel(m_dc, x, y) : CLR_INVALID; }

 private:
  std::unique_ptr<folio::gdi::Picture> m_picture;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

// Two pictures' pixels inside `area`, each read by a call (x, y) -> pixel
// with its channels in the bytes 0 to 2, in the same order on both sides:
// a pixel differs when a channel is off by more than `channelTolerance`,
// and at most `maxDiffering` may differ.
template <class Actual, class Expected>
::testing::AssertionResult PixelsMatch(Actual actual, Expected expected, RECT area, int channelTolerance,
                                       int maxDiffering, const std::string& golden) {
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t a = actual(x, y), b = expected(x, y);
      int d = 0;
      for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      if (d > channelTolerance) {
        if (firstX < 0) firstX = x, firstY = y;
        ++differing;
      }
    }
  if (differing > maxDiffering)
    return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << ", first at " << firstX
                                         << "," << firstY;
  return ::testing::AssertionSuccess();
}

// The screenshot against its golden image, inside `area` (page pixels): a
// pixel differs when a channel is off by more than `channelTolerance`; at
// most `maxDiffering` may differ (text edges are smoothed). With
// FOLIO_UPDATE_GOLDEN=1 the golden image is written from the screenshot.
inline ::testing::AssertionResult MatchesGoldenScreenshot(const std::string& shot, const std::string& golden,
                                                          RECT area, int channelTolerance, int maxDiffering) {
  if (const char* update = std::getenv("FOLIO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << ReadFile(shot);
    return ::testing::AssertionSuccess() << "golden written";
  }
  PngPixels actual(shot), expected(golden);
  if (!actual.Loaded()) return ::testing::AssertionFailure() << "cannot read " << shot;
  if (!expected.Loaded()) return ::testing::AssertionFailure() << "cannot read golden image " << golden;
  if (actual.Size().cx != expected.Size().cx || actual.Size().cy != expected.Size().cy)
    return ::testing::AssertionFailure() << "sizes differ from " << golden;
  return PixelsMatch([&](int x, int y) { return static_cast<std::uint32_t>(actual.At(x, y)); },
                     [&](int x, int y) { return static_cast<std::uint32_t>(expected.At(x, y)); }, area,
                     channelTolerance, maxDiffering, golden);
}

}  // namespace folio::host::testing
