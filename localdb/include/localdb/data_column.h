// XDataColumn: a typed value with a name — a column of an in-memory table
// (holding the current row's value) or a variable. INT values live in the
// integer slot, DECIMAL values in the double slot, every other type in the
// text, which also keeps the last text form of an INT or DECIMAL.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::localdb {

class XDataColumn {
 public:
  XDataColumn() = default;
  XDataColumn(std::u16string_view name, int type, int size, int decimals) { Init(name, type, size, decimals); }
  virtual ~XDataColumn() = default;

  // Sets the four fields and clears the value.
  void Init(std::u16string_view name, int type, int size, int decimals);
  // Integer 0, double 0, empty text.
  void Clear();

  // INT as its decimal digits, DECIMAL as "%lf" (six decimals), any other
  // type as its text; the text form is kept as the text value.
  const std::u16string& GetText();
  // Stores the text; for STRING and CHAR a text longer than the size keeps
  // its first size - 1 characters. INT and DECIMAL values stay as they are.
  void SetText(std::u16string_view text);
  // INT from the text's leading integer, DECIMAL from its leading number;
  // nothing for other types.
  void SetFromText(std::string_view narrow);
  // A BLOB's bytes as the database gave them; its text is what they read
  // as in the system ANSI code page.
  void SetBytes(std::string bytes, UINT codePage);
  // The bytes a BLOB was given, when it was given bytes rather than a text.
  const std::string* Bytes() const { return m_hasBytes ? &m_bytes : nullptr; }
  void SetSize(int size) { m_size = size; }
  void SetInteger(LONG value) { m_integer = value; }
  void SetDouble(double value) { m_double = value; }

  const std::u16string& Name() const { return m_name; }
  int Type() const { return m_type; }
  int Size() const { return m_size; }
  int Decimals() const { return m_decimals; }
  int Flags() const { return m_flags; }
  LONG Integer() const { return m_integer; }
  double Double() const { return m_double; }
  const std::u16string& Text() const { return m_text; }

 private:
  std::u16string m_name;
  int m_size = 0;
  int m_decimals = 0;
  int m_flags = 0;
  int m_type = 0;
  LONG m_integer = 0;
  double m_double = 0;
  std::u16string m_text;
  std::string m_bytes;
  bool m_hasBytes = false;
};

// "%lf" of a double: six decimals, a point, every digit of the integer part.
std::string FormatLf(double value);

}  // namespace folio::localdb
