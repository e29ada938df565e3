// Importing a data-set buffer into the record store.
#include <algorithm>
#include <cstdint>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"

namespace folio::dataset {
namespace {

// At most n characters, never ending on the first half of a surrogate pair.
std::u16string Wide(std::string_view narrow, UINT codePage, std::size_t n) {
  std::u16string text = core::ToWide(wire::TextOf(narrow), codePage);
  if (text.size() > n) {
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    text.resize(n);
  }
  return text;
}

int StoreType(int code) {
  switch (wire::BaseCode(code)) {
    case wire::kInt: return kTypeInt;
    case wire::kDecimal: return kTypeDecimal;
    case wire::kDate: return kTypeDate;
    case wire::kUrl: return kTypeUrl;
    case wire::kChar: return kTypeChar;
    case wire::kBigint: return kTypeBigint;
    default: return kTypeString;
  }
}

int StoreProperty(int flags) {
  switch (flags) {
    case wire::kFlagKeyValue: return kPropKeyValue;
    case wire::kFlagSequence: return kPropSequence;
    case wire::kFlagNotNull: return kPropNotNull;
    default: return kPropNormal;
  }
}

std::u16string ConstantText(const WireColumn& c, const WireValue& v, UINT codePage) {
  if (v.empty) return {};
  switch (wire::BaseCode(c.code)) {
    case wire::kInt:
    case wire::kBigint: return core::FormatInt(v.integer);
    case wire::kDecimal: return DecimalText(v.real);
    default: return Wide(v.bytes, codePage, 6143);
  }
}

}  // namespace

void CPaxelRecord::AddBufferColumns(CBinaryDataBuffer& buffer, UINT codePage) {
  const std::vector<WireColumn>& columns = buffer.Columns();
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const WireColumn& c = columns[i];
    std::u16string id = Wide(c.id, codePage, 63);
    if (c.flags == wire::kFlagConst) {
      AddConstColumn(id.c_str(), ConstantText(c, buffer.Constant(i), codePage).c_str());
      continue;
    }
    const int base = wire::BaseCode(c.code);
    const bool exact = base == wire::kInt || base == wire::kDecimal || base == wire::kBigint;
    // Texts are declared without their NUL; a size below 1 leaves the
    // store its default.
    AddColumn(id.c_str(), StoreType(c.code), StoreProperty(c.flags), exact ? c.size : std::max(c.size, 1) - 1,
              exact ? c.decimals : 0);
    if (c.flags == wire::kFlagKeyValue) AddKey(id.c_str(), 1);
  }
}

int CPaxelRecord::LoadFromBuffer(CBinaryDataBuffer& buffer, UINT codePage, int appendFlag, int partFlag) {
  const std::vector<WireColumn>& columns = buffer.Columns();
  if ((appendFlag & 0xFFFF) == 0 && partFlag == 0) AddBufferColumns(buffer, codePage);
  // Values go into the store column of the same position, untracked.
  const int storeColumns = GetColumnCount();
  std::vector<WireValue> values;
  std::string text;
  for (int n = 1; n <= buffer.RowCount(); ++n) {
    buffer.GetRow(n, values);
    int at = InsertBlankRow(GetRowCount(), kRowNormal, 0);
    if (at < 0) break;
    RowId row = m_live[at];
    for (int i = 0; i < static_cast<int>(columns.size()) && i < storeColumns; ++i) {
      const WireValue& v = values[i];
      const int base = wire::BaseCode(columns[i].code);
      if (columns[i].flags == wire::kFlagConst || v.empty || base == wire::kAttached) continue;
      switch (base) {
        case wire::kInt: SetFromInt(row, i, static_cast<int>(v.integer)); break;
        case wire::kBigint: SetFromInt64(row, i, v.integer); break;
        case wire::kDecimal: SetFromDouble(row, i, v.real); break;
        default:
          text.assign(wire::TextOf(v.bytes));
          SetFromTextA(row, i, codePage, text.c_str());
          break;
      }
    }
  }
  return 1;
}

}  // namespace folio::dataset
