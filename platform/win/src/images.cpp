// LoadImage and LoadBitmap: bitmaps through the drawing layer, icons and
// cursors as window-manager objects, from resources or files.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/hresult.h"
#include "core/wtext.h"
#include "cursor_internal.h"
#include "resources_internal.h"
#include "win/cursor.h"
#include "win/paint.h"
#include "win/resource.h"

namespace folio::win::detail {

namespace {

bool ReadFile(LPCWSTR path, std::vector<BYTE>& bytes) {
  std::ifstream in(core::Utf16ToUtf8(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

HBITMAP BitmapFromDib(std::span<const BYTE> dib, UINT flags) {
  auto bridge = GetGdiBridge();
  if (!bridge) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
      std::fprintf(stderr, "folio: bitmaps need the drawing layer, which is not loaded; none was made\n");
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The drawing layer reads the header in place: a copy that starts on a
  // boundary its fields can be read at (a file's DIB starts at offset 14).
  std::vector<std::uint32_t> aligned((dib.size() + 3) / 4);
  if (!dib.empty()) std::memcpy(aligned.data(), dib.data(), dib.size());
  return bridge->CreateBitmapFromDib(reinterpret_cast<const BYTE*>(aligned.data()), dib.size(), flags);
}

// A .ico or .cur file: ICONDIR, then 16-byte entries (width, height,
// colours, reserved, planes or hot spot x, bit count or hot spot y, bytes,
// offset).
HICON IconFromFile(const std::vector<BYTE>& file, bool icon, int cx, int cy, UINT flags) {
  auto word = [&](size_t at) { return static_cast<WORD>(file[at] | (file[at + 1] << 8)); };
  auto dword = [&](size_t at) { return static_cast<DWORD>(word(at) | (word(at + 2) << 16)); };
  if (file.size() < 6 || word(0) != 0 || word(2) != (icon ? 1 : 2)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD count = word(4);
  if (file.size() < 6 + count * 16u || count == 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // The same choice as for resources, over a directory rebuilt in their form.
  std::vector<BYTE> directory(6 + count * 14u, 0);
  directory[2] = icon ? 1 : 2;
  directory[4] = static_cast<BYTE>(count);
  directory[5] = static_cast<BYTE>(count >> 8);
  for (WORD i = 0; i < count; ++i) {
    const size_t e = 6 + i * 16u;
    BYTE* d = directory.data() + 6 + i * 14u;
    int w = file[e] ? file[e] : 256, h = file[e + 1] ? file[e + 1] : 256;
    if (icon) {
      d[0] = file[e];
      d[1] = file[e + 1];
    } else {
      d[0] = static_cast<BYTE>(w), d[1] = static_cast<BYTE>(w >> 8);
      d[2] = static_cast<BYTE>(h * 2), d[3] = static_cast<BYTE>((h * 2) >> 8);
    }
    d[12] = static_cast<BYTE>(i + 1);
  }
  int chosen = BestImage(directory, icon, cx, cy);
  if (chosen < 1 || chosen > count) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const size_t e = 6 + (chosen - 1) * 16u;
  DWORD size = dword(e + 8), offset = dword(e + 12);
  if (offset > file.size() || size > file.size() - offset) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  POINT hotspot = icon ? POINT{} : POINT{static_cast<LONG>(word(e + 4)), static_cast<LONG>(word(e + 6))};
  return MakeCursorObject(icon, hotspot, std::span<const BYTE>(file.data() + offset, size), flags & LR_SHARED);
}

}  // namespace

}  // namespace folio::win::detail

using namespace folio::win::detail;

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<BYTE> file;
    if (!ReadFile(name, file)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (type == IMAGE_BITMAP) {
      // BITMAPFILEHEADER (14 bytes, "BM") and then the packed DIB.
      if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
      }
      return BitmapFromDib(std::span<const BYTE>(file).subspan(14), fuLoad);
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) return IconFromFile(file, type == IMAGE_ICON, cx, cy, fuLoad);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: {
      auto dib = ResourceBytes(hInst, name, RT_BITMAP);
      if (!dib) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
      }
      return BitmapFromDib(*dib, fuLoad);
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      bool icon = type == IMAGE_ICON;
      if (!hInst) return icon ? LoadIconW(nullptr, name) : LoadCursorW(nullptr, name);
      UINT flags = fuLoad;
      if (fuLoad & LR_DEFAULTSIZE) cx = cy = 0;
      return LoadFromResources(hInst, name, icon, cx, cy, flags);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  if (!hInstance) {
    // The system's own bitmaps (OBM_*) have no pictures here.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
