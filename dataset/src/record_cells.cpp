// Reading and writing cells by row position, with change tracking.
#include <cstdio>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dataset/record_store.h"
#include "dataset/value_format.h"
#include "cell_values.h"

namespace folio::dataset {

using cells::AllocBstr;

RowId CPaxelRecord::OriginalOf(RowId row) const {
  return row == kNoRow ? kNoRow : m_pages.At<RowId>(row, kOriginalField) - 1;
}

int CPaxelRecord::SysStatusOf(RowId row) const {
  return row == kNoRow ? 0 : m_pages.At<std::uint8_t>(row, kStatusField);
}

RowId CPaxelRecord::ResolveRow(bool hidden, bool original, int row) {
  RowId r = At(ListOf(hidden), row);
  if (original && r != kNoRow && OriginalOf(r) != kNoRow) r = OriginalOf(r);
  return r;
}

// ---- Reading --------------------------------------------------------------

int CPaxelRecord::ReadCell(bool hidden, bool original, int row, int column, VARIANT* value, BSTR* text) {
  const ColumnRecord* c = Column(column);
  if (!c) return 0;
  if (c->property == kPropConst) {
    if (text) {
      *text = AllocBstr(m_constants[c->offset]);
      return 1;
    }
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = AllocBstr(m_constants[c->offset]);
    return 1;
  }
  RowId r = ResolveRow(hidden, original, row);
  if (r == kNoRow) return 0;
  if (text) {
    *text = AllocBstr(CellText(r, column));
    return 1;
  }
  VariantClear(value);
  switch (c->type) {
    case kTypeInt: value->vt = VT_I4, value->lVal = CellInt(r, column); break;
    case kTypeDecimal: value->vt = VT_R8, value->dblVal = CellDouble(r, column); break;
    case kTypeBigint: value->vt = VT_I8, value->llVal = CellInt64(r, column); break;
    default: value->vt = VT_BSTR, value->bstrVal = AllocBstr(CellText(r, column)); break;
  }
  return 1;
}

int CPaxelRecord::GetCellValue(int row, int column, VARIANT* v) { return v ? ReadCell(false, false, row, column, v, nullptr) : 0; }
int CPaxelRecord::GetCellString(int row, int column, BSTR* t) { return t ? ReadCell(false, false, row, column, nullptr, t) : 0; }
int CPaxelRecord::GetHiddenCellValue(int row, int column, VARIANT* v) { return v ? ReadCell(true, false, row, column, v, nullptr) : 0; }
int CPaxelRecord::GetHiddenCellString(int row, int column, BSTR* t) { return t ? ReadCell(true, false, row, column, nullptr, t) : 0; }
int CPaxelRecord::GetOrgValue(int row, int column, VARIANT* v) { return v ? ReadCell(false, true, row, column, v, nullptr) : 0; }
int CPaxelRecord::GetOrgString(int row, int column, BSTR* t) { return t ? ReadCell(false, true, row, column, nullptr, t) : 0; }
int CPaxelRecord::GetHiddenOrgValue(int row, int column, VARIANT* v) { return v ? ReadCell(true, true, row, column, v, nullptr) : 0; }
int CPaxelRecord::GetHiddenOrgString(int row, int column, BSTR* t) { return t ? ReadCell(true, true, row, column, nullptr, t) : 0; }

std::u16string_view CPaxelRecord::CellTextAt(int row, int column, bool hidden, bool original) {
  const ColumnRecord* c = Column(column);
  if (!c) return {};
  if (c->property == kPropConst) return m_constants[c->offset];
  return CellText(ResolveRow(hidden, original, row), column);
}

int CPaxelRecord::CellIntAt(int row, int column, bool hidden, bool original) {
  const ColumnRecord* c = Column(column);
  if (!c) return 0;
  if (c->property == kPropConst)
    return static_cast<int>(ParseIntegerPrefix(m_constants[c->offset], INT32_MIN, INT32_MAX));
  return CellInt(ResolveRow(hidden, original, row), column);
}

long long CPaxelRecord::CellInt64At(int row, int column, bool hidden, bool original) {
  const ColumnRecord* c = Column(column);
  if (!c) return 0;
  if (c->property == kPropConst) return ParseIntegerPrefix(m_constants[c->offset], INT64_MIN, INT64_MAX);
  return CellInt64(ResolveRow(hidden, original, row), column);
}

double CPaxelRecord::CellDoubleAt(int row, int column, bool hidden, bool original) {
  const ColumnRecord* c = Column(column);
  if (!c) return 0;
  if (c->property == kPropConst) return ParseDoublePrefix(m_constants[c->offset]);
  return CellDouble(ResolveRow(hidden, original, row), column);
}

// ---- Writing --------------------------------------------------------------

int CPaxelRecord::CheckWrite(bool hidden, int row, int column, bool track) {
  const ColumnRecord* c = Column(column);
  if (!c) return kBadColumn;
  if (c->property == kPropConst) return kConstColumn;
  RowId r = At(ListOf(hidden), row);
  if (r == kNoRow) return kBadRow;
  if (track) {
    if (Status(r) == kRowSubtotal) return kSubtotalRow;
    bool key = c->property == kPropKeyValue || c->property == kPropSequence;
    if (key && Status(r) != kRowInserted) return kRefusedByStatus;
  }
  return 0;
}

int CPaxelRecord::TrackedStore(RowId row, int column, const Given& given) {
  int status = Status(row);
  if (status == kRowDeleted || status == kRowSubtotal) return kNoValue;
  CellInput value;
  std::u16string scratch;
  int hr = Convert(column, given, value, scratch);
  if (hr < 0) return hr;
  int result;
  if (status == kRowNormal) {
    if (!Equal(row, column, value)) MakeOriginal(row);
    result = Store(row, column, value);
  } else {
    result = Store(row, column, value);
    // A row edited back to its old values is normal again.
    RowId original = OriginalOf(row);
    if (status == kRowUpdated && result == kChanged && original != kNoRow && EqualsOriginal(row, original) == 0)
      DropOriginal(row);
  }
  // A url value written here was given on this client: only such a value
  // may name a file to attach.
  if (result == kChanged && m_columns[column].clientField >= 0)
    m_pages.At<std::uint8_t>(row, m_columns[column].clientField) = 1;
  MaybeCompactTexts();
  return result;
}

bool CPaxelRecord::UrlSetOnClient(RowId row, int column) const {
  const ColumnRecord* c = Column(column);
  return row != kNoRow && c && c->clientField >= 0 && m_pages.At<std::uint8_t>(row, c->clientField) != 0;
}

int CPaxelRecord::WriteCell(bool hidden, int row, int column, const Given& given, bool track) {
  int hr = CheckWrite(hidden, row, column, track);
  if (hr < 0) return hr;
  RowId r = At(ListOf(hidden), row);
  return track ? TrackedStore(r, column, given) : StoreGiven(r, column, given);
}

// Takes a script's value as the column's type. By-reference values are read
// through; empty and null are the empty value; the kinds the store does not
// hold itself (booleans, dates, currency, decimals, unsigned and small
// integers) are converted to the column's type without regard to locale. A
// value that cannot be converted is refused: kOverflow or kTypeMismatch as
// the conversion says, else kNoValue.
int CPaxelRecord::GivenFromVariant(int column, const VARIANT& source, Given& given, core::Variant& value) {
  if (FAILED(VariantCopyInd(&value, &source))) return kNoValue;
  switch (value.vt) {
    case VT_I2: given.kind = Given::kInt, given.integer = value.iVal; return 0;
    case VT_I4: given.kind = Given::kInt, given.integer = value.lVal; return 0;
    case VT_I8: given.kind = Given::kInt64, given.integer = value.llVal; return 0;
    case VT_R4: given.kind = Given::kDouble, given.real = value.fltVal; return 0;
    case VT_R8: given.kind = Given::kDouble, given.real = value.dblVal; return 0;
    case VT_BSTR: given.kind = Given::kText, given.text = value.bstrVal ? value.bstrVal : u""; return 0;
    case VT_EMPTY:
    case VT_NULL: given.kind = Given::kText, given.text = nullptr; return 0;
    default: break;
  }
  const int type = m_columns[column].type;
  if (type == kTypeUrl) return kNoValue;  // a url takes texts only
  if (IsTextType(type)) {
    if (value.vt == VT_DATE && type == kTypeDate) {
      SYSTEMTIME st;
      if (!VariantTimeToSystemTime(value.date, &st)) return kNoValue;
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04u%02u%02u", st.wYear, st.wMonth, st.wDay);
      value = core::Variant(core::Widen(digits));
    } else if (FAILED(value.ChangeType(VT_BSTR))) {
      return kNoValue;
    }
    given.kind = Given::kText, given.text = value.bstrVal ? value.bstrVal : u"";
    return 0;
  }
  switch (type) {
    case kTypeInt:
      if (HRESULT hr = value.ChangeType(VT_I4); FAILED(hr)) return cells::ConversionRefusal(hr);
      given.kind = Given::kInt, given.integer = value.lVal;
      return 0;
    case kTypeDecimal:
      if (HRESULT hr = value.ChangeType(VT_R8); FAILED(hr)) return cells::ConversionRefusal(hr);
      given.kind = Given::kDouble, given.real = value.dblVal;
      return 0;
    case kTypeBigint:
      if (HRESULT hr = value.ChangeType(VT_I8); FAILED(hr)) return cells::ConversionRefusal(hr);
      given.kind = Given::kInt64, given.integer = value.llVal;
      return 0;
    default: return kNoValue;
  }
}

int CPaxelRecord::WriteCellValue(bool hidden, int row, int column, const VARIANT& source, bool track) {
  int hr = CheckWrite(hidden, row, column, track);
  if (hr < 0) return hr;
  Given given;
  core::Variant holder;
  hr = GivenFromVariant(column, source, given, holder);
  if (hr < 0) return hr;
  return WriteCell(hidden, row, column, given, track);
}

int CPaxelRecord::WriteCellCP(bool hidden, int row, int column, UINT codePage, LPCWSTR text, bool track) {
  int hr = CheckWrite(hidden, row, column, track);
  if (hr < 0) return hr;
  Given given;
  std::u16string wide;
  if (text) {
    // The size counts bytes of the code page here; a sign and, for decimals,
    // a decimal point take no room of it. A character is never split.
    const ColumnRecord& c = m_columns[column];
    std::u16string_view source(text);
    size_t limit = static_cast<size_t>(c.size > 0 ? c.size : 0);
    if (!source.empty() && source[0] == u'-') ++limit;
    if (c.type == kTypeDecimal && source.find(u'.') != std::u16string_view::npos) ++limit;
    std::string narrow = core::ToNarrow(source, codePage);
    narrow.resize(core::CutToBytes(narrow, limit, codePage));
    wide = core::ToWide(narrow, codePage);
    given.text = wide.c_str();
  }
  return WriteCell(hidden, row, column, given, track);
}

int CPaxelRecord::SetCellValue(int row, int column, const VARIANT& value, bool track) {
  return WriteCellValue(false, row, column, value, track);
}
int CPaxelRecord::SetHiddenCellValue(int row, int column, const VARIANT& value, bool track) {
  return WriteCellValue(true, row, column, value, track);
}
int CPaxelRecord::SetCellString(int row, int column, LPCWSTR text, bool track) {
  Given given;
  given.text = text;
  return WriteCell(false, row, column, given, track);
}
int CPaxelRecord::SetHiddenCellString(int row, int column, LPCWSTR text, bool track) {
  Given given;
  given.text = text;
  return WriteCell(true, row, column, given, track);
}
int CPaxelRecord::SetCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) {
  return WriteCellCP(false, row, column, codePage, text, track);
}
int CPaxelRecord::SetHiddenCellStringCP(int row, int column, UINT codePage, LPCWSTR text, bool track) {
  return WriteCellCP(true, row, column, codePage, text, track);
}

int CPaxelRecord::SetCellStringA(int row, int column, UINT codePage, LPCSTR text, bool track) {
  // The status rules come before the row range here.
  const ColumnRecord* c = Column(column);
  if (!c) return kBadColumn;
  if (c->property == kPropConst) return kConstColumn;
  if (track) {
    int status = GetSysStatus(row);
    if (status == kRowSubtotal) return kSubtotalRow;
    if ((c->property == kPropKeyValue || c->property == kPropSequence) && status != kRowInserted)
      return kRefusedByStatus;
  }
  if (At(m_live, row) == kNoRow) return kBadRow;
  Given given;
  std::u16string wide;
  if (text) {
    wide = core::ToWide(text, codePage);
    given.text = wide.c_str();
  }
  return WriteCell(false, row, column, given, track);
}

}  // namespace folio::dataset
