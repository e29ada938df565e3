// Golden images: the pixels a drawing must produce, kept as PNG files in
// tests/golden. With FOLIO_UPDATE_GOLDEN=1 in the environment a test writes
// its image instead of comparing (to make or renew a golden on purpose).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "gdi/picture.h"
#include "test_canvas.h"

namespace folio::gdi::testing {

inline std::string GoldenPath(const std::string& name) { return std::string(GDI_TEST_DIR) + "/golden/" + name + ".png"; }

// Compares the canvas with the golden image: a pixel differs when one of its
// channels is off by more than `channelTolerance`; at most `maxDiffering`
// pixels may differ (text is smoothed, so its edges may move a little).
inline ::testing::AssertionResult MatchesGolden(const TestCanvas& canvas, const std::string& name,
                                                int channelTolerance = 0, int maxDiffering = 0) {
  std::string path = GoldenPath(name);
  if (const char* update = std::getenv("FOLIO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::vector<BYTE> png;
    EncodePng(canvas.Bitmap(), png);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return ::testing::AssertionSuccess() << "golden written";
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<Picture> golden;
  if (FAILED(Picture::Load(bytes.data(), bytes.size(), golden)))
    return ::testing::AssertionFailure() << "cannot read golden image " << path;
  SIZE size = golden->SizePixels();
  if (size.cx != canvas.Width() || size.cy != canvas.Height())
    return ::testing::AssertionFailure() << "golden size " << size.cx << "x" << size.cy;
  TestCanvas expected(size.cx, size.cy);
  golden->Render(expected.Dc(), 0, 0, size.cx, size.cy, 0, golden->SizeHimetric().cy, golden->SizeHimetric().cx,
                 -golden->SizeHimetric().cy, nullptr);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      COLORREF a = canvas.At(x, y), b = expected.At(x, y);
      int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                        std::abs(GetBValue(a) - GetBValue(b))});
      if (d > channelTolerance) {
        if (firstX < 0) firstX = x, firstY = y;
        ++differing;
      }
    }
  if (differing > maxDiffering)
    return ::testing::AssertionFailure() << differing << " pixels differ from " << name << ", first at " << firstX
                                         << "," << firstY;
  return ::testing::AssertionSuccess();
}

}  // namespace folio::gdi::testing
