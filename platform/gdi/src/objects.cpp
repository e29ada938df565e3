// Making, inspecting and deleting pens, brushes, fonts and palettes.
#include <algorithm>
#include <cstring>

#include "bitmap.h"
#include "core/codepage.h"
#include "dc.h"
#include "gdi_objects.h"

using namespace folio::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  int base = style & PS_STYLE_MASK;
  pen->style = base <= PS_INSIDEFRAME ? base : PS_SOLID;
  pen->width = std::max(width, 0);
  pen->color = color;
  return Register<HPEN>(pen);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
  if (!brush) return nullptr;
  auto pen = std::make_shared<Pen>();
  pen->style = static_cast<int>(style);
  pen->width = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(width) : 1;
  pen->color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
  if (brush->lbStyle == BS_NULL) pen->style = (pen->style & ~PS_STYLE_MASK) | PS_NULL;
  pen->extended = true;
  return Register<HPEN>(pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->color = color;
  return Register<HBRUSH>(brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_shared<Brush>();
  brush->style = BS_HATCHED;
  brush->hatch = hatch;
  brush->color = color;
  return Register<HBRUSH>(brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto b = Lookup<Bitmap>(bitmap);
  if (!b) return nullptr;
  auto brush = std::make_shared<Brush>();
  brush->style = BS_PATTERN;
  brush->patternWidth = b->Width();
  brush->patternHeight = b->Height();
  brush->pattern = b->ReadPixels();
  brush->monoPattern = b->IsMono();
  brush->patternBitmap = reinterpret_cast<std::uintptr_t>(bitmap);
  return Register<HBRUSH>(brush);
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  DibFormat format;
  auto info = static_cast<const BITMAPINFO*>(packed);
  if (!ParseBitmapInfo(info, usage, format)) return nullptr;
  size_t infoSize = info->bmiHeader.biSize + (format.compression == BI_BITFIELDS && info->bmiHeader.biSize < 52 ? 12 : 0) +
                    format.colors.size() * (usage == DIB_PAL_COLORS ? 2 : 4);
  const BYTE* bits = static_cast<const BYTE*>(packed) + infoSize;
  auto brush = std::make_shared<Brush>();
  brush->style = BS_DIBPATTERNPT;
  brush->patternWidth = format.width;
  brush->patternHeight = format.height;
  brush->pattern.resize(static_cast<size_t>(format.width) * format.height);
  for (int y = 0; y < format.height; ++y) format.ReadRow(bits, y, &brush->pattern[static_cast<size_t>(y) * format.width]);
  // Keep the DIB in RGB form for metafiles.
  DibFormat rgb = format;
  if (usage == DIB_PAL_COLORS) rgb.compression = BI_RGB;
  brush->packedDib.resize(rgb.InfoSize() + rgb.ImageSize());
  rgb.WriteInfo(reinterpret_cast<BITMAPINFO*>(brush->packedDib.data()));
  std::memcpy(brush->packedDib.data() + rgb.InfoSize(), bits, rgb.ImageSize());
  return Register<HBRUSH>(brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), LOWORD(lb->lbColor));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  auto font = std::make_shared<Font>();
  font->lf = *lf;
  font->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return Register<HFONT>(font);
}

namespace {
void FaceToWide(const CHAR* face, WCHAR* out) {
  std::string narrow(face, strnlen(face, LF_FACESIZE));
  std::u16string wide = folio::core::ToWide(narrow, CP_ACP);
  size_t n = std::min<size_t>(wide.size(), LF_FACESIZE - 1);
  std::copy_n(wide.begin(), n, out);
  out[n] = 0;
}
void FaceToNarrow(const WCHAR* face, CHAR* out) {
  std::string narrow = folio::core::ToNarrow(std::u16string_view(face), CP_ACP);
  size_t n = folio::core::CutToBytes(narrow, LF_FACESIZE - 1, folio::core::ResolveCodePage(CP_ACP));
  std::memcpy(out, narrow.data(), n);
  out[n] = 0;
}
}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* lfa) {
  if (!lfa) return nullptr;
  LOGFONTW lf{};
  std::memcpy(&lf, lfa, offsetof(LOGFONTA, lfFaceName));
  FaceToWide(lfa->lfFaceName, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{height,         width,         escapement,          orientation,   weight,
              BYTE(italic),   BYTE(underline), BYTE(strikeOut),   BYTE(charSet), BYTE(outPrecision),
              BYTE(clipPrecision), BYTE(quality), BYTE(pitchAndFamily), {}};
  if (face)
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  WCHAR wide[LF_FACESIZE] = {};
  if (face) FaceToWide(face, wide);
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, wide);
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  auto palette = std::make_shared<Palette>();
  palette->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return Register<HPALETTE>(palette);
}

