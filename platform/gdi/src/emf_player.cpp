#include <algorithm>
#include <cmath>
#include <cstring>

#include "bitmap.h"
#include "dc.h"
#include "gdi/draw.h"
#include "gdi/text.h"
#include "metafile_player.h"
#include "metafile_records.h"

namespace folio::gdi {

DibSourceDc::DibSourceDc(HDC reference, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize,
                         UINT usage) {
  std::vector<DWORD> aligned((infoSize + 3) / 4 + 1, 0);
  std::memcpy(aligned.data(), info, infoSize);
  auto* bmi = reinterpret_cast<const BITMAPINFO*>(aligned.data());
  DibFormat format;
  if (!ParseBitmapInfo(bmi, usage, format, infoSize) || format.ImageSize() > bitsSize) return;
  void* target = nullptr;
  m_bitmap = CreateDIBSection(reference, bmi, usage, &target, nullptr, 0);
  if (!m_bitmap) return;
  std::memcpy(target, bits, format.ImageSize());
  m_height = format.height;
  m_dc = CreateCompatibleDC(reference);
  m_old = SelectObject(m_dc, m_bitmap);
}

DibSourceDc::~DibSourceDc() {
  if (m_dc) {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  if (m_bitmap) DeleteObject(m_bitmap);
}

bool ValidEmf(const BYTE* data, size_t size, ENHMETAHEADER* header) {
  if (!data || size < 88) return false;
  RecordReader r(data, size);
  DWORD headerSize = r.U32(4);
  if (r.U32(0) != EMR_HEADER || r.U32(40) != ENHMETA_SIGNATURE || headerSize < 88 || headerSize > size ||
      headerSize % 4)
    return false;
  size_t at = 0;
  bool ended = false;
  while (at < size) {
    DWORD type = r.U32(at), length = r.U32(at + 4);
    if (length < 8 || length % 4 || length > size - at) return false;
    at += length;
    if (type == EMR_EOF) {
      ended = true;
      break;
    }
  }
  if (!ended) return false;
  if (header) {
    std::memset(header, 0, sizeof *header);
    std::memcpy(header, data, std::min<size_t>(headerSize, sizeof *header));
    header->nBytes = static_cast<DWORD>(at);
  }
  return true;
}

namespace {

class EmfPlayer {
 public:
  EmfPlayer(HDC dc, std::shared_ptr<DeviceContext> state, const ENHMETAHEADER& h)
      : m_hdc(dc), m_dc(std::move(state)), m_objects(std::max<WORD>(h.nHandles, 1), nullptr) {}
  ~EmfPlayer() {
    for (HGDIOBJ o : m_objects)
      if (o) DeleteObject(o);
  }

  void Record(DWORD type, const RecordReader& r);

 private:
  void Store(DWORD index, HGDIOBJ object) {
    if (index == 0 || index >= m_objects.size()) {
      if (object) DeleteObject(object);
      return;
    }
    if (m_objects[index]) DeleteObject(m_objects[index]);
    m_objects[index] = object;
  }
  void Blit(DWORD type, const RecordReader& r);
  void Text(const RecordReader& r);
  void Polys(DWORD type, const RecordReader& r);
  void ClipRegion(const RecordReader& r);

  HDC m_hdc;
  std::shared_ptr<DeviceContext> m_dc;
  std::vector<HGDIOBJ> m_objects;
};

void EmfPlayer::Record(DWORD type, const RecordReader& r) {
  auto v = [&](size_t at) { return r.U32(at); };
  auto i = [&](size_t at) { return r.I32(at); };
  switch (type) {
    case EMR_SETMAPMODE: SetMapMode(m_hdc, i(8)); break;
    case EMR_SETWINDOWEXTEX: SetWindowExtEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_SETWINDOWORGEX: SetWindowOrgEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_SETVIEWPORTEXTEX: SetViewportExtEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_SETVIEWPORTORGEX: SetViewportOrgEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_SETBRUSHORGEX: SetBrushOrgEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_SETBKMODE: SetBkMode(m_hdc, i(8)); break;
    case EMR_SETBKCOLOR: SetBkColor(m_hdc, v(8)); break;
    case EMR_SETTEXTCOLOR: SetTextColor(m_hdc, v(8)); break;
    case EMR_SETTEXTALIGN: SetTextAlign(m_hdc, v(8)); break;
    case EMR_SETROP2: SetROP2(m_hdc, i(8)); break;
    case EMR_SETPOLYFILLMODE: SetPolyFillMode(m_hdc, i(8)); break;
    case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(m_hdc, i(8)); break;
    case EMR_SAVEDC: SaveDC(m_hdc); break;
    case EMR_RESTOREDC: RestoreDC(m_hdc, i(8)); break;
    case EMR_CREATEPEN: Store(v(8), CreatePen(i(12), i(16), v(24))); break;
    case EMR_CREATEBRUSHINDIRECT: {
      LOGBRUSH lb{v(12), v(16), v(20)};
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) break;
      HBRUSH b = lb.lbStyle == BS_NULL ? nullptr : CreateBrushIndirect(&lb);
      if (b) Store(v(8), b);
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (!r.Has(12, sizeof(LOGFONTW))) break;
      LOGFONTW lf;
      std::memcpy(&lf, r.At(12), sizeof lf);
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      Store(v(8), CreateFontIndirectW(&lf));
      break;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      DWORD offBmi = v(16), cbBmi = v(20), offBits = v(24), cbBits = v(28);
      if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || cbBmi < sizeof(BITMAPINFOHEADER)) break;
      std::vector<DWORD> packed((cbBmi + cbBits + 3) / 4 + 1, 0);
      std::memcpy(packed.data(), r.At(offBmi), cbBmi);
      DibFormat format;
      if (!ParseBitmapInfo(reinterpret_cast<const BITMAPINFO*>(packed.data()), DIB_RGB_COLORS, format, cbBmi) ||
          format.ImageSize() > cbBits || format.InfoSize() != cbBmi)
        break;
      std::memcpy(reinterpret_cast<BYTE*>(packed.data()) + cbBmi, r.At(offBits), format.ImageSize());
      Store(v(8), CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS));
      break;
    }
    case EMR_SELECTOBJECT: {
      DWORD index = v(8);
      if (index & kEmfStockFlag) {
        if (HGDIOBJ stock = GetStockObject(static_cast<int>(index & ~kEmfStockFlag))) SelectObject(m_hdc, stock);
      } else if (index < m_objects.size() && m_objects[index]) {
        SelectObject(m_hdc, m_objects[index]);
      }
      break;
    }
    case EMR_DELETEOBJECT: {
      DWORD index = v(8);
      if (index && index < m_objects.size() && m_objects[index]) {
        DeleteObject(m_objects[index]);
        m_objects[index] = nullptr;
      }
      break;
    }
    case EMR_MOVETOEX: MoveToEx(m_hdc, i(8), i(12), nullptr); break;
    case EMR_LINETO: LineTo(m_hdc, i(8), i(12)); break;
    case EMR_RECTANGLE: Rectangle(m_hdc, i(8), i(12), i(16), i(20)); break;
    case EMR_ELLIPSE: Ellipse(m_hdc, i(8), i(12), i(16), i(20)); break;
    case EMR_ROUNDRECT: RoundRect(m_hdc, i(8), i(12), i(16), i(20), i(24), i(28)); break;
    case EMR_SETPIXELV: SetPixelV(m_hdc, i(8), i(12), v(16)); break;
    case EMR_POLYLINE: case EMR_POLYGON: case EMR_POLYPOLYGON: Polys(type, r); break;
    case EMR_EXTTEXTOUTW: Text(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: case EMR_STRETCHDIBITS:
      Blit(type, r);
      break;
    case EMR_INTERSECTCLIPRECT: IntersectClipRect(m_hdc, i(8), i(12), i(16), i(20)); break;
    case EMR_EXCLUDECLIPRECT: ExcludeClipRect(m_hdc, i(8), i(12), i(16), i(20)); break;
    case EMR_OFFSETCLIPRGN: OffsetClipRgn(m_hdc, i(8), i(12)); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(r); break;
    default: break;  // records this layer does not draw are skipped
  }
}

void EmfPlayer::Polys(DWORD type, const RecordReader& r) {
  size_t at = 24;
  DWORD polygons = 1;
  if (type == EMR_POLYPOLYGON) polygons = r.U32(at), at += 4;
  DWORD total = r.U32(at);
  at += 4;
  if (!polygons || polygons > r.Size() / 4 || total > r.Size() / 8) return;
  std::vector<INT> counts(polygons);
  if (type == EMR_POLYPOLYGON) {
    if (!r.Has(at, size_t{polygons} * 4)) return;
    DWORD sum = 0;
    for (DWORD k = 0; k < polygons; ++k) counts[k] = static_cast<INT>(r.U32(at + 4 * k)), sum += r.U32(at + 4 * k);
    if (sum != total) return;
    at += size_t{polygons} * 4;
  } else {
    counts[0] = static_cast<INT>(total);
  }
  if (!r.Has(at, size_t{total} * 8)) return;
  std::vector<POINT> points(total);
  for (DWORD k = 0; k < total; ++k) points[k] = {r.I32(at + 8 * k), r.I32(at + 8 * k + 4)};
  if (type == EMR_POLYLINE) Polyline(m_hdc, points.data(), static_cast<int>(total));
  else PolyPolygon(m_hdc, points.data(), counts.data(), static_cast<int>(polygons));
}

void EmfPlayer::Text(const RecordReader& r) {
  LONG x = r.I32(36), y = r.I32(40);
  DWORD count = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  RECT rect = r.Rect(56);
  if (count > r.Size() / 2 || !r.Has(offString, size_t{count} * 2)) return;
  std::u16string text(count, u'\0');
  for (DWORD k = 0; k < count; ++k) text[k] = static_cast<char16_t>(r.U16(offString + 2 * k));
  std::vector<INT> dx;
  if (offDx && r.Has(offDx, size_t{count} * 4))
    for (DWORD k = 0; k < count; ++k) dx.push_back(r.I32(offDx + 4 * k));
  bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && rect.right >= rect.left;
  ExtTextOutW(m_hdc, x, y, options, hasRect ? &rect : nullptr, text.c_str(), count, dx.empty() ? nullptr : dx.data());
}

void EmfPlayer::Blit(DWORD type, const RecordReader& r) {
  if (type == EMR_STRETCHDIBITS) {
    LONG xDest = r.I32(24), yDest = r.I32(28), xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    DWORD offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60), usage = r.U32(64);
    DWORD rop = r.U32(68);
    LONG cxDest = r.I32(72), cyDest = r.I32(76);
    if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || !cbBmi) return;
    DibSourceDc source(m_hdc, r.At(offBmi), cbBmi, r.At(offBits), cbBits, usage);
    if (!source.Dc()) return;
    // The source origin counts from the DIB's lower-left corner.
    StretchBlt(m_hdc, xDest, yDest, cxDest, cyDest, source.Dc(), xSrc, source.Height() - ySrc - cySrc, cxSrc, cySrc,
               rop);
    return;
  }
  LONG x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
  DWORD extra = r.U32(40);
  LONG xSrc = r.I32(44), ySrc = r.I32(48);
  COLORREF bk = r.U32(76);
  DWORD usage = r.U32(80), offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
  bool stretch = type != EMR_BITBLT;
  LONG cxSrc = stretch ? r.I32(100) : cx, cySrc = stretch ? r.I32(104) : cy;
  if (cbBmi == 0) {
    if (type == EMR_BITBLT) PatBlt(m_hdc, x, y, cx, cy, extra);
    return;
  }
  if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return;
  DibSourceDc source(m_hdc, r.At(offBmi), cbBmi, r.At(offBits), cbBits, usage);
  if (!source.Dc()) return;
  SetBkColor(source.Dc(), bk);
  switch (type) {
    case EMR_ALPHABLEND:
      AlphaBlend(m_hdc, x, y, cx, cy, source.Dc(), xSrc, ySrc, cxSrc, cySrc,
                 BLENDFUNCTION{BYTE(extra), BYTE(extra >> 8), BYTE(extra >> 16), BYTE(extra >> 24)});
      break;
    case EMR_TRANSPARENTBLT: TransparentBlt(m_hdc, x, y, cx, cy, source.Dc(), xSrc, ySrc, cxSrc, cySrc, extra); break;
    default: StretchBlt(m_hdc, x, y, cx, cy, source.Dc(), xSrc, ySrc, cxSrc, cySrc, extra); break;
  }
}

