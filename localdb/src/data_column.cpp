#include "localdb/data_column.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "common/number_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "localdb/type_codes.h"

namespace folio::localdb {

std::string FormatLf(double value) {
  // Whatever the process's locale: a point, six decimals. Large values
  // print every digit of their integer part, so the text grows as needed.
  std::string text(32, '\0');
  for (;;) {
    auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
    if (r.ec == std::errc()) {
      text.resize(static_cast<size_t>(r.ptr - text.data()));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

void XDataColumn::Init(std::u16string_view name, int type, int size, int decimals) {
  m_name = name;
  m_type = type;
  m_size = size;
  m_decimals = decimals;
  m_flags = 0;
  Clear();
}

void XDataColumn::Clear() {
  m_integer = 0;
  m_double = 0;
  m_text.clear();
  m_bytes.clear();
  m_hasBytes = false;
}

void XDataColumn::SetBytes(std::string bytes, UINT codePage) {
  m_text = core::ToWide(std::string_view(bytes).substr(0, bytes.find('\0')), codePage);
  m_bytes = std::move(bytes);
  m_hasBytes = true;
}

const std::u16string& XDataColumn::GetText() {
  if (m_type == kTypeInt) m_text = core::FormatInt(m_integer);
  else if (m_type == kTypeDecimal) m_text = core::Widen(FormatLf(m_double));
  return m_text;
}

void XDataColumn::SetText(std::u16string_view text) {
  if ((m_type == kTypeString || m_type == kTypeChar) && text.size() > static_cast<size_t>(std::max(m_size, 0))) {
    size_t keep = m_size > 0 ? static_cast<size_t>(m_size - 1) : 0;
    // Never half a surrogate pair.
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text = text.substr(0, keep);
  }
  m_text = text;
  m_bytes.clear();
  m_hasBytes = false;
}

void XDataColumn::SetFromText(std::string_view narrow) {
  if (m_type == kTypeInt) {
    // The leading integer, held to the 32-bit range.
    std::string digits(narrow.substr(0, narrow.find('\0')));
    errno = 0;
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (value > std::numeric_limits<LONG>::max()) value = std::numeric_limits<LONG>::max();
    if (value < std::numeric_limits<LONG>::min()) value = std::numeric_limits<LONG>::min();
    m_integer = static_cast<LONG>(value);
  } else if (m_type == kTypeDecimal) {
    m_double = common::ParseDoublePrefix(narrow.substr(0, narrow.find('\0')));
  }
}

}  // namespace folio::localdb
