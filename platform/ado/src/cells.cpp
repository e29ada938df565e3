#include "cells.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "ado/adodb.h"

namespace folio::ado {

namespace {

// A whole text or binary value, read in pieces as long as the driver has
// more: SQL_C_WCHAR pieces end in a terminator the next piece overwrites.
template <class Unit>
SQLRETURN ReadLong(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::basic_string<Unit>& out, size_t* length,
                   bool* isNull) {
  constexpr size_t kPiece = 1024;
  constexpr size_t kTerminator = std::is_same_v<Unit, char16_t> ? 1 : 0;
  *isNull = false;
  size_t used = 0;
  for (;;) {
    // Grown, never shrunk: the scratch text of one result keeps its size.
    if (out.size() < used + kPiece) out.resize(used + kPiece);
    SQLLEN indicator = 0;
    SQLRETURN r = Odbc().SQLGetData(stmt, column, cType, out.data() + used, static_cast<SQLLEN>(kPiece * sizeof(Unit)),
                                    &indicator);
    if (r == SQL_NO_DATA) break;
    if (!Succeeded(r)) return r;
    if (indicator == SQL_NULL_DATA) {
      *isNull = true;
      *length = 0;
      return SQL_SUCCESS;
    }
    const bool whole = r == SQL_SUCCESS || (indicator != SQL_NO_TOTAL &&
                                            static_cast<size_t>(indicator) <= (kPiece - kTerminator) * sizeof(Unit));
    if (whole) {
      used += static_cast<size_t>(indicator) / sizeof(Unit);
      break;
    }
    used += kPiece - kTerminator;
  }
  *length = used;
  return SQL_SUCCESS;
}

template <class T>
SQLRETURN ReadFixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, T* out, bool* isNull) {
  SQLLEN indicator = 0;
  SQLRETURN r = Odbc().SQLGetData(stmt, column, cType, out, sizeof(T), &indicator);
  *isNull = Succeeded(r) && indicator == SQL_NULL_DATA;
  return r;
}

}  // namespace

void ReleaseCell(VARIANT& cell) {
  if (cell.vt == kStoredText)
    VariantInit(&cell);
  else
    VariantClear(&cell);
}

HRESULT CopyCell(const VARIANT& cell, const std::u16string& texts, VARIANT* out) {
  VariantInit(out);
  if (cell.vt != kStoredText) return VariantCopy(out, &cell);
  const size_t offset = reinterpret_cast<uintptr_t>(cell.pvRecord);
  const size_t length = reinterpret_cast<uintptr_t>(cell.pRecInfo);
  out->bstrVal = SysAllocStringLen(texts.data() + offset, static_cast<UINT>(length));
  if (!out->bstrVal) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  return S_OK;
}

