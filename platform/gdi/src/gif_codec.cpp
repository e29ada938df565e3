// GIF through giflib: the first image, on its logical screen, with its
// transparent colour. The library is loaded on the first GIF read.
#include <gif_lib.h>

#include <cstring>

#include "core/system_library.h"
#include "image_codec.h"

namespace folio::gdi {
namespace {

#define FOLIO_GIF_CALLS(X) X(DGifOpen) X(DGifSlurp) X(DGifSavedExtensionToGCB) X(DGifCloseFile)

struct GifLibrary {
  FOLIO_GIF_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library opened is the one whose header this was built with.
static_assert(GIFLIB_MAJOR == 5, "libgif.so.7 is giflib 5");
bool LoadGif(GifLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libgif.so.7", FOLIO_GIF_CALLS); }

// Null when the library cannot be loaded (the reason on standard error).
const GifLibrary* Gif() { return core::SystemLibraryTable<GifLibrary, LoadGif>(); }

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
  do {
    if (gif->SWidth <= 0 || gif->SHeight <= 0 ||
        static_cast<long long>(gif->SWidth) * gif->SHeight > kMaxPicturePixels)
      break;
    if (lib->DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) break;
    const SavedImage& frame = gif->SavedImages[0];
    const GifImageDesc& d = frame.ImageDesc;
    ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !frame.RasterBits || d.Width <= 0 || d.Height <= 0) break;
    int transparent = NO_TRANSPARENT_COLOR;
    GraphicsControlBlock gcb;
    if (lib->DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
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
        int index = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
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
