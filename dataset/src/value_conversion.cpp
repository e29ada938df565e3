// The per-type conversions of one cell: reading a cell as text or number and
// storing a text or a number into it, converted to the column's type.
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"
#include "cell_values.h"

namespace folio::dataset {
namespace {

using cells::Truncate;

bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// At most `size` characters, never ending on the first half of a surrogate pair.
std::u16string_view CutToSize(std::u16string_view text, int size) {
  if (size < 0 || text.size() <= static_cast<size_t>(size)) return text;
  size_t n = static_cast<size_t>(size);
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

int Order(double a, double b) {
  if (SameDouble(a, b)) return 0;
  if (std::isnan(a)) return 1;  // NaN sorts after every number
  if (std::isnan(b)) return -1;
  return a < b ? -1 : 1;
}
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
const std::u16string_view kEmptyDate = u"00000101";

}  // namespace

bool CPaxelRecord::HasValue(int column) const {
  return column >= 0 && column < static_cast<int>(m_columns.size()) && m_columns[column].property != kPropConst &&
         m_columns[column].offset >= 0;
}

bool CPaxelRecord::IsPlainAscii(std::string_view text) {
  std::string_view ascii;
  return PlainAsciiPrefix(text, &ascii) && ascii.size() == text.size();
}

bool CPaxelRecord::PutAsciiText(TextHeap::Handle& cell, int field, int size, std::string_view text) {
  if (size >= 0 && text.size() > static_cast<std::size_t>(size)) text = text.substr(0, size);
  if (text.empty()) return false;
  cell = m_texts.PutRepeated(field, text);
  return true;
}

void CPaxelRecord::SetText(RowId row, int field, std::u16string_view text) {
  TextHeap::Handle& cell = TextCell(row, field);
  TextHeap::Handle old = cell;
  TextHeap::Handle fresh = m_texts.Put(text);
  // The original copy may still hold the old text.
  RowId original = OriginalOf(row);
  bool shared = original != kNoRow && Status(row) == kRowUpdated && TextCell(original, field) == old;
  if (!shared) m_texts.Release(old);
  TextCell(row, field) = fresh;
}

int CPaxelRecord::Convert(int column, const Given& given, CellInput& out, std::u16string& scratch) {
  if (column < 0 || column >= static_cast<int>(m_columns.size())) return kBadColumn;
  const ColumnRecord& c = m_columns[column];
  if (c.property == kPropConst) return kConstColumn;
  if (c.offset < 0) return kNoValue;
  const bool numberGiven = given.kind != Given::kText && given.kind != Given::kAscii;
  auto givenAsText = [&]() -> std::u16string_view {
    switch (given.kind) {
      case Given::kText: return given.text ? std::u16string_view(given.text) : std::u16string_view(u"", 0);
      case Given::kAscii: scratch.assign(given.ascii.begin(), given.ascii.end()); return scratch;
      case Given::kInt:
      case Given::kInt64: scratch = core::FormatInt(given.integer); return scratch;
      case Given::kDouble: scratch = StandardDoubleText(given.real); return scratch;
    }
    return {};
  };
  switch (c.type) {
    case kTypeUrl:
      if (numberGiven) return kNoValue;
      [[fallthrough]];
    case kTypeString:
    case kTypeChar:
    case kTypeDate:
      if (c.type == kTypeDate && given.kind == Given::kText && !given.text) {
        out.kind = CellInput::kNullDate;
        return 0;
      }
      out.kind = CellInput::kText;
      out.text = CutToSize(givenAsText(), c.size);
      return 0;
    case kTypeInt:
      out.kind = CellInput::kInt;
      switch (given.kind) {
        case Given::kText: out.integer = ParseIntegerPrefix(givenAsText(), INT32_MIN, INT32_MAX); break;
        case Given::kAscii: out.integer = ParseIntegerPrefix(given.ascii, INT32_MIN, INT32_MAX); break;
        case Given::kInt: out.integer = given.integer; break;
        case Given::kInt64:
          if (given.integer < INT32_MIN || given.integer > INT32_MAX) return kOverflow;
          out.integer = given.integer;
          break;
        case Given::kDouble:
          if (int refusal = cells::NumberRefusal(c.type, given.real)) return refusal;
          out.integer = Truncate<std::int32_t>(given.real);
          break;
      }
      return 0;
    case kTypeDecimal:
      out.kind = CellInput::kDouble;
      if (given.kind == Given::kDouble)
        if (int refusal = cells::NumberRefusal(c.type, given.real)) return refusal;
      out.real = given.kind == Given::kText     ? ParseDoublePrefix(givenAsText())
                 : given.kind == Given::kAscii  ? ParsePlainFirst(given.ascii)
                 : given.kind == Given::kDouble ? given.real
                                                : static_cast<double>(given.integer);
      return 0;
    case kTypeBigint:
      out.kind = CellInput::kInt64;
      if (given.kind == Given::kDouble)
        if (int refusal = cells::NumberRefusal(c.type, given.real)) return refusal;
      out.integer = given.kind == Given::kText     ? ParseIntegerPrefix(givenAsText(), INT64_MIN, INT64_MAX)
                    : given.kind == Given::kAscii  ? ParseIntegerPrefix(given.ascii, INT64_MIN, INT64_MAX)
                    : given.kind == Given::kDouble ? Truncate<std::int64_t>(given.real)
                                                   : given.integer;
      return 0;
    default: return kNoValue;
  }
}

bool CPaxelRecord::Equal(RowId row, int column, const CellInput& value) {
  int field = m_columns[column].offset;
  switch (value.kind) {
    case CellInput::kNullDate: {
      TextHeap::Handle stored = TextCell(row, field);
      return stored == 0 || m_texts.Equals(stored, kEmptyDate);
    }
    case CellInput::kText: return m_texts.Equals(TextCell(row, field), value.text);
    case CellInput::kInt: return m_pages.At<std::int32_t>(row, field) == value.integer;
    case CellInput::kInt64: return m_pages.At<std::int64_t>(row, field) == value.integer;
    case CellInput::kDouble: return SameDouble(m_pages.At<double>(row, field), value.real);
  }
  return false;
}

int CPaxelRecord::Store(RowId row, int column, const CellInput& value, bool fresh) {
  int field = m_columns[column].offset;
  if (value.kind != CellInput::kText && value.kind != CellInput::kNullDate) ForgetTotal(column);
  if (value.kind == CellInput::kNullDate) {
    // The empty date: "00000101" stays as it is; anything else becomes empty.
    if (m_texts.Equals(TextCell(row, field), kEmptyDate)) return kUnchanged;
    SetText(row, field, {});
    return kChanged;
  }
  if (fresh) {
    // A row just made holds zeros and no texts (and no original copy): what
    // equals them is left as it is, the rest written without reading the
    // row first, which loads of many rows would pay for in memory traffic.
    switch (value.kind) {
      case CellInput::kText:
        if (value.text.empty()) return kUnchanged;
        // Loads fill columns of few values: a text kept before is shared.
        TextCell(row, field) = m_texts.PutRepeated(field, value.text);
        return kChanged;
      case CellInput::kInt:
        if (value.integer == 0) return kUnchanged;
        m_pages.At<std::int32_t>(row, field) = static_cast<std::int32_t>(value.integer);
        return kChanged;
      case CellInput::kInt64:
        if (value.integer == 0) return kUnchanged;
        m_pages.At<std::int64_t>(row, field) = value.integer;
        return kChanged;
      case CellInput::kDouble:
        if (SameDouble(0.0, value.real)) return kUnchanged;
        m_pages.At<double>(row, field) = value.real;
        return kChanged;
      case CellInput::kNullDate: break;
    }
  }
  if (Equal(row, column, value)) return kUnchanged;
  switch (value.kind) {
    case CellInput::kText: SetText(row, field, value.text); break;
    case CellInput::kInt: m_pages.At<std::int32_t>(row, field) = static_cast<std::int32_t>(value.integer); break;
    case CellInput::kInt64: m_pages.At<std::int64_t>(row, field) = value.integer; break;
    case CellInput::kDouble: m_pages.At<double>(row, field) = value.real; break;
    case CellInput::kNullDate: break;
  }
  return kChanged;
}

int CPaxelRecord::StoreGiven(RowId row, int column, const Given& given, bool fresh) {
  CellInput value;
  std::u16string scratch;
  int hr = Convert(column, given, value, scratch);
  if (hr < 0) return hr;
  int result = Store(row, column, value, fresh);
  MaybeCompactTexts();
  return result;
}

int CPaxelRecord::SetFromText(RowId row, int column, LPCWSTR text) {
  Given g;
  g.text = text;
  return StoreGiven(row, column, g);
}

int CPaxelRecord::SetFromTextA(RowId row, int column, UINT codePage, LPCSTR text) {
  if (!text) return SetFromText(row, column, nullptr);
  return SetFromNarrow(row, column, codePage, text);
}

// Converted into the store's own buffer: loads call this for every value.
// A fresh text cell given ASCII in a code page that reads ASCII as itself
// takes the bytes as they are (the text heap keeps them a byte a unit).
int CPaxelRecord::SetFromNarrow(RowId row, int column, UINT codePage, std::string_view text, bool fresh) {
  if (fresh && HasValue(column) && IsTextType(m_columns[column].type) && IsPlainAscii(text) &&
      core::ReadsAsciiAsItself(codePage)) {
    const ColumnRecord& c = m_columns[column];
    if (!PutAsciiText(TextCell(row, c.offset), c.offset, c.size, text)) return kUnchanged;
    MaybeCompactTexts();
    return kChanged;
  }
  const std::size_t n = text.size();
  std::u16string& wide = m_decoding ? m_decodeWide : m_lineWide;
  wide.resize(n + 1);
  const int units =
      n ? MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(n), wide.data(), static_cast<int>(n)) : 0;
  wide[units] = u'\0';
  Given g;
  g.text = wide.data();
  return StoreGiven(row, column, g, fresh);
}

int CPaxelRecord::SetFromInt(RowId row, int column, int value) {
  Given g;
  g.kind = Given::kInt;
  g.integer = value;
  return StoreGiven(row, column, g);
}

int CPaxelRecord::SetFromInt64(RowId row, int column, long long value) {
  Given g;
  g.kind = Given::kInt64;
  g.integer = value;
  return StoreGiven(row, column, g);
}

int CPaxelRecord::SetFromDouble(RowId row, int column, double value) {
  Given g;
  g.kind = Given::kDouble;
  g.real = value;
  return StoreGiven(row, column, g);
}

std::u16string_view CPaxelRecord::CellText(RowId row, int column) {
  if (!HasValue(column) || row == kNoRow) return {};
  const ColumnRecord& c = m_columns[column];
  switch (c.type) {
    case kTypeString:
    case kTypeDate:
    case kTypeUrl:
    case kTypeChar: return m_texts.Read(TextCell(row, c.offset), m_text);
    case kTypeInt: m_text = core::FormatInt(m_pages.At<std::int32_t>(row, c.offset)); return m_text;
    case kTypeDecimal: m_text = DecimalText(m_pages.At<double>(row, c.offset)); return m_text;
    case kTypeBigint: m_text = core::FormatInt(m_pages.At<std::int64_t>(row, c.offset)); return m_text;
    default: return {};
  }
}

bool CPaxelRecord::CellAscii(RowId row, int column, std::string_view* bytes) const {
  if (!HasValue(column) || row == kNoRow || !IsTextType(m_columns[column].type)) return false;
  const TextHeap::View text = m_texts.Peek(m_pages.At<TextHeap::Handle>(row, m_columns[column].offset));
  if (!text.narrow()) return false;
  const std::string_view stored = text.bytes();
  unsigned char all = 0;
  for (char c : stored) all |= static_cast<unsigned char>(c);
  if (all >= 0x80) return false;
  *bytes = stored;
  return true;
}

int CPaxelRecord::CellInt(RowId row, int column) {
  if (!HasValue(column) || row == kNoRow) return 0;
  const ColumnRecord& c = m_columns[column];
  switch (c.type) {
    case kTypeString:
    case kTypeDate:
    case kTypeChar: {
      std::u16string buffer;
      return static_cast<int>(ParseIntegerPrefix(m_texts.Read(TextCell(row, c.offset), buffer), INT32_MIN, INT32_MAX));
    }
    case kTypeInt: return m_pages.At<std::int32_t>(row, c.offset);
    case kTypeDecimal: return Truncate<std::int32_t>(m_pages.At<double>(row, c.offset));
    default: return 0;  // url, and bigint, which reads only as 64 bits
  }
}

long long CPaxelRecord::CellInt64(RowId row, int column) {
  if (!HasValue(column) || row == kNoRow || m_columns[column].type != kTypeBigint) return 0;
  return m_pages.At<std::int64_t>(row, m_columns[column].offset);
}

double CPaxelRecord::CellDouble(RowId row, int column) {
  if (!HasValue(column) || row == kNoRow) return 0;
  const ColumnRecord& c = m_columns[column];
  switch (c.type) {
    case kTypeString:
    case kTypeDate:
    case kTypeChar: {
      std::u16string buffer;
      return ParseDoublePrefix(m_texts.Read(TextCell(row, c.offset), buffer));
    }
    case kTypeInt: return m_pages.At<std::int32_t>(row, c.offset);
    case kTypeDecimal: return m_pages.At<double>(row, c.offset);
    case kTypeBigint: return static_cast<double>(m_pages.At<std::int64_t>(row, c.offset));
    default: return 0;
  }
}

int CPaxelRecord::CompareCells(RowId a, RowId b, int type, int field) {
  switch (type) {
    case kTypeString:
    case kTypeDate:
    case kTypeUrl:
    case kTypeChar: {
      TextHeap::Handle x = TextCell(a, field), y = TextCell(b, field);
      return x == y ? 0 : m_texts.Compare(x, y);
    }
    case kTypeInt: return Order(m_pages.At<std::int32_t>(a, field), m_pages.At<std::int32_t>(b, field));
    case kTypeDecimal: return Order(m_pages.At<double>(a, field), m_pages.At<double>(b, field));
    case kTypeBigint: return Order(m_pages.At<std::int64_t>(a, field), m_pages.At<std::int64_t>(b, field));
    default: return 0;
  }
}

int CPaxelRecord::EqualsOriginal(RowId row, RowId original) {
  for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
    if (!HasValue(c)) continue;
    int order = CompareCells(row, original, m_columns[c].type, m_columns[c].offset);
    if (order) return order;
  }
  return 0;
}

}  // namespace folio::dataset
