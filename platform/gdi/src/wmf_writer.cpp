#include "wmf_writer.h"

#include <algorithm>

#include "core/codepage.h"

namespace folio::gdi {

void WmfWriter::Record(WORD function, std::initializer_list<long> params) {
  DWORD words = 3 + static_cast<DWORD>(params.size());
  m_records.U32(words);
  m_records.U16(function);
  for (long p : params) m_records.I16(static_cast<int>(p));
  m_maxRecord = std::max(m_maxRecord, words);
}

void WmfWriter::Raw(WORD function, const std::vector<BYTE>& params) {
  std::vector<BYTE> even = params;
  if (even.size() % 2) even.push_back(0);
  DWORD words = 3 + static_cast<DWORD>(even.size() / 2);
  m_records.U32(words);
  m_records.U16(function);
  m_records.Bytes(even.data(), even.size());
  m_maxRecord = std::max(m_maxRecord, words);
}

namespace {
void Put16(std::vector<BYTE>& out, long v) {
  WORD w = static_cast<WORD>(static_cast<SHORT>(v));
  out.insert(out.end(), {BYTE(w), BYTE(w >> 8)});
}
void Put32(std::vector<BYTE>& out, DWORD v) { out.insert(out.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
}  // namespace

int WmfWriter::IndexOf(const GdiObject& object) {
  auto it = m_objects.find(object.Handle());
  if (it != m_objects.end()) return it->second;
  std::vector<BYTE> p;
  WORD function;
  switch (object.ObjectKind()) {
    case Kind::Pen: {
      const auto& pen = static_cast<const Pen&>(object);
      function = META_CREATEPENINDIRECT;
      Put16(p, pen.style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK));
      Put16(p, pen.width);
      Put16(p, 0);
      Put32(p, pen.color);
      break;
    }
    case Kind::Brush: {
      const auto& b = static_cast<const Brush&>(object);
      if (b.style == BS_SOLID || b.style == BS_NULL || b.style == BS_HATCHED) {
        function = META_CREATEBRUSHINDIRECT;
        Put16(p, static_cast<long>(b.style));
        Put32(p, b.color);
        Put16(p, b.style == BS_HATCHED ? b.hatch : 0);
      } else {
        // Patterns travel as a 24-bit DIB of their pixels.
        function = META_DIBCREATEPATTERNBRUSH;
        Put16(p, BS_DIBPATTERNPT);
        Put16(p, DIB_RGB_COLORS);
        DibFormat f;
        f.width = b.patternWidth;
        f.height = b.patternHeight;
        f.bpp = 24;
        std::vector<BYTE> dib(f.InfoSize() + f.ImageSize());
        f.WriteInfo(reinterpret_cast<BITMAPINFO*>(dib.data()));
        for (int y = 0; y < f.height; ++y)
          f.WriteRow(dib.data() + f.InfoSize(), y, &b.pattern[static_cast<size_t>(y) * f.width], 0, f.width);
        p.insert(p.end(), dib.begin(), dib.end());
      }
      break;
    }
    case Kind::Font: {
      const auto& f = static_cast<const Font&>(object);
      function = META_CREATEFONTINDIRECT;
      const LOGFONTW& lf = f.lf;
      for (long v : {long(lf.lfHeight), long(lf.lfWidth), long(lf.lfEscapement), long(lf.lfOrientation), long(lf.lfWeight)})
        Put16(p, v);
      p.insert(p.end(), {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                         lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily});
      std::string face = folio::core::ToNarrow(std::u16string_view(lf.lfFaceName), CodePageOfCharset(lf.lfCharSet));
      face.resize(folio::core::CutToBytes(face, LF_FACESIZE - 1, CodePageOfCharset(lf.lfCharSet)));
      face.resize(LF_FACESIZE, '\0');
      p.insert(p.end(), face.begin(), face.end());
      break;
    }
    default: return -1;
  }
  int index = 0;
  while (index < static_cast<int>(m_used.size()) && m_used[index]) ++index;
  if (index == static_cast<int>(m_used.size())) m_used.push_back(false);
  m_used[index] = true;
  Raw(function, p);
  m_objects[object.Handle()] = index;
  return index;
}

void WmfWriter::SelectObject(const GdiObject& object) {
  int index = IndexOf(object);
  if (index >= 0) Record(META_SELECTOBJECT, {index});
}

void WmfWriter::DeleteObject(const GdiObject& object) {
  auto it = m_objects.find(object.Handle());
  if (it == m_objects.end()) return;
  Record(META_DELETEOBJECT, {it->second});
  m_used[it->second] = false;
  m_objects.erase(it);
}

void WmfWriter::Polyline(const POINT* points, int count) {
  std::vector<BYTE> p;
  Put16(p, count);
  for (int i = 0; i < count; ++i) Put16(p, points[i].x), Put16(p, points[i].y);
  Raw(META_POLYLINE, p);
}

void WmfWriter::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  std::vector<BYTE> p;
  int total = 0;
  if (polygons == 1) {
    total = counts[0];
    Put16(p, total);
  } else {
    Put16(p, polygons);
    for (int i = 0; i < polygons; ++i) Put16(p, counts[i]), total += counts[i];
  }
  for (int i = 0; i < total; ++i) Put16(p, points[i].x), Put16(p, points[i].y);
  Raw(polygons == 1 ? META_POLYGON : META_POLYPOLYGON, p);
}

void WmfWriter::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx,
                           UINT codePage) {
  // The text in the font's code page; each character's advance on its first byte.
  std::string narrow;
  std::vector<long> advances;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
    std::string bytes = folio::core::ToNarrow(text.substr(i, n), codePage);
    narrow += bytes;
    for (size_t k = 0; k < bytes.size(); ++k) advances.push_back(k == 0 && dx ? dx[i] : 0);
    i += n - 1;
  }
  std::vector<BYTE> p;
  Put16(p, y);
  Put16(p, x);
  Put16(p, static_cast<long>(narrow.size()));
  Put16(p, static_cast<long>(options));
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED)))
    for (long v : {long(rect->left), long(rect->top), long(rect->right), long(rect->bottom)}) Put16(p, v);
  p.insert(p.end(), narrow.begin(), narrow.end());
  if (narrow.size() % 2) p.push_back(0);
  if (dx)
    for (long a : advances) Put16(p, a);
  Raw(META_EXTTEXTOUT, p);
}

