// Record numbers of enhanced (EMR_*) and Windows (META_*) metafiles, and the
// byte helpers their writers and players share.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "handles.h"

namespace folio::gdi {

enum : DWORD {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44,
  EMR_LINETO = 54, EMR_GDICOMMENT = 70, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
  EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
  EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_ALPHABLEND = 114, EMR_TRANSPARENTBLT = 116,
};

enum : WORD {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKCOLOR = 0x0201, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107, META_SETTEXTCHAREXTRA = 0x0108, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_LINETO = 0x0213, META_MOVETO = 0x0214, META_OFFSETCLIPRGN = 0x0220,
  META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D,
  META_TEXTOUT = 0x0521, META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_POLYPOLYGON = 0x0538,
  META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
  META_EXTTEXTOUT = 0x0A32, META_DELETEOBJECT = 0x01F0, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43,
};

// The stock-object flag of EMF object indexes.
inline constexpr DWORD kEmfStockFlag = 0x80000000;

// The objects behind metafile handles: the bytes of a closed metafile.
class EnhMetaFileObject final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::EnhMetaFile; }
  std::vector<BYTE> bytes;
};
class MetaFileObject final : public GdiObject {
 public:
  Kind ObjectKind() const override { return Kind::MetaFile; }
  std::vector<BYTE> bytes;
};

// Little-endian record building.
class RecordWriter {
 public:
  void U16(WORD v) { m_bytes.insert(m_bytes.end(), {BYTE(v), BYTE(v >> 8)}); }
  void U32(DWORD v) { m_bytes.insert(m_bytes.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
  void I32(LONG v) { U32(static_cast<DWORD>(v)); }
  void I16(int v) { U16(static_cast<WORD>(static_cast<SHORT>(v))); }
  void Rect(const RECT& r) { I32(r.left), I32(r.top), I32(r.right), I32(r.bottom); }
  void Bytes(const void* p, size_t n) {
    auto b = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
  }
  void Pad(size_t alignment) {
    while (m_bytes.size() % alignment) m_bytes.push_back(0);
  }
  size_t Size() const { return m_bytes.size(); }
  void PatchU32(size_t at, DWORD v) { std::memcpy(&m_bytes[at], &v, 4); }
  std::vector<BYTE>& Data() { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

// Bounds-checked little-endian reads within one record.
class RecordReader {
 public:
  RecordReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  bool Has(size_t at, size_t n) const { return at <= m_size && n <= m_size - at; }
  DWORD U32(size_t at) const {
    if (!Has(at, 4)) return 0;
    DWORD v;
    std::memcpy(&v, m_data + at, 4);
    return v;
  }
  LONG I32(size_t at) const { return static_cast<LONG>(U32(at)); }
  WORD U16(size_t at) const { return Has(at, 2) ? static_cast<WORD>(m_data[at] | (m_data[at + 1] << 8)) : 0; }
  SHORT I16(size_t at) const { return static_cast<SHORT>(U16(at)); }
  RECT Rect(size_t at) const { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  const BYTE* At(size_t at) const { return m_data + at; }
  size_t Size() const { return m_size; }

 private:
  const BYTE* m_data;
  size_t m_size;
};

}  // namespace folio::gdi
