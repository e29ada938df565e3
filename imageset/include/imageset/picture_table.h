// The picture table of an image set: one table buffer (common/binary_buffer.h)
// whose rows hold a picture each, under a key (a text column), with its size
// (an integer column) and its bytes (a binary column). The table keeps the
// bytes it was loaded from: the buffer reads its records where they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/binary_buffer.h"

namespace folio::imageset {

class CPictureTable {
 public:
  void Clear();
  // A wrapped table image; false when the buffer's reader refuses it (the
  // table is then empty).
  bool Load(std::string wrapped);
  int RowCount() const { return m_buffer.RowCount(); }
  // The table as its buffer reads it.
  common::CBinaryDataBuffer& Buffer() { return m_buffer; }

  // The bytes of the picture stored under the name: the first row whose key
  // (its last text column before a match and a positive size were both
  // seen) equals the name, ASCII letters without regard to case, and whose
  // size is above 0; from its first binary column, at most `size` bytes and
  // never more than the column holds. Nothing when no row is taken.
  std::optional<std::string> FindPicture(std::string_view name);

 private:
  std::string m_bytes;
  common::CBinaryDataBuffer m_buffer;
};

}  // namespace folio::imageset
