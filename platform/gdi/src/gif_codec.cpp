// GIF through giflib: the first image, on its logical screen, with its
// transparent colour. The library is loaded on the first GIF read. Only the
// first image is read: the frames after it (an animation's) are neither
// decoded nor held.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "core/system_library.h"
#include "image_codec.h"

namespace folio::gdi {
namespace {

#define FOLIO_GIF_CALLS(X)                                                                           \
  X(DGifOpen) X(DGifGetRecordType) X(DGifGetImageDesc) X(DGifGetLine) X(DGifGetExtension)            \
  X(DGifGetExtensionNext) X(DGifExtensionToGCB) X(DGifCloseFile)

struct GifLibrary {
  FOLIO_GIF_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library opened is the one whose header this was built with.
static_assert(GIFLIB_MAJOR == 5, "libgif.so.7 is giflib 5");
bool LoadGif(GifLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libgif.so.7", FOLIO_GIF_CALLS); }

// Null when the library cannot be loaded (the reason on standard error).
const GifLibrary* Gif() { return core::SystemLibraryTable<GifLibrary, LoadGif>(); }

// An LZW code takes three bits at the least and stands for at most 4096
// pixels (the longest string its table of 4096 can hold).
constexpr long long kGifPixelsPerByte = (8 * 4096 + 2) / 3;

struct Reader {
  const BYTE* data;
  size_t size;
  size_t pos;
};

int Read(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t n = std::min<size_t>(static_cast<size_t>(length), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// The first image's colour indexes, rows top down (an interlaced image's
// passes put in place), and its transparent index from the graphic control
// extension before it. False when the file ends or breaks before the image
// is whole.
bool ReadFirstImage(const GifLibrary& lib, GifFileType* gif, size_t size, std::vector<GifPixelType>& raster,
                    int& transparent) {
  transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (lib.DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (lib.DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
      GraphicsControlBlock gcb;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && lib.DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
        transparent = gcb.TransparentColor;
      while (block)
        if (lib.DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (lib.DGifGetImageDesc(gif) != GIF_OK) return false;
      const GifImageDesc& d = gif->Image;
      if (!ClaimFits(d.Width, d.Height, size, kGifPixelsPerByte)) return false;
      const size_t width = static_cast<size_t>(d.Width);
      raster.assign(width * static_cast<size_t>(d.Height), 0);
      if (d.Interlace) {
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
          for (int y = kStart[pass]; y < d.Height; y += kStep[pass])
            if (lib.DGifGetLine(gif, &raster[static_cast<size_t>(y) * width], d.Width) != GIF_OK) return false;
      } else {
        for (int y = 0; y < d.Height; ++y)
          if (lib.DGifGetLine(gif, &raster[static_cast<size_t>(y) * width], d.Width) != GIF_OK) return false;
      }
      return true;
    } else if (type == TERMINATE_RECORD_TYPE) {
      return false;
    }
  }
}

}  // namespace

std::optional<Image> DecodeGif(const BYTE* data, size_t size) {
  if (size < 6 || std::memcmp(data, "GIF", 3) != 0) return std::nullopt;
  const GifLibrary* lib = Gif();
  if (!lib) return std::nullopt;
  Reader reader{data, size, 0};
  int error = 0;
  GifFileType* gif = lib->DGifOpen(&reader, Read, &error);
  if (!gif) return std::nullopt;
  std::optional<Image> result;
  std::vector<GifPixelType> raster;
  int transparent = NO_TRANSPARENT_COLOR;
  do {
    if (!ClaimFits(gif->SWidth, gif->SHeight, size, kGifPixelsPerByte)) break;
    if (!ReadFirstImage(*lib, gif, size, raster, transparent)) break;
    const GifImageDesc& d = gif->Image;
    ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map) break;
    Image image;
    image.width = gif->SWidth;
    image.height = gif->SHeight;
    // What the first frame does not cover stays see-through.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    image.hasAlpha = d.Left > 0 || d.Top > 0 || d.Left + d.Width < image.width || d.Top + d.Height < image.height;
    for (int y = 0; y < d.Height; ++y) {
      int ty = d.Top + y;
      if (ty < 0 || ty >= image.height) continue;
      for (int x = 0; x < d.Width; ++x) {
        int tx = d.Left + x;
        if (tx < 0 || tx >= image.width) continue;
        int index = raster[static_cast<size_t>(y) * d.Width + x];
        std::uint32_t& p = image.pixels[static_cast<size_t>(ty) * image.width + tx];
        if (index == transparent || index >= map->ColorCount) {
          p = 0;
          image.hasAlpha = true;
          continue;
        }
        const GifColorType& c = map->Colors[index];
        p = 0xFF000000 | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    result = std::move(image);
  } while (false);
  lib->DGifCloseFile(gif, &error);
  return result;
}

}  // namespace folio::gdi
