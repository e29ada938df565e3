// Pages as image files: each selected page drawn once at screen resolution,
// scaled to the size asked for, stacked a number of pages to a file, and
// written as BMP (1, 8, 16 or 24 bits) or JPEG.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gdi/gdi_types.h"
#include "report/save_settings.h"

namespace folio::report {

// Messages to the window that shows a save's progress.
inline constexpr UINT WM_SAVEPROGRESS = 0x0400 + 100;  // wParam pages done, lParam pages to save
inline constexpr UINT WM_SAVEDONE = 0x0400 + 101;

// One export: the pages (0-based, in order) and how they are written.
struct PageImageJob {
  std::string fileName;  // the code page's bytes
  int fileType = kSaveJpeg;
  int bitsPerPixel = 24;
  int pagesPerFile = 1;
  int sizeType = kSizeScreen;
  int paperWidth = 0, paperHeight = 0;  // 0.1 mm, orientation applied
  int userWidth = 0, userHeight = 0;    // pixels
  std::vector<int> pages;
  int quality = 80;
};

// The 256 colours of every 8-bit page: 7 reds, 12 greens and three of six
// blues alternating like a checkerboard, then four greys.
std::array<RGBQUAD, 256> EightBitPalette();

// How the files of an export are named: the base and the extension (".bmp"
// or ".jpg" when the name ends so, in any case; otherwise the type's).
struct PageFileNames {
  std::string base, extension;
  // File `number` (from 1) of `files`: base_N (N zero-padded to the digits
  // of the largest number) and the extension; one file: base and extension.
  std::string Name(int number, int files) const;
};
PageFileNames SplitPageFileName(const std::string& name, int fileType);

class CPageImageWriter {
 public:
  // A packed DIB (info header, colour table, bits) of the bitmap as it is.
  static std::vector<BYTE> BitmapToDib(HBITMAP bitmap);
  // The file header and the DIB, written under a temporary name that
  // becomes `path` once complete.
  static bool WriteBmp(const std::vector<BYTE>& dib, const std::string& path);
  // Writes one image; 0 when nothing was written (no folder in the name, no
  // bits, an encoder error shown as "JPEG Error").
  static int WritePageImage(HBITMAP bitmap, int fileType, const std::string& path, int quality);
};

// The 0.1 mm mapping of the screen with y up, scaled by `percent`: a page
// spans x 0 to its width and y 0 down to minus its height.
void SetTenthMillimetreMapping(HDC dc, int percent);

}  // namespace folio::report
