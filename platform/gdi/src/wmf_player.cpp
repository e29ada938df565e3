#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "dc.h"
#include "gdi/draw.h"
#include "gdi/text.h"
#include "metafile_player.h"
#include "metafile_records.h"

namespace folio::gdi {

bool ValidWmf(const BYTE* data, size_t size) {
  if (!data || size < 18) return false;
  RecordReader h(data, size);
  if ((h.U16(0) != 1 && h.U16(0) != 2) || h.U16(2) != 9 || (h.U16(4) != 0x0300 && h.U16(4) != 0x0100)) return false;
  size_t at = 18;
  while (at + 6 <= size) {
    DWORD words = RecordReader(data + at, 6).U32(0);
    WORD function = RecordReader(data + at, 6).U16(4);
    if (words < 3 || words > (size - at) / 2) return false;
    if (function == META_EOF) return true;
    at += size_t{words} * 2;
  }
  return false;
}

namespace {

// Creation records that take a slot in the object table even when this
// player does not make their object.
bool CreatesObject(WORD f) {
  return f == META_CREATEPENINDIRECT || f == META_CREATEBRUSHINDIRECT || f == META_CREATEFONTINDIRECT ||
         f == META_DIBCREATEPATTERNBRUSH || f == 0x06FF /* region */ || f == 0x00F7 /* palette */ ||
         f == 0x01F9 /* pattern brush */;
}

class WmfPlayer {
 public:
  explicit WmfPlayer(HDC dc) : m_hdc(dc) {}
  ~WmfPlayer() {
    for (HGDIOBJ o : m_objects)
      if (o) DeleteObject(o);
  }
  void Record(WORD f, const RecordReader& r);

 private:
  SHORT P(const RecordReader& r, int i) const { return r.I16(6 + 2 * static_cast<size_t>(i)); }
  void Create(HGDIOBJ object) {
    size_t slot = 0;
    while (slot < m_used.size() && m_used[slot]) ++slot;
    if (slot == m_used.size()) m_used.push_back(false), m_objects.push_back(nullptr);
    m_used[slot] = true;
    m_objects[slot] = object;
  }
  void Text(const RecordReader& r, bool extended);
  void Polys(WORD f, const RecordReader& r);
  void Dib(WORD f, const RecordReader& r);

