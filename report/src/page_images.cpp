#include "report/page_images.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "core/codepage.h"
#include "core/replacing_file.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/jpeg_file.h"
#include "gdi/objects.h"
#include "report/print_base.h"
#include "shell/folders.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::report {

namespace {

constexpr char kPathSeparator = '/';

void PutWord(std::vector<BYTE>& out, unsigned value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}
void PutDword(std::vector<BYTE>& out, unsigned long value) {
  PutWord(out, static_cast<unsigned>(value & 0xFFFF));
  PutWord(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

bool EndsWithAscii(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         core::StrIEqualAscii(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// A bitmap for `bits` per pixel: monochrome like the context for 1 bit,
// else a DIB section (the 8-bit palette for 8 bits).
HBITMAP MakePageBitmap(HDC dc, int width, int height, int bits) {
  if (bits == 1) return CreateCompatibleBitmap(dc, width, height);
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(bits);
  info->bmiHeader.biCompression = BI_RGB;
  if (bits == 8) {
    const auto palette = EightBitPalette();
    std::memcpy(info->bmiColors, palette.data(), sizeof palette);
  }
  void* pixels = nullptr;
  return CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

// The file replaces one of its name only once every byte is written.
bool WriteWhole(const std::string& path, std::initializer_list<std::reference_wrapper<const std::vector<BYTE>>> parts) {
  core::ReplacingFile file(path);
  for (const std::vector<BYTE>& part : parts)
    file.Write(std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
  return file.Commit();
}

// Whether a file of that name can be written, without truncating or
// leaving one that was there or not.
bool CanCreate(const std::string& path) {
  std::error_code error;
  const bool existed = std::filesystem::exists(path, error);
  FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  std::fclose(file);
  if (!existed) std::filesystem::remove(path, error);
  return true;
}

}  // namespace

std::array<RGBQUAD, 256> EightBitPalette() {
  std::array<RGBQUAD, 256> palette{};
  for (int i = 0; i < 252; ++i) {
    const int r = i / 36, g = (i / 3) % 12;
    palette[i].rgbRed = static_cast<BYTE>(255 * r / 6);
    palette[i].rgbGreen = static_cast<BYTE>(255 * g / 11);
    palette[i].rgbBlue = static_cast<BYTE>(51 * (2 * (i % 3) + ((r + g) % 2)));
  }
  const BYTE greys[] = {204, 153, 102, 51};
  for (int i = 0; i < 4; ++i) palette[252 + i] = {greys[i], greys[i], greys[i], 0};
  return palette;
}

PageFileNames SplitPageFileName(const std::string& name, int fileType) {
  // Only a name that ends in ".bmp" or ".jpg" has an extension: "x.jpg.hta"
  // is a base, and gets the type's extension.
  if (EndsWithAscii(name, ".bmp") || EndsWithAscii(name, ".jpg"))
    return {name.substr(0, name.size() - 4), name.substr(name.size() - 4)};
  return {name, fileType == kSaveBmp ? ".bmp" : ".jpg"};
}

std::string PageFileNames::Name(int number, int files) const {
  if (files <= 1) return base + extension;
  const int digits = files <= 9 ? 1 : files <= 99 ? 2 : files <= 999 ? 3 : files <= 9999 ? 4 : 5;
  char text[32];
  std::snprintf(text, sizeof text, "_%0*d", digits, number);
  return base + text + extension;
}

void SetTenthMillimetreMapping(HDC dc, int percent) {
  SetMapMode(dc, MM_LOMETRIC);
  SIZE viewport{}, window{};
  GetViewportExtEx(dc, &viewport);
  GetWindowExtEx(dc, &window);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, window.cx, -std::abs(window.cy), nullptr);
  SetViewportExtEx(dc, static_cast<int>(static_cast<long long>(percent) * std::abs(viewport.cx) / 100),
                   static_cast<int>(static_cast<long long>(percent) * std::abs(viewport.cy) / 100), nullptr);
}

std::vector<BYTE> CPageImageWriter::BitmapToDib(HBITMAP bitmap) {
  BITMAP shape{};
  if (!bitmap || !GetObjectW(bitmap, sizeof shape, &shape)) return {};
  const int bits = shape.bmPlanes * shape.bmBitsPixel;
  const size_t colours = bits <= 8 ? (size_t{1} << bits) : 0;
  const size_t stride = ((static_cast<size_t>(bits) * shape.bmWidth + 31) / 32) * 4;
  const size_t image = stride * static_cast<size_t>(shape.bmHeight);
  const size_t header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  std::vector<BYTE> dib(header + image);
  auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = shape.bmWidth;
  info->bmiHeader.biHeight = shape.bmHeight;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(bits);
  info->bmiHeader.biCompression = BI_RGB;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(image);
  HDC screen = GetDC(nullptr);
  const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), dib.data() + header, info,
                              DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines != shape.bmHeight) return {};
  info->bmiHeader.biSizeImage = static_cast<DWORD>(image);
  info->bmiHeader.biXPelsPerMeter = info->bmiHeader.biYPelsPerMeter = 0;
  info->bmiHeader.biClrUsed = info->bmiHeader.biClrImportant = 0;
  return dib;
}

bool CPageImageWriter::WriteBmp(const std::vector<BYTE>& dib, const std::string& path) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  const size_t colours = info->biBitCount <= 8 ? (size_t{1} << info->biBitCount) : 0;
  std::vector<BYTE> header;
  PutWord(header, 0x4D42);  // "BM"
  PutDword(header, static_cast<unsigned long>(14 + dib.size()));
  PutWord(header, 0);
  PutWord(header, 0);
  PutDword(header, static_cast<unsigned long>(14 + 40 + 4 * colours));
  return WriteWhole(path, {header, dib});
}

int CPageImageWriter::WritePageImage(HBITMAP bitmap, int fileType, const std::string& path, int quality) {
  if (path.find(kPathSeparator) == std::string::npos) return 0;
  if (fileType == kSaveBmp) {
    const std::vector<BYTE> dib = BitmapToDib(bitmap);
    return !dib.empty() && WriteBmp(dib, path) ? 1 : 0;
  }
  std::vector<BYTE> jpeg;
  std::string message;
  if (!gdi::EncodeJpegTelling(bitmap, quality, jpeg, message)) {
    const std::u16string text = core::ToWide(message, CP_ACP);
    MessageBoxW(nullptr, text.c_str(), u"JPEG Error", MB_OK | MB_ICONERROR);
    return 0;
  }
  return WriteWhole(path, {jpeg}) ? 1 : 0;
}

void CPaxelPrint::SaveToImageFiles(const PageImageJob& given, bool onCallersThread) {
  PageImageJob job = given;
  job.quality = std::clamp(job.quality, 1, 100);
  if (job.pagesPerFile == 0 || job.pagesPerFile > m_pageCount) job.pagesPerFile = m_pageCount;
  if (job.pagesPerFile < 1) job.pagesPerFile = 1;
  if (job.fileType == kSaveJpeg) job.bitsPerPixel = 24;
  const int n = static_cast<int>(job.pages.size());
  if (n == 0) return;

  HDC screen = GetDC(nullptr);
  HDC pageDc = CreateCompatibleDC(screen);
  HDC fileDc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  SetTenthMillimetreMapping(pageDc, 100);
  const int oldMode = SetBkMode(pageDc, m_transparent ? TRANSPARENT : OPAQUE);

  POINT paper{job.paperWidth, -job.paperHeight};
  LPtoDP(pageDc, &paper, 1);
  const int pageWidth = std::abs(paper.x), pageHeight = std::abs(paper.y);
  int targetWidth = pageWidth, targetHeight = pageHeight;
  if (job.sizeType == kSizePredefined) {
    targetWidth = job.paperWidth * 32 / 100;
    targetHeight = job.paperHeight * 32 / 100;
  } else if (job.sizeType == kSizeUser) {
    targetWidth = job.userWidth;
    targetHeight = job.userHeight;
  }
  HBITMAP pageBitmap = MakePageBitmap(pageDc, pageWidth, pageHeight, job.bitsPerPixel);
  HGDIOBJ oldPage = SelectObject(pageDc, pageBitmap);

  PageFileNames names = SplitPageFileName(job.fileName, job.fileType);
  const int files = (n + job.pagesPerFile - 1) / job.pagesPerFile;
  bool go = targetWidth > 0 && targetHeight > 0 && pageBitmap;
  // A name that cannot be written: the user chooses another, starting in
  // the temporary folder.
  if (go && !CanCreate(names.Name(1, files))) {
    WCHAR folder[512] = {};
    GetTempPathW(512, folder);
    const size_t slash = job.fileName.find_last_of(kPathSeparator);
    const std::string last = slash == std::string::npos ? job.fileName : job.fileName.substr(slash + 1);
    std::u16string proposed = std::u16string(folder) + core::ToWide(last, CP_ACP);
    std::vector<WCHAR> path(proposed.begin(), proposed.end());
    path.resize(std::max<size_t>(path.size() + 1, 1024), 0);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_progressWindow;
    if (names.extension == ".bmp") ofn.lpstrFilter = u"bmp files(*.bmp)\0*.bmp\0";
    if (names.extension == ".jpg") ofn.lpstrFilter = u"jpg files(*.jpg)\0*.jpg\0";
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&ofn)) {
      go = false;
    } else {
      const std::string chosen = core::ToNarrow(path.data(), CP_ACP);
      if (m_progressWindow) SetDlgItemTextW(m_progressWindow, kSaveFileNameEdit, path.data());
      const size_t dot = chosen.find_last_of('.');
      names.base = dot == std::string::npos ? chosen : chosen.substr(0, dot);
    }
  }