void EmfPlayer::ClipRegion(const RecordReader& r) {
  DWORD cb = r.U32(8);
  int mode = r.I32(12);
  if (cb == 0) {
    ExtSelectClipRgn(m_hdc, nullptr, mode);
    return;
  }
  if (!r.Has(16, cb) || cb < sizeof(RGNDATAHEADER)) return;
  DWORD count = r.U32(16 + 8);
  if (count > (cb - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return;
  // The rectangles are in the recording device's pixels: map them as the
  // playback maps that device.
  const Affine& outer = m_dc->playback.back().outer;
  auto region = std::make_shared<Region>();
  for (DWORD k = 0; k < count; ++k) {
    RECT rc = r.Rect(16 + sizeof(RGNDATAHEADER) + k * sizeof(RECT));
    RECT mapped{static_cast<LONG>(std::lround(rc.left * outer.sx + outer.ox)),
                static_cast<LONG>(std::lround(rc.top * outer.sy + outer.oy)),
                static_cast<LONG>(std::lround(rc.right * outer.sx + outer.ox)),
                static_cast<LONG>(std::lround(rc.bottom * outer.sy + outer.oy))};
    region->data = region->data.Combine(RegionData(mapped), RGN_OR);
  }
  HRGN handle = Register<HRGN>(region);
  ExtSelectClipRgn(m_hdc, handle, mode);
  DeleteObject(handle);
}

}  // namespace

bool PlayEmf(HDC handle, const std::vector<BYTE>& bytes, const RECT* rect) {
  auto dc = GetDc(handle);
  ENHMETAHEADER h;
  if (!dc || !rect || !ValidEmf(bytes.data(), bytes.size(), &h)) return false;
  // The recording device's resolution, from its size in micrometres when
  // the header has it.
  double dpiX = h.szlMicrometers.cx > 0 ? h.szlDevice.cx * 25400.0 / h.szlMicrometers.cx
                                        : (h.szlMillimeters.cx > 0 ? h.szlDevice.cx * 25.4 / h.szlMillimeters.cx : 96);
  double dpiY = h.szlMicrometers.cy > 0 ? h.szlDevice.cy * 25400.0 / h.szlMicrometers.cy
                                        : (h.szlMillimeters.cy > 0 ? h.szlDevice.cy * 25.4 / h.szlMillimeters.cy : 96);
  double fl = h.rclFrame.left * dpiX / 2540.0, fr = h.rclFrame.right * dpiX / 2540.0;
  double ft = h.rclFrame.top * dpiY / 2540.0, fb = h.rclFrame.bottom * dpiY / 2540.0;
  POINT a = dc->ToDevice(rect->left, rect->top), b = dc->ToDevice(rect->right, rect->bottom);
  DeviceContext::Playback playback;
  playback.outer.sx = fr > fl ? (b.x - a.x) / (fr - fl) : 1;
  playback.outer.sy = fb > ft ? (b.y - a.y) / (fb - ft) : 1;
  playback.outer.ox = a.x - fl * playback.outer.sx;
  playback.outer.oy = a.y - ft * playback.outer.sy;
  playback.metaClip = dc->EffectiveClip();
  playback.dpiX = static_cast<int>(std::lround(dpiX));
  playback.dpiY = static_cast<int>(std::lround(dpiY));

  int saved = SaveDC(handle);
  // The metafile starts in its own MM_TEXT mapping, without a clip region.
  dc->state.mapMode = MM_TEXT;
  dc->state.windowOrg = dc->state.viewportOrg = {0, 0};
  dc->state.windowExt = dc->state.viewportExt = {1, 1};
  dc->state.clip.reset();
  dc->playback.push_back(playback);
  dc->InvalidateTransform();
  {
    EmfPlayer player(handle, dc, h);
    size_t at = 0;
    while (at < bytes.size()) {
      DWORD type = RecordReader(bytes.data() + at, 8).U32(0);
      DWORD length = RecordReader(bytes.data() + at, 8).U32(4);
      if (type == EMR_EOF) break;
      if (type != EMR_HEADER) player.Record(type, RecordReader(bytes.data() + at, length));
      at += length;
    }
    // The metafile's own saved states go with it.
    while (static_cast<int>(dc->saved.size()) > saved) dc->saved.pop_back();
    dc->playback.pop_back();
    RestoreDC(handle, saved);
  }
  return true;
}

}  // namespace folio::gdi
