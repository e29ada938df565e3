// Blits between device contexts, from DIB bits, with alpha and with a
// transparent colour.
#include <cstring>

#include "canvas.h"
#include "gdi/draw.h"
#include "meta_sink.h"
#include "rop.h"

namespace folio::gdi {
namespace {

std::string RopText(DWORD rop) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rop & 0xFFFFFF));
  return text;
}

// Whether the corners of a blit's rectangle, (x, y) and (x + w, y + h), lie
// in device space.
bool InDeviceSpace(int x, int y, int w, int h) {
  for (long long v : {static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(x) + w,
                      static_cast<long long>(y) + h})
    if (!InDeviceRange(v)) return false;
  return true;
}

// Where the source of a blit is: its DC's pixels in device units.
std::optional<BlitSource> SourceOf(const DeviceContext& src, int x, int y, int w, int h, bool destFlipX,
                                   bool destFlipY) {
  RenderTarget* target = src.Target();
  if (!target || !target->IsRaster()) return std::nullopt;
  POINT a = src.ToDevice(x, y), b = src.ToDevice(x + w, y + h);
  BlitSource s;
  s.target = target;
  s.origin = src.type == DcType::Surface ? src.surfaceOrigin : POINT{0, 0};
  s.rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  s.flipX = (b.x < a.x) != destFlipX;
  s.flipY = (b.y < a.y) != destFlipY;
  s.sourceBk = src.PixelOf(src.state.bkColor);
  return s;
}

// The source pixels a metafile record carries, as a 24-bit DIB (32-bit with
// alpha when asked).
MetaBits Capture(const BlitSource& s, bool withAlpha) {
  MetaBits bits;
  int w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
  bits.format.width = std::max(w, 1);
  bits.format.height = std::max(h, 1);
  bits.format.bpp = withAlpha ? 32 : 24;
  bits.bits.assign(bits.format.ImageSize(), 0);
  RECT r{s.rect.left + s.origin.x, s.rect.top + s.origin.y, s.rect.right + s.origin.x, s.rect.bottom + s.origin.y};
  s.target->BeforeAccess(r);
  PixelView view(s.target->CairoSurface());
  std::vector<std::uint32_t> row(bits.format.width, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sx = r.left + x, sy = r.top + y;
      row[x] = view.Contains(sx, sy) ? view.Row(sy)[sx] & 0xFFFFFF : 0;
    }
    bits.format.WriteRow(bits.bits.data(), y, row.data(), 0, w);
    if (withAlpha) {
      BYTE* line = bits.bits.data() + bits.format.Stride() * static_cast<size_t>(bits.format.height - 1 - y);
      for (int x = 0; x < w; ++x) line[4 * x + 3] = s.target->AlphaAt(r.left + x, r.top + y);
    }
  }
  return bits;
}

struct DibSource {
  std::shared_ptr<Bitmap> bitmap;
  BlitSource source;
};

// A DIB handed in by the caller, as a blit source. (xSrc, ySrc) count from
// the DIB's lower-left corner for bottom-up DIBs.
std::optional<DibSource> DibAsSource(const DeviceContext& dc, const void* bits, const BITMAPINFO* info, UINT usage,
                                     int xSrc, int ySrc, int wSrc, int hSrc) {
  DibFormat format;
  const std::vector<PALETTEENTRY>* palette = dc.state.palette ? &dc.state.palette->entries : nullptr;
  if (!bits || !ParseBitmapInfo(info, usage, format, SIZE_MAX, palette)) return std::nullopt;
  auto bitmap = Bitmap::CreateDibSection(format);
  if (!bitmap) return std::nullopt;
  std::memcpy(bitmap->Bits(), bits, format.ImageSize());
  bitmap->BeforeAccess({0, 0, format.width, format.height});
  DibSource out;
  out.bitmap = bitmap;
  out.source.target = bitmap.get();
  int top = format.topDown ? ySrc : format.height - (ySrc + std::abs(hSrc));
  out.source.rect = {std::min(xSrc, xSrc + wSrc), top, std::max(xSrc, xSrc + wSrc), top + std::abs(hSrc)};
  out.source.flipX = wSrc < 0;
  out.source.flipY = hSrc < 0;
  return out;
}

}  // namespace
}  // namespace folio::gdi

using namespace folio::gdi;

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs, DWORD rop) {
  auto dc = GetDc(dest);
  if (!dc) return FALSE;
  BYTE code = Rop3Code(rop);
  if (!RopUsesSource(code)) return PatBlt(dest, x, y, w, h, rop);
  auto src = GetDc(source);
  if (!src || !InDeviceSpace(x, y, w, h) || !InDeviceSpace(xs, ys, ws, hs)) return FALSE;
  CallScope scope(*dc, w == ws && h == hs ? "BitBlt" : "StretchBlt");
  POINT a = dc->ToDevice(x, y), b = dc->ToDevice(x + w, y + h);
  RECT d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (scope.Logging())
    scope.Log(w == ws && h == hs ? FormatInts({x, y, w, h, xs, ys}) + "," + RopText(rop)
                                 : FormatInts({x, y, w, h, xs, ys, ws, hs}) + "," + RopText(rop),
              d, RopUsesPattern(code) ? DescribeBrush(*dc, dc->state.brush.get()) : "");
  auto s = SourceOf(*src, xs, ys, ws, hs, b.x < a.x, b.y < a.y);
  if (!s) return FALSE;
  if (dc->meta) {
    MetaBits bits = Capture(*s, false);
    RECT bitsRect{0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top};
    dc->meta->StretchBlt({x, y, x + w, y + h}, rop, &bits, bitsRect, src->state.bkColor);
    dc->meta->AddBounds(d);
  }
  Canvas canvas(*dc);
  auto paint = RopUsesPattern(code) ? BrushPaint(*dc) : std::nullopt;
  canvas.Blit(d, &*s, paint, rop, dc->PixelOf(dc->state.textColor), dc->PixelOf(dc->state.bkColor));
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC source, int xs, int ys, DWORD rop) {
  return StretchBlt(dest, x, y, w, h, source, xs, ys, w, h, rop);
}

