#include "emf_writer.h"

#include <algorithm>
#include <cmath>

namespace folio::gdi {

EmfWriter::EmfWriter(const DeviceCaps& reference, const RECT* frame, std::u16string description)
    : m_reference(reference), m_description(std::move(description)) {
  if (frame) m_hasFrame = true, m_frame = *frame;
}

size_t EmfWriter::Begin(DWORD type) {
  size_t start = m_records.Size();
  m_records.U32(type);
  m_records.U32(0);  // size, patched by End
  return start;
}

void EmfWriter::End(size_t start) {
  m_records.Pad(4);
  m_records.PatchU32(start + 4, static_cast<DWORD>(m_records.Size() - start));
  ++m_count;
}

void EmfWriter::Simple(DWORD type, DWORD value) {
  size_t at = Begin(type);
  m_records.U32(value);
  End(at);
}

void EmfWriter::Pair(DWORD type, LONG a, LONG b) {
  size_t at = Begin(type);
  m_records.I32(a);
  m_records.I32(b);
  End(at);
}

void EmfWriter::Box(DWORD type, const RECT& r) {
  size_t at = Begin(type);
  m_records.Rect(r);
  End(at);
}

void EmfWriter::SaveDC() {
  size_t at = Begin(EMR_SAVEDC);
  End(at);
}

void EmfWriter::AddBounds(const RECT& d) {
  if (d.right <= d.left || d.bottom <= d.top) return;
  RECT inclusive{d.left, d.top, d.right - 1, d.bottom - 1};
  if (!m_hasBounds) {
    m_bounds = inclusive;
    m_hasBounds = true;
    return;
  }
  m_bounds.left = std::min(m_bounds.left, inclusive.left);
  m_bounds.top = std::min(m_bounds.top, inclusive.top);
  m_bounds.right = std::max(m_bounds.right, inclusive.right);
  m_bounds.bottom = std::max(m_bounds.bottom, inclusive.bottom);
}

namespace {
int StockIndex(const GdiObject& object) {
  for (int i = 0; i < 20; ++i) {
    auto s = StockObject(i);
    if (s && s.get() == &object) return i;
  }
  return -1;
}
}  // namespace

DWORD EmfWriter::IndexOf(const GdiObject& object) {
  int stock = StockIndex(object);
  if (stock >= 0) return kEmfStockFlag | static_cast<DWORD>(stock);
  auto it = m_objects.find(object.Handle());
  if (it != m_objects.end()) return it->second;
  return CreateRecord(object);
}

DWORD EmfWriter::CreateRecord(const GdiObject& object) {
  DWORD index = 1;
  while (index < m_used.size() && m_used[index]) ++index;
  if (index >= m_used.size()) m_used.resize(index + 1, false);
  switch (object.ObjectKind()) {
    case Kind::Pen: {
      const auto& p = static_cast<const Pen&>(object);
      size_t at = Begin(EMR_CREATEPEN);
      m_records.U32(index);
      m_records.U32(static_cast<DWORD>(p.style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)));
      m_records.I32(p.width);
      m_records.I32(0);
      m_records.U32(p.color);
      End(at);
      break;
    }
    case Kind::Brush: {
      const auto& b = static_cast<const Brush&>(object);
      if (b.style == BS_SOLID || b.style == BS_NULL || b.style == BS_HATCHED) {
        size_t at = Begin(EMR_CREATEBRUSHINDIRECT);
        m_records.U32(index);
        m_records.U32(b.style);
        m_records.U32(b.color);
        m_records.U32(b.style == BS_HATCHED ? static_cast<DWORD>(b.hatch) : 0);
        End(at);
      } else {
        // Patterns travel as a DIB: the one the brush was made from, or its
        // pixels.
        std::vector<BYTE> dib = b.packedDib;
        if (dib.empty()) {
          DibFormat f;
          f.width = b.patternWidth;
          f.height = b.patternHeight;
          f.bpp = 24;
          dib.resize(f.InfoSize() + f.ImageSize());
          f.WriteInfo(reinterpret_cast<BITMAPINFO*>(dib.data()));
          for (int y = 0; y < f.height; ++y)
            f.WriteRow(dib.data() + f.InfoSize(), y, &b.pattern[static_cast<size_t>(y) * f.width], 0, f.width);
        }
        auto info = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        DWORD cbBmi = info->biSize + (info->biCompression == BI_BITFIELDS ? 12 : 0) +
                      (info->biBitCount <= 8 ? (info->biClrUsed ? info->biClrUsed : 1u << info->biBitCount) * 4 : 0);
        cbBmi = std::min<DWORD>(cbBmi, static_cast<DWORD>(dib.size()));
        size_t at = Begin(EMR_CREATEDIBPATTERNBRUSHPT);
        m_records.U32(index);
        m_records.U32(DIB_RGB_COLORS);
        m_records.U32(32);
        m_records.U32(cbBmi);
        m_records.U32(32 + ((cbBmi + 3) & ~3u));
        m_records.U32(static_cast<DWORD>(dib.size() - cbBmi));
        m_records.Bytes(dib.data(), cbBmi);
        m_records.Pad(4);
        m_records.Bytes(dib.data() + cbBmi, dib.size() - cbBmi);
        End(at);
      }
      break;
    }
    case Kind::Font: {
      const auto& f = static_cast<const Font&>(object);
      size_t at = Begin(EMR_EXTCREATEFONTINDIRECTW);
      m_records.U32(index);
      m_records.Bytes(&f.lf, sizeof f.lf);
      End(at);
      break;
    }
    default: return 0;
  }
  m_used[index] = true;
  m_objects[object.Handle()] = index;
  return index;
}

