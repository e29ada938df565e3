// JPEG through libjpeg, loaded on the first JPEG read or written. The
// library reports errors by calling a function that must not return: it
// jumps back to the call that started the work, from frames that hold
// nothing needing destruction.
// The platform's types come first: libjpeg's headers define INT32 and TRUE
// and FALSE only when nothing has (XMD_H keeps its INT32 out).
#include "image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define XMD_H
#include <jpeglib.h>

#include "core/system_library.h"

namespace folio::gdi {
namespace {

// jpeg_create_compress and jpeg_create_decompress are macros over the
// Create calls, which check the version and size the program was built with.
#define FOLIO_JPEG_CALLS(X)                                                                                 \
  X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) X(jpeg_destroy_decompress)     \
  X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_dest) X(jpeg_mem_src) X(jpeg_read_header) \
  X(jpeg_read_scanlines) X(jpeg_set_defaults) X(jpeg_set_quality) X(jpeg_start_compress)                 \
  X(jpeg_start_decompress) X(jpeg_std_error) X(jpeg_write_scanlines)

struct JpegLibrary {
  FOLIO_JPEG_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

// The library opened is the one whose header this was built with.
static_assert(JPEG_LIB_VERSION == 62, "libjpeg.so.62 speaks the 6b interface");
bool LoadJpeg(JpegLibrary* table) { return FOLIO_SYSTEM_LIBRARY_FILL(table, "libjpeg.so.62", FOLIO_JPEG_CALLS); }

// Null when the library cannot be loaded (the reason on standard error).
const JpegLibrary* Jpeg() { return core::SystemLibraryTable<JpegLibrary, LoadJpeg>(); }

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings are not shown

// Each 8 x 8 block takes a bit at the least as Huffman coding writes it (its
// DC difference; a baseline block two, with its end of block). A file that
// ends early still decodes, its missing blocks grey, so that the claim is
// held to what complete data would need.
constexpr long long kJpegPixelsPerByte = 64 * 8;

// Decodes into `image`, whose object the caller owns. Answers false on any
// error; the decompressor is destroyed either way.
bool Decode(const JpegLibrary& lib, const BYTE* data, size_t size, Image* image) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = lib.jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.output_message = OnMessage;
  if (setjmp(err.jump)) {
    lib.jpeg_destroy_decompress(&cinfo);
    return false;
  }
  lib.jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  lib.jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (lib.jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !ClaimFits(cinfo.image_width, cinfo.image_height, size, kJpegPixelsPerByte)) {
    lib.jpeg_destroy_decompress(&cinfo);
    return false;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  lib.jpeg_start_decompress(&cinfo);
  image->width = static_cast<int>(cinfo.output_width);
  image->height = static_cast<int>(cinfo.output_height);
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    JDIMENSION y = cinfo.output_scanline;
    lib.jpeg_read_scanlines(&cinfo, row, 1);
    std::uint32_t* out = &image->pixels[static_cast<size_t>(y) * image->width];
    const JSAMPLE* in = row[0];
    for (int x = 0; x < image->width; ++x) {
      unsigned r, g, b;
      if (cmyk) {
        // Adobe writes CMYK inverted: each sample is already 255 - ink.
        unsigned c = in[4 * x], m = in[4 * x + 1], yl = in[4 * x + 2], k = in[4 * x + 3];
        r = c * k / 255, g = m * k / 255, b = yl * k / 255;
      } else {
        r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
      }
      out[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
    }
  }
  lib.jpeg_finish_decompress(&cinfo);
  lib.jpeg_destroy_decompress(&cinfo);
  return true;
}

// Encodes into a buffer the library allocates; the caller frees it.
bool Encode(const JpegLibrary& lib, const Image* image, int quality, unsigned char** buffer, unsigned long* length,
            char* message) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = lib.jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.output_message = OnMessage;
  if (setjmp(err.jump)) {
    std::memcpy(message, err.message, sizeof err.message);
    lib.jpeg_destroy_compress(&cinfo);
    return false;
  }
  lib.jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  lib.jpeg_mem_dest(&cinfo, buffer, length);
  cinfo.image_width = static_cast<JDIMENSION>(image->width);
  cinfo.image_height = static_cast<JDIMENSION>(image->height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  lib.jpeg_set_defaults(&cinfo);
  lib.jpeg_set_quality(&cinfo, quality, TRUE);
  lib.jpeg_start_compress(&cinfo, TRUE);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.image_width * 3, 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* in = &image->pixels[static_cast<size_t>(cinfo.next_scanline) * image->width];
    for (int x = 0; x < image->width; ++x) {
      row[0][3 * x] = JSAMPLE(in[x] >> 16);
      row[0][3 * x + 1] = JSAMPLE(in[x] >> 8);
      row[0][3 * x + 2] = JSAMPLE(in[x]);
    }
    lib.jpeg_write_scanlines(&cinfo, row, 1);
  }
  lib.jpeg_finish_compress(&cinfo);
  lib.jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::optional<Image> DecodeJpeg(const BYTE* data, size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  const JpegLibrary* lib = Jpeg();
  Image image;
  if (!lib || !Decode(*lib, data, size, &image)) return std::nullopt;
  return image;
}

bool EncodeJpegImage(const Image& image, int quality, std::vector<BYTE>& out, std::string* error) {
  if (!image.Valid()) {
    if (error) *error = "Invalid input data";
    return false;
  }
  const JpegLibrary* lib = Jpeg();
  if (!lib) {
    if (error) *error = "The JPEG library (libjpeg) is not available.";
    return false;
  }
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = Encode(*lib, &image, quality < 1 ? 1 : quality > 100 ? 100 : quality, &buffer, &length, message);
  if (ok) out.assign(buffer, buffer + length);
  else if (error) *error = message;
  std::free(buffer);
  return ok;
}

}  // namespace folio::gdi
