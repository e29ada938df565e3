// Pictures: images decoded from BMP, JPEG, PNG, GIF and ICO files (and
// metafiles) into DIB sections, icons or metafile handles, drawn and saved
// as IPicture draws and saves them. The COM face of a picture (IPicture,
// IPictureDisp, OleLoadPicture, OleCreatePictureIndirect) is a thin layer
// over this class: Render, the HIMETRIC size, the handle and type, Save.
#pragma once

#include <memory>
#include <vector>

#include "gdi/gdi_types.h"

inline constexpr short PICTYPE_UNINITIALIZED = -1;
inline constexpr short PICTYPE_NONE = 0;
inline constexpr short PICTYPE_BITMAP = 1;
inline constexpr short PICTYPE_METAFILE = 2;
inline constexpr short PICTYPE_ICON = 3;
inline constexpr short PICTYPE_ENHMETAFILE = 4;
// What OleLoadPicture answers for data that is not a picture it can read.
inline constexpr HRESULT CTL_E_INVALIDPICTURE = FOLIO_HR(0x800A017C);

namespace folio::gdi {

enum class PictureFormat { Unknown, Bmp, Jpeg, Png, Gif, Ico, Emf, Wmf };

PictureFormat DetectPictureFormat(const void* data, size_t size);

class Picture {
 public:
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Decodes a picture file. Broken, truncated or oversized data fails with
  // CTL_E_INVALIDPICTURE and makes nothing. Bitmaps become 32-bit top-down
  // DIB sections (alpha premultiplied when the image has transparency).
  static HRESULT Load(const void* data, size_t size, std::unique_ptr<Picture>& out);
  // Wraps existing handles; an owning picture deletes them with itself.
  static std::unique_ptr<Picture> FromBitmap(HBITMAP bitmap, HPALETTE palette, bool own);
  static std::unique_ptr<Picture> FromIcon(HICON icon, bool own);
  static std::unique_ptr<Picture> FromEnhMetaFile(HENHMETAFILE metafile, bool own);
  // A Windows metafile has no size of its own: it is given in HIMETRIC.
  static std::unique_ptr<Picture> FromMetaFile(HMETAFILE metafile, SIZE himetric, bool own);

  short Type() const { return m_type; }
  PictureFormat SourceFormat() const { return m_format; }
  HBITMAP Bitmap() const { return m_bitmap; }
  HPALETTE Palette() const { return m_palette; }
  HICON Icon() const { return m_icon; }
  HENHMETAFILE EnhMetaFile() const { return m_emf; }
  HMETAFILE MetaFile() const { return m_wmf; }
  bool HasTransparency() const { return m_transparent; }
  SIZE SizePixels() const { return m_pixels; }
  // The size in 0.01 mm, at 96 pixels per inch for bitmaps and icons.
  SIZE SizeHimetric() const { return m_himetric; }

  // As IPicture::Render: the source rectangle is in HIMETRIC with y growing
  // upwards, so (0, height, width, -height) draws the picture upright.
  HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                 const RECT* bounds) const;
  // As IPicture::SaveAsFile: with `saveCopy` a loaded picture gives back the
  // bytes it was loaded from; otherwise a bitmap is saved as BMP, an icon as
  // ICO and a metafile in its own format.
  HRESULT Save(std::vector<BYTE>& out, bool saveCopy) const;

 private:
  Picture() = default;
  short m_type = PICTYPE_NONE;
  PictureFormat m_format = PictureFormat::Unknown;
  HBITMAP m_bitmap = nullptr;
  HPALETTE m_palette = nullptr;
  HICON m_icon = nullptr;
  HENHMETAFILE m_emf = nullptr;
  HMETAFILE m_wmf = nullptr;
  bool m_own = true;
  bool m_transparent = false;
  SIZE m_pixels{0, 0};
  SIZE m_himetric{0, 0};
  std::vector<BYTE> m_source;
};

// Encoders. A bitmap is written as it looks (its alpha kept in PNG when it
// has transparency).
HRESULT EncodeBmp(HBITMAP bitmap, std::vector<BYTE>& out);
HRESULT EncodePng(HBITMAP bitmap, std::vector<BYTE>& out);
HRESULT EncodeJpeg(HBITMAP bitmap, int quality, std::vector<BYTE>& out);
HRESULT EncodeIco(HICON icon, std::vector<BYTE>& out);

}  // namespace folio::gdi