SQLRETURN ReadCell(SQLHSTMT stmt, SQLUSMALLINT column, LONG adoType, VARIANT& value, std::u16string& scratch,
                   std::u16string& texts, std::u16string* unreadable) {
  VariantInit(&value);
  if (unreadable) unreadable->clear();
  bool isNull = false;
  SQLRETURN r = SQL_SUCCESS;
  switch (adoType) {
    case adTinyInt: {
      SQLSCHAR v = 0;
      r = ReadFixed(stmt, column, SQL_C_STINYINT, &v, &isNull);
      value.vt = VT_I1, value.cVal = static_cast<CHAR>(v);
      break;
    }
    case adUnsignedTinyInt: {
      SQLCHAR v = 0;
      r = ReadFixed(stmt, column, SQL_C_UTINYINT, &v, &isNull);
      value.vt = VT_UI1, value.bVal = v;
      break;
    }
    case adSmallInt: {
      SQLSMALLINT v = 0;
      r = ReadFixed(stmt, column, SQL_C_SSHORT, &v, &isNull);
      value.vt = VT_I2, value.iVal = v;
      break;
    }
    case adUnsignedSmallInt: {
      SQLUSMALLINT v = 0;
      r = ReadFixed(stmt, column, SQL_C_USHORT, &v, &isNull);
      value.vt = VT_UI2, value.uiVal = v;
      break;
    }
    case adInteger: {
      SQLINTEGER v = 0;
      r = ReadFixed(stmt, column, SQL_C_SLONG, &v, &isNull);
      value.vt = VT_I4, value.lVal = v;
      break;
    }
    case adUnsignedInt: {
      SQLUINTEGER v = 0;
      r = ReadFixed(stmt, column, SQL_C_ULONG, &v, &isNull);
      value.vt = VT_UI4, value.ulVal = v;
      break;
    }
    case adBigInt: {
      SQLBIGINT v = 0;
      r = ReadFixed(stmt, column, SQL_C_SBIGINT, &v, &isNull);
      value.vt = VT_I8, value.llVal = v;
      break;
    }
    case adUnsignedBigInt: {
      SQLUBIGINT v = 0;
      r = ReadFixed(stmt, column, SQL_C_UBIGINT, &v, &isNull);
      value.vt = VT_UI8, value.ullVal = v;
      break;
    }
    case adBoolean: {
      SQLCHAR v = 0;
      r = ReadFixed(stmt, column, SQL_C_BIT, &v, &isNull);
      value.vt = VT_BOOL, value.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case adSingle: {
      SQLREAL v = 0;
      r = ReadFixed(stmt, column, SQL_C_FLOAT, &v, &isNull);
      value.vt = VT_R4, value.fltVal = v;
      break;
    }
    case adDouble: {
      SQLDOUBLE v = 0;
      r = ReadFixed(stmt, column, SQL_C_DOUBLE, &v, &isNull);
      value.vt = VT_R8, value.dblVal = v;
      break;
    }
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: {
      // Read as the text the driver holds, not as the driver's date: the
      // SQLite driver answers a date it cannot read (20261201, this
      // system's own form of a date) as NULL, which the next save would
      // then write over it.
      size_t length = 0;
      r = ReadLong(stmt, column, SQL_C_WCHAR, scratch, &length, &isNull);
      if (!Succeeded(r) || isNull) break;
      const std::u16string_view text(scratch.data(), length);
      if (const std::optional<DATE> date = core::StoredDateOfText(text)) {
        value.vt = VT_DATE, value.date = *date;
      } else if (text.find_first_not_of(u' ') == std::u16string_view::npos) {
        isNull = true;  // an empty text is no date, as NULL is
      } else {
        // Named in the failure, a long one by its start.
        if (unreadable) unreadable->assign(text.size() > 64 ? std::u16string(text.substr(0, 60)) + u"..." : text);
        return SQL_ERROR;
      }
      break;
    }
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: {
      std::string bytes;
      size_t length = 0;
      r = ReadLong(stmt, column, SQL_C_BINARY, bytes, &length, &isNull);
      if (!Succeeded(r) || isNull) break;
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
      if (!array) return SQL_ERROR;
      if (length) std::memcpy(array->pvData, bytes.data(), length);
      value.vt = VT_ARRAY | VT_UI1, value.parray = array;
      break;
    }
    case adNumeric: {
      size_t length = 0;
      r = ReadLong(stmt, column, SQL_C_WCHAR, scratch, &length, &isNull);
      if (!Succeeded(r) || isNull) break;
      // Exact as a decimal when it fits one; a value beyond it (or "NaN")
      // as a double, or else as the driver's text.
      core::Variant text{std::u16string_view(scratch.data(), length)};
      if (SUCCEEDED(VariantChangeType(&value, &text, 0, VT_DECIMAL))) break;
      if (SUCCEEDED(VariantChangeType(&value, &text, 0, VT_R8))) break;
      text.Detach(&value);
      break;
    }
    default: {
      size_t length = 0;
      r = ReadLong(stmt, column, SQL_C_WCHAR, scratch, &length, &isNull);
      if (!Succeeded(r) || isNull) break;
      value.vt = kStoredText;
      value.pvRecord = reinterpret_cast<PVOID>(static_cast<uintptr_t>(texts.size()));
      value.pRecInfo = reinterpret_cast<PVOID>(static_cast<uintptr_t>(length));
      texts.append(scratch.data(), length);
      break;
    }
  }
  if (!Succeeded(r) || isNull) ReleaseCell(value);
  if (!Succeeded(r)) return r;
  if (isNull) value.vt = VT_NULL;
  return SQL_SUCCESS;
}

}  // namespace folio::ado
