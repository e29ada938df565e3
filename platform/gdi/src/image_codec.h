// Decoded images between the file codecs and the bitmaps they become.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

// Largest picture a file may ask for, so that a header cannot demand
// unbounded memory.
inline constexpr long long kMaxPicturePixels = 1LL << 26;
// Pixels any picture may claim whatever its size in bytes (1024 x 1024: 4 MB
// a copy).
inline constexpr long long kFreePicturePixels = 1LL << 20;

// Whether a file of `bytes` bytes may claim a picture of width x height: up
// to kFreePicturePixels, or as many pixels as its format's densest coding
// packs into that many bytes (`pixelsPerByte`), never more than
// kMaxPicturePixels. A few bytes cannot ask for the memory of a photograph.
bool ClaimFits(long long width, long long height, size_t bytes, long long pixelsPerByte);

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // top-down, 0xAARRGGBB, not premultiplied
  bool hasAlpha = false;
  bool Valid() const {
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPicturePixels &&
           pixels.size() == static_cast<size_t>(width) * height;
  }
};

std::optional<Image> DecodeBmp(const BYTE* data, size_t size);
std::optional<Image> DecodePng(const BYTE* data, size_t size);
std::optional<Image> DecodeJpeg(const BYTE* data, size_t size);
std::optional<Image> DecodeGif(const BYTE* data, size_t size);
// A packed DIB (info header, colours, bits) with an optional AND mask below
// it, as icons store their images; `height` is the image's (half the header's).
std::optional<Image> DecodeIconDib(const BYTE* data, size_t size, std::vector<BYTE>* mask);

bool EncodePngImage(const Image& image, std::vector<BYTE>& out);
bool EncodeJpegImage(const Image& image, int quality, std::vector<BYTE>& out, std::string* error);

// A 32-bit top-down DIB section holding the image, premultiplied.
HBITMAP ImageToBitmap(const Image& image);
// The pixels of a bitmap, alpha from 32-bit DIB sections that carry it.
std::optional<Image> BitmapToImage(HBITMAP bitmap);

}  // namespace folio::gdi