HPALETTE CreateHalftonePalette(HDC) {
  auto palette = std::make_shared<Palette>();
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette->entries.push_back({BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  return Register<HPALETTE>(palette);
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
  auto p = Lookup<Palette>(handle);
  if (!p) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto p = Lookup<Palette>(handle);
  if (!p || !entries || p->IsStock()) return 0;
  UINT size = static_cast<UINT>(p->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
  auto p = Lookup<Palette>(handle);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestDistance = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }  // not a palette device

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = HandleTable::Instance().Find(reinterpret_cast<std::uintptr_t>(handle));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->ObjectKind()) {
    case Kind::Pen: return static_cast<Pen&>(*object).extended ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::EnhMetaFile: return OBJ_ENHMETAFILE;
    case Kind::MetaFile: return OBJ_METAFILE;
    case Kind::Dc:
      switch (static_cast<DeviceContext&>(*object).type) {
        case DcType::Memory: return OBJ_MEMDC;
        case DcType::EnhMetafile: return OBJ_ENHMETADC;
        case DcType::Metafile: return OBJ_METADC;
        default: return OBJ_DC;
      }
    default: return 0;
  }
}

namespace {

template <class T>
int CopyOut(const T& value, int size, LPVOID buffer) {
  if (!buffer) return sizeof(T);
  if (size < 0) return 0;
  int n = std::min<int>(size, sizeof(T));
  std::memcpy(buffer, &value, n);
  return n;
}

BITMAP BitmapInfoOf(Bitmap& b) {
  BITMAP bm{};
  bm.bmWidth = b.Width();
  bm.bmHeight = b.Height();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b.BitsPixel());
  if (b.IsDib()) {
    bm.bmWidthBytes = static_cast<LONG>(b.Dib().Stride());
    bm.bmBits = b.Bits();
  } else {
    bm.bmWidthBytes = ((b.Width() * b.BitsPixel() + 15) / 16) * 2;
  }
  return bm;
}

int GetObjectCommon(HGDIOBJ handle, int size, LPVOID buffer, bool wide) {
  auto object = HandleTable::Instance().Find(reinterpret_cast<std::uintptr_t>(handle));
  if (!object) return 0;
  switch (object->ObjectKind()) {
    case Kind::Pen: {
      auto& p = static_cast<Pen&>(*object);
      return CopyOut(LOGPEN{static_cast<UINT>(p.style), {p.width, 0}, p.color}, size, buffer);
    }
    case Kind::Brush: {
      auto& b = static_cast<Brush&>(*object);
      LOGBRUSH lb{b.style, b.color, static_cast<ULONG_PTR>(b.style == BS_HATCHED ? b.hatch : b.patternBitmap)};
      return CopyOut(lb, size, buffer);
    }
    case Kind::Font: {
      auto& f = static_cast<Font&>(*object);
      if (wide) return CopyOut(f.lf, size, buffer);
      LOGFONTA lfa{};
      std::memcpy(&lfa, &f.lf, offsetof(LOGFONTW, lfFaceName));
      FaceToNarrow(f.lf.lfFaceName, lfa.lfFaceName);
      return CopyOut(lfa, size, buffer);
    }
    case Kind::Bitmap: {
      auto& b = static_cast<Bitmap&>(*object);
      BITMAP bm = BitmapInfoOf(b);
      if (b.IsDib() && buffer && size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        DibFormat header = b.Dib();
        header.colors.clear();
        std::vector<BYTE> block(header.InfoSize());
        header.WriteInfo(reinterpret_cast<BITMAPINFO*>(block.data()));
        std::memcpy(&ds.dsBmih, block.data(), sizeof(BITMAPINFOHEADER));
        ds.dsBmih.biClrUsed = static_cast<DWORD>(b.Dib().colors.size());
        std::memcpy(ds.dsBitfields, b.Dib().masks, sizeof(ds.dsBitfields));
        return CopyOut(ds, size, buffer);
      }
      return CopyOut(bm, size, buffer);
    }
    case Kind::Palette: {
      WORD count = static_cast<WORD>(static_cast<Palette&>(*object).entries.size());
      return CopyOut(count, size, buffer);
    }
    default: return 0;
  }
}

}  // namespace

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) { return GetObjectCommon(handle, size, buffer, true); }
int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) { return GetObjectCommon(handle, size, buffer, false); }

BOOL DeleteObject(HGDIOBJ handle) {
  auto& table = HandleTable::Instance();
  auto object = table.Find(reinterpret_cast<std::uintptr_t>(handle));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  switch (object->ObjectKind()) {
    case Kind::Pen: case Kind::Brush: case Kind::Font: case Kind::Region: case Kind::Palette: break;
    case Kind::Bitmap:
      // A bitmap selected into a DC stays until it is deselected.
      if (static_cast<Bitmap&>(*object).selectedInto) return FALSE;
      break;
    default: return FALSE;
  }
  if (object->IsStock()) return TRUE;
  table.Remove(object->Handle());
  return TRUE;
}
