// Playing metafile bytes onto a device context, record by record, through
// the ordinary drawing calls.
#pragma once

#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

// Whether bytes form an enhanced metafile whose records can be walked:
// header, record sizes, end record. Fills the header when they do.
bool ValidEmf(const BYTE* data, size_t size, ENHMETAHEADER* header);
bool PlayEmf(HDC dc, const std::vector<BYTE>& bytes, const RECT* rect);

bool ValidWmf(const BYTE* data, size_t size);
bool PlayWmf(HDC dc, const std::vector<BYTE>& bytes);

// A memory DC holding a DIB made from a record's bitmap info and bits, as
// the source of a blit. Null when the bits do not match the header.
class DibSourceDc {
 public:
  DibSourceDc(HDC reference, const BYTE* info, size_t infoSize, const BYTE* bits, size_t bitsSize, UINT usage);
  ~DibSourceDc();
  DibSourceDc(const DibSourceDc&) = delete;
  DibSourceDc& operator=(const DibSourceDc&) = delete;
  HDC Dc() const { return m_dc; }
  int Height() const { return m_height; }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  int m_height = 0;
};

}  // namespace folio::gdi
