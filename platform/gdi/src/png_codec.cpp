// PNG through libpng's simplified interface, which reports errors instead
// of jumping out. The library is loaded on the first picture read or
// written as PNG: a page that shows none never loads it.
#include <png.h>

#include <cstring>

#include "core/system_library.h"
#include "image_codec.h"

namespace folio::gdi {
namespace {

#define FOLIO_PNG_CALLS(X) \
  X(png_image_begin_read_from_memory) X(png_image_finish_read) X(png_image_free) X(png_image_write_to_memory)

struct PngLibrary {
  FOLIO_PNG_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library opened is the one whose header this was built with.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "libpng16.so.16 is libpng 1.6");
bool LoadPng(PngLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libpng16.so.16", FOLIO_PNG_CALLS); }

// Null when the library cannot be loaded (the reason on standard error).
const PngLibrary* Png() { return core::SystemLibraryTable<PngLibrary, LoadPng>(); }

// Deflate expands a byte at most 1032 times (a 258-byte match in two bits),
// and a pixel takes a bit at the least.
constexpr long long kPngPixelsPerByte = 1032 * 8;

}  // namespace

std::optional<Image> DecodePng(const BYTE* data, size_t size) {
  const PngLibrary* lib = Png();
  if (!lib) return std::nullopt;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!lib->png_image_begin_read_from_memory(&png, data, size)) return std::nullopt;
  if (!ClaimFits(png.width, png.height, size, kPngPixelsPerByte)) {
    lib->png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (!lib->png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    lib->png_image_free(&png);
    return std::nullopt;
  }
  for (std::uint32_t p : image.pixels)
    if ((p >> 24) != 255) {
      image.hasAlpha = true;
      break;
    }
  return image;
}

bool EncodePngImage(const Image& image, std::vector<BYTE>& out) {
  const PngLibrary* lib = Png();
  if (!image.Valid() || !lib) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  // Opaque images are written without an alpha channel.
  std::vector<BYTE> bytes;
  const void* buffer = image.pixels.data();
  png.format = PNG_FORMAT_BGRA;
  if (!image.hasAlpha) {
    png.format = PNG_FORMAT_BGR;
    bytes.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) bytes.insert(bytes.end(), {BYTE(p), BYTE(p >> 8), BYTE(p >> 16)});
    buffer = bytes.data();
  }
  png_alloc_size_t size = 0;
  if (!lib->png_image_write_to_memory(&png, nullptr, &size, 0, buffer, 0, nullptr)) return false;
  out.resize(size);
  if (!lib->png_image_write_to_memory(&png, out.data(), &size, 0, buffer, 0, nullptr)) return false;
  out.resize(size);
  return true;
}

}  // namespace folio::gdi