  HDC m_hdc;
  std::vector<HGDIOBJ> m_objects;
  std::vector<bool> m_used;
};

void WmfPlayer::Record(WORD f, const RecordReader& r) {
  auto color = [&](int i) { return static_cast<COLORREF>(static_cast<WORD>(P(r, i)) | (static_cast<WORD>(P(r, i + 1)) << 16)); };
  switch (f) {
    case META_SETBKCOLOR: SetBkColor(m_hdc, color(0)); break;
    case META_SETTEXTCOLOR: SetTextColor(m_hdc, color(0)); break;
    case META_SETBKMODE: SetBkMode(m_hdc, P(r, 0)); break;
    case META_SETMAPMODE: SetMapMode(m_hdc, P(r, 0)); break;
    case META_SETROP2: SetROP2(m_hdc, P(r, 0)); break;
    case META_SETPOLYFILLMODE: SetPolyFillMode(m_hdc, P(r, 0)); break;
    case META_SETSTRETCHBLTMODE: SetStretchBltMode(m_hdc, P(r, 0)); break;
    case META_SETTEXTALIGN: SetTextAlign(m_hdc, static_cast<WORD>(P(r, 0))); break;
    case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(m_hdc, P(r, 0)); break;
    case META_SETWINDOWORG: SetWindowOrgEx(m_hdc, P(r, 1), P(r, 0), nullptr); break;
    case META_SETWINDOWEXT: SetWindowExtEx(m_hdc, P(r, 1), P(r, 0), nullptr); break;
    case META_SETVIEWPORTORG: SetViewportOrgEx(m_hdc, P(r, 1), P(r, 0), nullptr); break;
    case META_SETVIEWPORTEXT: SetViewportExtEx(m_hdc, P(r, 1), P(r, 0), nullptr); break;
    case META_MOVETO: MoveToEx(m_hdc, P(r, 1), P(r, 0), nullptr); break;
    case META_LINETO: LineTo(m_hdc, P(r, 1), P(r, 0)); break;
    case META_RECTANGLE: Rectangle(m_hdc, P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case META_ELLIPSE: Ellipse(m_hdc, P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case META_ROUNDRECT: RoundRect(m_hdc, P(r, 5), P(r, 4), P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case META_INTERSECTCLIPRECT: IntersectClipRect(m_hdc, P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case META_EXCLUDECLIPRECT: ExcludeClipRect(m_hdc, P(r, 3), P(r, 2), P(r, 1), P(r, 0)); break;
    case META_OFFSETCLIPRGN: OffsetClipRgn(m_hdc, P(r, 1), P(r, 0)); break;
    case META_SETPIXEL: SetPixelV(m_hdc, P(r, 3), P(r, 2), color(0)); break;
    case META_PATBLT: PatBlt(m_hdc, P(r, 5), P(r, 4), P(r, 3), P(r, 2), color(0)); break;
    case META_SAVEDC: SaveDC(m_hdc); break;
    case META_RESTOREDC: RestoreDC(m_hdc, P(r, 0)); break;
    case META_SELECTOBJECT: {
      size_t i = static_cast<WORD>(P(r, 0));
      if (i < m_objects.size() && m_objects[i]) SelectObject(m_hdc, m_objects[i]);
      break;
    }
    case META_DELETEOBJECT: {
      size_t i = static_cast<WORD>(P(r, 0));
      if (i < m_objects.size()) {
        if (m_objects[i]) DeleteObject(m_objects[i]);
        m_objects[i] = nullptr;
        m_used[i] = false;
      }
      break;
    }
    case META_CREATEPENINDIRECT: Create(CreatePen(P(r, 0), P(r, 1), color(3))); break;
    case META_CREATEBRUSHINDIRECT: {
      LOGBRUSH lb{static_cast<UINT>(P(r, 0)), color(1), static_cast<ULONG_PTR>(P(r, 3))};
      bool supported = lb.lbStyle == BS_SOLID || lb.lbStyle == BS_HATCHED;
      Create(lb.lbStyle == BS_NULL ? nullptr : supported ? CreateBrushIndirect(&lb) : nullptr);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      LOGFONTW lf{};
      lf.lfHeight = P(r, 0), lf.lfWidth = P(r, 1), lf.lfEscapement = P(r, 2), lf.lfOrientation = P(r, 3);
      lf.lfWeight = P(r, 4);
      if (r.Has(16, 8)) std::memcpy(&lf.lfItalic, r.At(16), 8);
      if (r.Has(24, 1)) {
        size_t n = 0;
        while (n < LF_FACESIZE && r.Has(24 + n, 1) && *r.At(24 + n)) ++n;
        std::u16string face = folio::core::ToWide(std::string_view(reinterpret_cast<const char*>(r.At(24)), n),
                                                  CodePageOfCharset(lf.lfCharSet));
        std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
      }
      Create(CreateFontIndirectW(&lf));
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      if (r.Size() < 10 + sizeof(BITMAPINFOHEADER)) {
        Create(nullptr);
        break;
      }
      std::vector<DWORD> packed((r.Size() - 10 + 3) / 4 + 1, 0);
      std::memcpy(packed.data(), r.At(10), r.Size() - 10);
      DibFormat format;
      auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
      bool ok = ParseBitmapInfo(info, DIB_RGB_COLORS, format, r.Size() - 10) &&
                format.InfoSize() + format.ImageSize() <= r.Size() - 10;
      Create(ok ? CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS) : nullptr);
      break;
    }
    case META_TEXTOUT: Text(r, false); break;
    case META_EXTTEXTOUT: Text(r, true); break;
    case META_POLYGON: case META_POLYLINE: case META_POLYPOLYGON: Polys(f, r); break;
    case META_STRETCHDIB: case META_DIBSTRETCHBLT: Dib(f, r); break;
    default:
      if (CreatesObject(f)) Create(nullptr);
      break;
  }
}

void WmfPlayer::Text(const RecordReader& r, bool extended) {
  auto dc = GetDc(m_hdc);
  if (!dc) return;
  int x, y, count;
  UINT options = 0;
  RECT rect{};
  size_t at;
  if (!extended) {
    count = P(r, 0);
    at = 8;
    size_t after = at + ((static_cast<size_t>(std::max(count, 0)) + 1) & ~size_t{1});
    y = r.I16(after), x = r.I16(after + 2);
  } else {
    y = P(r, 0), x = P(r, 1), count = P(r, 2), options = static_cast<WORD>(P(r, 3));
    at = 14;
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
      rect = {r.I16(at), r.I16(at + 2), r.I16(at + 4), r.I16(at + 6)};
      at += 8;
    }
  }
  if (count < 0 || !r.Has(at, static_cast<size_t>(count))) return;
  std::string narrow(reinterpret_cast<const char*>(r.At(at)), static_cast<size_t>(count));
  std::vector<INT> dx;
  size_t dxAt = at + ((static_cast<size_t>(count) + 1) & ~size_t{1});
  if (extended && r.Has(dxAt, static_cast<size_t>(count) * 2))
    for (int i = 0; i < count; ++i) dx.push_back(r.I16(dxAt + 2 * i));
  ExtTextOutA(m_hdc, x, y, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rect : nullptr, narrow.data(),
              static_cast<UINT>(count), dx.empty() ? nullptr : dx.data());
}

void WmfPlayer::Polys(WORD f, const RecordReader& r) {
  size_t at = 6;
  std::vector<INT> counts;
  int total;
  if (f == META_POLYPOLYGON) {
    int polygons = static_cast<WORD>(r.I16(at));
    at += 2;
    if (!r.Has(at, static_cast<size_t>(polygons) * 2)) return;
    total = 0;
    for (int i = 0; i < polygons; ++i) counts.push_back(static_cast<WORD>(r.I16(at + 2 * i))), total += counts.back();
    at += static_cast<size_t>(polygons) * 2;
  } else {
    total = static_cast<WORD>(r.I16(at));
    at += 2;
    counts.push_back(total);
  }
  if (!r.Has(at, static_cast<size_t>(total) * 4) || total < 2) return;
  std::vector<POINT> points(total);
  for (int i = 0; i < total; ++i) points[i] = {r.I16(at + 4 * i), r.I16(at + 4 * i + 2)};
  if (f == META_POLYLINE) Polyline(m_hdc, points.data(), total);
  else PolyPolygon(m_hdc, points.data(), counts.data(), static_cast<int>(counts.size()));
}

void WmfPlayer::Dib(WORD f, const RecordReader& r) {
  DWORD rop = static_cast<WORD>(P(r, 0)) | (static_cast<DWORD>(static_cast<WORD>(P(r, 1))) << 16);
  int k = 2;
  UINT usage = DIB_RGB_COLORS;
  if (f == META_STRETCHDIB) usage = static_cast<WORD>(P(r, k++));
  int srcH = P(r, k), srcW = P(r, k + 1), ySrc = P(r, k + 2), xSrc = P(r, k + 3);
  int h = P(r, k + 4), w = P(r, k + 5), y = P(r, k + 6), x = P(r, k + 7);
  size_t dibAt = 6 + 2 * static_cast<size_t>(k + 8);
  if (!r.Has(dibAt, sizeof(BITMAPINFOHEADER))) return;
  size_t rest = r.Size() - dibAt;
  std::vector<DWORD> packed((rest + 3) / 4 + 1, 0);
  std::memcpy(packed.data(), r.At(dibAt), rest);
  DibFormat format;
  if (!ParseBitmapInfo(reinterpret_cast<const BITMAPINFO*>(packed.data()), usage, format, rest)) return;
  size_t infoSize = format.InfoSize();
  if (infoSize > rest) return;
  DibSourceDc source(m_hdc, r.At(dibAt), infoSize, r.At(dibAt + infoSize), rest - infoSize, usage);
  if (!source.Dc()) return;
  // The source rectangle counts from the DIB's lower-left corner.
  StretchBlt(m_hdc, x, y, w, h, source.Dc(), xSrc, source.Height() - ySrc - srcH, srcW, srcH, rop);
}

}  // namespace

bool PlayWmf(HDC handle, const std::vector<BYTE>& bytes) {
  if (!GetDc(handle) || !ValidWmf(bytes.data(), bytes.size())) return false;
  int saved = SaveDC(handle);
  {
    WmfPlayer player(handle);
    size_t at = 18;
    while (at + 6 <= bytes.size()) {
      RecordReader head(bytes.data() + at, 6);
      DWORD words = head.U32(0);
      WORD function = head.U16(4);
      if (function == META_EOF) break;
      player.Record(function, RecordReader(bytes.data() + at, size_t{words} * 2));
      at += size_t{words} * 2;
    }
    RestoreDC(handle, saved);
  }
  return true;
}

}  // namespace folio::gdi