void WmfWriter::StretchBlt(const RECT& dest, DWORD rop, const MetaBits* source, const RECT& src, COLORREF) {
  long w = dest.right - dest.left, h = dest.bottom - dest.top;
  if (!source) {
    Record(META_PATBLT, {long(LOWORD(rop)), long(HIWORD(rop)), h, w, dest.top, dest.left});
    return;
  }
  std::vector<BYTE> p;
  Put32(p, rop);
  Put16(p, DIB_RGB_COLORS);
  // The source rectangle counts from the DIB's lower-left corner.
  Put16(p, src.bottom - src.top);
  Put16(p, src.right - src.left);
  Put16(p, source->format.height - src.bottom);
  Put16(p, src.left);
  Put16(p, h);
  Put16(p, w);
  Put16(p, dest.top);
  Put16(p, dest.left);
  std::vector<BYTE> info(source->format.InfoSize());
  source->format.WriteInfo(reinterpret_cast<BITMAPINFO*>(info.data()));
  p.insert(p.end(), info.begin(), info.end());
  p.insert(p.end(), source->bits.begin(), source->bits.end());
  Raw(META_STRETCHDIB, p);
}

std::vector<BYTE> WmfWriter::Finish() {
  Record(META_EOF, {});
  RecordWriter out;
  DWORD words = static_cast<DWORD>(9 + m_records.Size() / 2);
  out.U16(1);       // memory metafile
  out.U16(9);       // header size in words
  out.U16(0x0300);  // version
  out.U32(words);
  out.U16(static_cast<WORD>(m_used.size()));
  out.U32(m_maxRecord);
  out.U16(0);
  out.Bytes(m_records.Data().data(), m_records.Size());
  return std::move(out.Data());
}

}  // namespace folio::gdi