  HBITMAP fileBitmap = nullptr;
  HGDIOBJ oldFile = nullptr;
  int fileNumber = 1;
  // A file of one page at the page's own size is the page's bitmap itself:
  // it is written from there, without a copy.
  const bool direct = job.pagesPerFile == 1 && targetWidth == pageWidth && targetHeight == pageHeight;
  for (int l = 0; go && l < n; ++l) {
    const int k = l % job.pagesPerFile;
    if (!fileBitmap && !direct) {
      const int slots = std::min(job.pagesPerFile, n - l);
      fileBitmap = MakePageBitmap(fileDc, targetWidth, targetHeight * slots, job.bitsPerPixel);
      if (!fileBitmap) break;
      oldFile = SelectObject(fileDc, fileBitmap);
    }
    const int page = job.pages[l];
    if (page < 0 || page >= static_cast<int>(m_preview.startRows.size())) break;
    m_preview.DetailRow = m_preview.startRows[page];
    m_preview.DataState = m_preview.startStates[page];
    m_preview.LastFooterState = m_preview.startFooterStates[page];
    m_preview.PageIndex = page;
    Rectangle(pageDc, 0, 0, job.paperWidth, -job.paperHeight);
    int done = 0;
    if (DrawPage(pageDc, done, m_preview) == E_FAIL) break;
    if (!direct) {
      // The page into its slot, in pixels.
      const int saved = SaveDC(pageDc);
      SetMapMode(pageDc, MM_TEXT);
      StretchBlt(fileDc, 0, k * targetHeight, targetWidth, targetHeight, pageDc, 0, 0, pageWidth, pageHeight,
                 SRCCOPY);
      RestoreDC(pageDc, saved);
    }
    if (m_cancelCount.load() != 0) break;
    if (m_progressWindow) {
      if (onCallersThread)
        SendMessageW(m_progressWindow, WM_SAVEPROGRESS, static_cast<WPARAM>(l + 1), n);
      else
        PostMessageW(m_progressWindow, WM_SAVEPROGRESS, static_cast<WPARAM>(l + 1), n);
    }
    if (direct) {
      SelectObject(pageDc, oldPage);
      CPageImageWriter::WritePageImage(pageBitmap, job.fileType, names.Name(fileNumber++, files), job.quality);
      SelectObject(pageDc, pageBitmap);
    } else if (k + 1 == job.pagesPerFile || l == n - 1) {
      SelectObject(fileDc, oldFile);
      CPageImageWriter::WritePageImage(fileBitmap, job.fileType, names.Name(fileNumber++, files), job.quality);
      DeleteObject(fileBitmap);
      fileBitmap = nullptr;
    }
  }
  if (fileBitmap) {
    SelectObject(fileDc, oldFile);
    DeleteObject(fileBitmap);
  }
  SetBkMode(pageDc, oldMode);
  SelectObject(pageDc, oldPage);
  if (pageBitmap) DeleteObject(pageBitmap);
  DeleteDC(pageDc);
  DeleteDC(fileDc);
}

}  // namespace folio::report