void EmfWriter::SelectObject(const GdiObject& object) {
  DWORD index = IndexOf(object);
  if (index) Simple(EMR_SELECTOBJECT, index);
}

void EmfWriter::DeleteObject(const GdiObject& object) {
  auto it = m_objects.find(object.Handle());
  if (it == m_objects.end()) return;
  Simple(EMR_DELETEOBJECT, it->second);
  m_used[it->second] = false;
  m_objects.erase(it);
}

void EmfWriter::RoundRect(const RECT& r, int width, int height) {
  size_t at = Begin(EMR_ROUNDRECT);
  m_records.Rect(r);
  m_records.I32(width);
  m_records.I32(height);
  End(at);
}

namespace {
RECT PointBounds(const POINT* points, int count) {
  RECT b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 0; i < count; ++i) {
    b.left = std::min(b.left, points[i].x), b.top = std::min(b.top, points[i].y);
    b.right = std::max(b.right, points[i].x), b.bottom = std::max(b.bottom, points[i].y);
  }
  return b;
}
}  // namespace

void EmfWriter::Polyline(const POINT* points, int count) {
  size_t at = Begin(EMR_POLYLINE);
  m_records.Rect(PointBounds(points, count));
  m_records.U32(static_cast<DWORD>(count));
  for (int i = 0; i < count; ++i) m_records.I32(points[i].x), m_records.I32(points[i].y);
  End(at);
}

void EmfWriter::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  int total = 0;
  for (int i = 0; i < polygons; ++i) total += counts[i];
  size_t at = Begin(polygons == 1 ? EMR_POLYGON : EMR_POLYPOLYGON);
  m_records.Rect(PointBounds(points, total));
  if (polygons != 1) m_records.U32(static_cast<DWORD>(polygons));
  m_records.U32(static_cast<DWORD>(total));
  if (polygons != 1)
    for (int i = 0; i < polygons; ++i) m_records.U32(static_cast<DWORD>(counts[i]));
  for (int i = 0; i < total; ++i) m_records.I32(points[i].x), m_records.I32(points[i].y);
  End(at);
}

void EmfWriter::SetPixel(int x, int y, COLORREF color) {
  size_t at = Begin(EMR_SETPIXELV);
  m_records.I32(x);
  m_records.I32(y);
  m_records.U32(color);
  End(at);
}

void EmfWriter::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx,
                           UINT) {
  size_t at = Begin(EMR_EXTTEXTOUTW);
  m_records.Rect({0, 0, -1, -1});  // bounds: not computed
  m_records.U32(GM_COMPATIBLE);
  m_records.U32(0);  // exScale, eyScale (0.0f)
  m_records.U32(0);
  DWORD offString = 76;
  DWORD stringBytes = static_cast<DWORD>(((text.size() * 2) + 3) & ~size_t{3});
  m_records.I32(x);
  m_records.I32(y);
  m_records.U32(static_cast<DWORD>(text.size()));
  m_records.U32(offString);
  m_records.U32(options);
  m_records.Rect(rect ? *rect : RECT{0, 0, -1, -1});
  m_records.U32(dx ? offString + stringBytes : 0);
  for (char16_t c : text) m_records.U16(c);
  m_records.Pad(4);
  if (dx)
    for (size_t i = 0; i < text.size(); ++i) m_records.I32(dx[i]);
  End(at);
}

void EmfWriter::Blit(DWORD type, const RECT& dest, DWORD extra, const MetaBits* source, const RECT& src,
                     COLORREF sourceBk, bool stretch) {
  size_t at = Begin(type);
  m_records.Rect({dest.left, dest.top, dest.right - 1, dest.bottom - 1});
  m_records.I32(dest.left);
  m_records.I32(dest.top);
  m_records.I32(dest.right - dest.left);
  m_records.I32(dest.bottom - dest.top);
  m_records.U32(extra);
  m_records.I32(src.left);
  m_records.I32(src.top);
  // XFORM: the identity (eM11, eM12, eM21, eM22, eDx, eDy as floats).
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  m_records.Bytes(identity, sizeof identity);
  m_records.U32(sourceBk);
  m_records.U32(DIB_RGB_COLORS);
  DWORD header = stretch ? 108 : 100;
  if (source) {
    DWORD cbBmi = static_cast<DWORD>(source->format.InfoSize());
    DWORD cbBits = static_cast<DWORD>(source->bits.size());
    m_records.U32(header);
    m_records.U32(cbBmi);
    m_records.U32(header + cbBmi);
    m_records.U32(cbBits);
    if (stretch) m_records.I32(src.right - src.left), m_records.I32(src.bottom - src.top);
    std::vector<BYTE> info(cbBmi);
    source->format.WriteInfo(reinterpret_cast<BITMAPINFO*>(info.data()));
    m_records.Bytes(info.data(), info.size());
    m_records.Bytes(source->bits.data(), source->bits.size());
  } else {
    for (int i = 0; i < 4; ++i) m_records.U32(0);
    if (stretch) m_records.I32(0), m_records.I32(0);
  }
  End(at);
}

