// The pixels of a PNG file a page run wrote (`folio run --screenshot`), and
// its comparison with a golden image kept beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF a = actual.At(x, y), b = expected.At(x, y);
      const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                              std::abs(GetBValue(a) - GetBValue(b))});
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

}  // namespace folio::host::testing