int StretchDIBits(HDC handle, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = GetDc(handle);
  if (!dc || !InDeviceSpace(x, y, w, h) || !InDeviceSpace(xs, ys, ws, hs)) return 0;
  auto dib = DibAsSource(*dc, bits, info, usage, xs, ys, ws, hs);
  if (!dib) return 0;
  CallScope scope(*dc, "StretchDIBits");
  POINT a = dc->ToDevice(x, y), b = dc->ToDevice(x + w, y + h);
  RECT d{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  dib->source.flipX = dib->source.flipX != (b.x < a.x);
  dib->source.flipY = dib->source.flipY != (b.y < a.y);
  if (scope.Logging())
    scope.Log(FormatInts({x, y, w, h, xs, ys, ws, hs}) + "," + RopText(rop), d,
              "dib=" + std::to_string(dib->bitmap->Width()) + "x" + std::to_string(dib->bitmap->Height()));
  if (dc->meta) {
    MetaBits captured = Capture(dib->source, false);
    RECT bitsRect{0, 0, dib->source.rect.right - dib->source.rect.left, dib->source.rect.bottom - dib->source.rect.top};
    dc->meta->StretchBlt({x, y, x + w, y + h}, rop, &captured, bitsRect, dc->state.bkColor);
    dc->meta->AddBounds(d);
  }
  Canvas canvas(*dc);
  BYTE code = Rop3Code(rop);
  auto paint = RopUsesPattern(code) ? BrushPaint(*dc) : std::nullopt;
  canvas.Blit(d, &dib->source, paint, rop, dc->PixelOf(dc->state.textColor), dc->PixelOf(dc->state.bkColor));
  return dib->bitmap->Height();
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || startScan != 0) return 0;
  LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  if (scanLines < static_cast<UINT>(height)) return 0;
  int lines = StretchDIBits(dc, x, y, static_cast<int>(w), static_cast<int>(h), xs, ys, static_cast<int>(w),
                            static_cast<int>(h), bits, info, usage, SRCCOPY);
  return lines;
}

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs,
                BLENDFUNCTION blend) {
  auto dc = GetDc(dest);
  auto src = GetDc(source);
  if (!dc || !src || w < 0 || h < 0 || ws < 0 || hs < 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  if (!InDeviceSpace(x, y, w, h) || !InDeviceSpace(xs, ys, ws, hs)) return FALSE;
  CallScope scope(*dc, "AlphaBlend");
  RECT d = dc->ToDeviceRect({x, y, x + w, y + h});
  if (scope.Logging())
    scope.Log(FormatInts({x, y, w, h, xs, ys, ws, hs}), d,
              "alpha=" + std::to_string(blend.SourceConstantAlpha) +
                  ((blend.AlphaFormat & AC_SRC_ALPHA) ? " per-pixel" : ""));
  auto s = SourceOf(*src, xs, ys, ws, hs, false, false);
  if (!s) return FALSE;
  if (dc->meta) {
    MetaBits bits = Capture(*s, true);
    dc->meta->AlphaBlend({x, y, x + w, y + h}, bits, {0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top},
                         blend);
    dc->meta->AddBounds(d);
  }
  Canvas canvas(*dc);
  canvas.AlphaBlend(d, *s, blend);
  return TRUE;
}

BOOL GdiAlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs,
                   BLENDFUNCTION blend) {
  return AlphaBlend(dest, x, y, w, h, source, xs, ys, ws, hs, blend);
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs,
                    UINT transparent) {
  auto dc = GetDc(dest);
  auto src = GetDc(source);
  if (!dc || !src || w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
  if (!InDeviceSpace(x, y, w, h) || !InDeviceSpace(xs, ys, ws, hs)) return FALSE;
  CallScope scope(*dc, "TransparentBlt");
  RECT d = dc->ToDeviceRect({x, y, x + w, y + h});
  if (scope.Logging())
    scope.Log(FormatInts({x, y, w, h, xs, ys, ws, hs}), d, "transparent=" + FormatColor(transparent));
  auto s = SourceOf(*src, xs, ys, ws, hs, false, false);
  if (!s) return FALSE;
  if (dc->meta) {
    MetaBits bits = Capture(*s, false);
    dc->meta->TransparentBlt({x, y, x + w, y + h}, bits,
                             {0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top}, transparent);
    dc->meta->AddBounds(d);
  }
  Canvas canvas(*dc);
  canvas.TransparentBlt(d, *s, src->PixelOf(transparent));
  return TRUE;
}