void EmfWriter::StretchBlt(const RECT& dest, DWORD rop, const MetaBits* source, const RECT& sourceRect,
                           COLORREF sourceBk) {
  bool stretch = source && (sourceRect.right - sourceRect.left != dest.right - dest.left ||
                            sourceRect.bottom - sourceRect.top != dest.bottom - dest.top);
  Blit(stretch ? EMR_STRETCHBLT : EMR_BITBLT, dest, rop, source, sourceRect, sourceBk, stretch);
}

void EmfWriter::AlphaBlend(const RECT& dest, const MetaBits& source, const RECT& sourceRect, BLENDFUNCTION blend) {
  DWORD packed = blend.BlendOp | (blend.BlendFlags << 8) | (blend.SourceConstantAlpha << 16) | (blend.AlphaFormat << 24);
  Blit(EMR_ALPHABLEND, dest, packed, &source, sourceRect, 0, true);
}

void EmfWriter::TransparentBlt(const RECT& dest, const MetaBits& source, const RECT& sourceRect, COLORREF color) {
  Blit(EMR_TRANSPARENTBLT, dest, color, &source, sourceRect, 0, true);
}

void EmfWriter::SelectClipRgn(const RegionData* region, int mode) {
  size_t at = Begin(EMR_EXTSELECTCLIPRGN);
  const auto& rects = region ? region->Rects() : std::vector<RECT>{};
  DWORD cb = region ? static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT)) : 0;
  m_records.U32(cb);
  m_records.U32(static_cast<DWORD>(mode));
  if (region) {
    RECT box = region->Box();
    m_records.U32(sizeof(RGNDATAHEADER));
    m_records.U32(RDH_RECTANGLES);
    m_records.U32(static_cast<DWORD>(rects.size()));
    m_records.U32(static_cast<DWORD>(rects.size() * sizeof(RECT)));
    m_records.Rect(box);
    for (const RECT& r : rects) m_records.Rect(r);
  }
  End(at);
}

std::vector<BYTE> EmfWriter::Finish() {
  {
    size_t at = Begin(EMR_EOF);
    m_records.U32(0);
    m_records.U32(16);
    m_records.U32(20);
    End(at);
  }
  int mmX = static_cast<int>(std::lround(m_reference.width * 25.4 / m_reference.dpiX));
  int mmY = static_cast<int>(std::lround(m_reference.height * 25.4 / m_reference.dpiY));
  int umX = static_cast<int>(std::lround(m_reference.width * 25400.0 / m_reference.dpiX));
  int umY = static_cast<int>(std::lround(m_reference.height * 25400.0 / m_reference.dpiY));
  RECT bounds = m_hasBounds ? m_bounds : RECT{0, 0, -1, -1};
  RECT frame = m_frame;
  if (!m_hasFrame) {
    // From the drawing's bounds, in 0.01 mm.
    auto hm = [](LONG pixels, int dpi) { return static_cast<LONG>(std::lround(pixels * 2540.0 / dpi)); };
    frame = m_hasBounds ? RECT{hm(bounds.left, m_reference.dpiX), hm(bounds.top, m_reference.dpiY),
                               hm(bounds.right + 1, m_reference.dpiX), hm(bounds.bottom + 1, m_reference.dpiY)}
                        : RECT{0, 0, 0, 0};
  }
  DWORD descriptionBytes = static_cast<DWORD>(m_description.empty() ? 0 : (m_description.size() + 1) * 2);
  DWORD headerSize = 108 + ((descriptionBytes + 3) & ~3u);
  RecordWriter out;
  out.U32(EMR_HEADER);
  out.U32(headerSize);
  out.Rect(bounds);
  out.Rect(frame);
  out.U32(ENHMETA_SIGNATURE);
  out.U32(0x10000);
  out.U32(static_cast<DWORD>(headerSize + m_records.Size()));
  out.U32(m_count + 1);
  out.U16(static_cast<WORD>(m_used.size()));
  out.U16(0);
  out.U32(descriptionBytes / 2);
  out.U32(descriptionBytes ? 108 : 0);
  out.U32(0);  // palette entries
  out.I32(m_reference.width);
  out.I32(m_reference.height);
  out.I32(mmX);
  out.I32(mmY);
  out.U32(0);  // pixel format
  out.U32(0);
  out.U32(0);  // OpenGL
  out.I32(umX);
  out.I32(umY);
  for (char16_t c : m_description) out.U16(c);
  if (descriptionBytes) out.U16(0);
  out.Pad(4);
  out.Bytes(m_records.Data().data(), m_records.Size());
  return std::move(out.Data());
}

}  // namespace folio::gdi
