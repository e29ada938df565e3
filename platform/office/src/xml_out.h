// XML text written into a part of a package as it is made: bytes gathered
// in a buffer and handed to the archive in large pieces, numbers written
// by std::to_chars, texts converted from UTF-16 and escaped in one pass.
//
// Element texts keep what XML cannot carry in the spreadsheet programs'
// own escape: "_xHHHH_" for a control character (a carriage return too,
// which a parser would fold into the line feed), and "_x005F_" for an
// underscore that would otherwise start such an escape.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "office/book.h"

namespace folio::office {

class ZipWriter;

class XmlOut {
 public:
  explicit XmlOut(ZipWriter& zip);
  XmlOut(const XmlOut&) = delete;
  XmlOut& operator=(const XmlOut&) = delete;

  // Room for `size` more bytes, at the place returned; Done takes the end
  // of what was put there.
  char* Room(size_t size) {
    if (m_buffer.size() - m_used < size) Drain(size);
    return m_buffer.data() + m_used;
  }
  void Done(char* end) { m_used = static_cast<size_t>(end - m_buffer.data()); }

  void Raw(std::string_view text);
  void Unsigned(std::uint64_t value);
  // The shortest form that reads back as the same number (0 for what is
  // no finite number).
  void Number(double value);
  // A colour as the files write it, opaque: "FFRRGGBB".
  void Argb(Color color);
  // Element text, and an attribute value (between double quotes; control
  // characters other than blanks and line ends are left out).
  void Text(std::u16string_view text);
  void Attribute(std::u16string_view text);
  // Hands what is gathered to the archive's current part.
  void Flush();

  // Writes a finite number at `p` (at most 32 bytes) as Number does;
  // answers the end.
  static char* PutNumber(char* p, double value);
  // Copies `text` to `p`; answers the end.
  static char* Put(char* p, std::string_view text);

  // At most the bytes a text of `units` UTF-16 units takes escaped.
  static std::uint64_t EscapedSizeBound(size_t units) { return 7 * static_cast<std::uint64_t>(units); }

 private:
  template <bool kAttribute>
  void Escaped(std::u16string_view text);
  void Drain(size_t room);

  ZipWriter& m_zip;
  std::vector<char> m_buffer;
  size_t m_used = 0;
};

}  // namespace folio::office
