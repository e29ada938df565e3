#include "xml_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/ascii_text.h"
#include "zip_writer.h"

namespace folio::office {

namespace {

constexpr size_t kPartBufferSize = 128 * 1024;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsHex(char16_t c) { return core::HexDigitValue(c) >= 0; }

// "_xHHHH_".
char* Escape(char* p, char16_t c) {
  *p++ = '_';
  *p++ = 'x';
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(c >> shift) & 0xF];
  *p++ = '_';
  return p;
}

char* Utf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

}  // namespace

char* XmlOut::Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

XmlOut::XmlOut(ZipWriter& zip) : m_zip(zip), m_buffer(kPartBufferSize) {}

void XmlOut::Drain(size_t room) {
  Flush();
  if (room > m_buffer.size()) m_buffer.resize(room);
}

void XmlOut::Flush() {
  if (m_used > 0) m_zip.Write(m_buffer.data(), m_used);
  m_used = 0;
}

void XmlOut::Raw(std::string_view text) {
  char* p = Room(text.size());
  Done(Put(p, text));
}

void XmlOut::Unsigned(std::uint64_t value) {
  char* p = Room(20);
  Done(std::to_chars(p, p + 20, value).ptr);
}

char* XmlOut::PutNumber(char* p, double value) {
  // Whole numbers, the most common, as integers: a tenth of the work, and
  // 1000000 rather than the shortest form's "1e+06".
  constexpr double kWhole = 1e15;
  if (value > -kWhole && value < kWhole) {
    const auto whole = static_cast<long long>(value);
    if (static_cast<double>(whole) == value) return std::to_chars(p, p + 32, whole).ptr;
  }
  return std::to_chars(p, p + 32, value).ptr;
}

void XmlOut::Number(double value) {
  char* p = Room(32);
  Done(PutNumber(p, std::isfinite(value) ? value : 0.0));
}

void XmlOut::Argb(Color color) {
  char* p = Room(8);
  *p++ = 'F';
  *p++ = 'F';
  for (int shift = 20; shift >= 0; shift -= 4) *p++ = kHex[(color >> shift) & 0xF];
  Done(p);
}

void XmlOut::Text(std::u16string_view text) { Escaped<false>(text); }
void XmlOut::Attribute(std::u16string_view text) { Escaped<true>(text); }

template <bool kAttribute>
void XmlOut::Escaped(std::u16string_view text) {
  // Room is asked for in pieces, so that a long text needs no buffer of
  // its size.
  constexpr size_t kPiece = 4096;
  char* p = Room(kPiece);
  char* end = p + kPiece;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    if (end - p < 8) {
      Done(p);
      p = Room(kPiece);
      end = p + kPiece;
    }
    const char16_t c = text[i];
    if (c >= 0x20 && c < 0x80) {
      switch (c) {
        case u'&': p = Put(p, "&amp;"); break;
        case u'<': p = Put(p, "&lt;"); break;
        case u'>': p = Put(p, "&gt;"); break;
        case u'"':
          if (kAttribute) p = Put(p, "&quot;");
          else *p++ = '"';
          break;
        case u'_':
          if (!kAttribute && i + 6 < n && text[i + 1] == u'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
              IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == u'_')
            p = Escape(p, u'_');
          else
            *p++ = '_';
          break;
        default: *p++ = static_cast<char>(c);
      }
    } else if (c < 0x20) {
      if (kAttribute) {
        if (c == u'\t') p = Put(p, "&#9;");
        if (c == u'\n') p = Put(p, "&#10;");
        if (c == u'\r') p = Put(p, "&#13;");
      } else if (c == u'\t' || c == u'\n') {
        *p++ = static_cast<char>(c);
      } else {
        p = Escape(p, c);
      }
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      p = Utf8(p, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      p = Utf8(p, 0xFFFD);  // half of a pair
    } else if (c >= 0xFFFE) {
      if (!kAttribute) p = Escape(p, c);
    } else {
      p = Utf8(p, c);
    }
  }
  Done(p);
}

}  // namespace folio::office
