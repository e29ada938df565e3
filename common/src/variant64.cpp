#include "common/variant64.h"

#include <cmath>
#include <cstring>

#include "core/wtext.h"

namespace folio::common {
namespace {

bool IsSixtyFour(VARTYPE vt) {
  VARTYPE base = vt & ~VT_BYREF;
  return base == VT_I8 || base == VT_UI8;
}

HRESULT ClearValue(VARIANT* v) {
  if (IsSixtyFour(v->vt)) {
    std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
    return S_OK;
  }
  return VariantClear(v);
}

// Decimal 64-bit value of the leading digits, saturating like _wtoi64.
LONGLONG ParseInt64Prefix(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  unsigned long long value = 0;
  const unsigned long long limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    unsigned digit = s[i] - u'0';
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? static_cast<LONGLONG>(0 - value) : static_cast<LONGLONG>(value);
}

LONGLONG TruncateToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<LONGLONG>(d);
}

}  // namespace

HRESULT CVariant64::Clear() { return ClearValue(this); }

void CVariant64::ClearToError() {
  HRESULT hr = Clear();
  if (FAILED(hr)) SetError(hr);
}

void CVariant64::SetError(HRESULT hr) {
  std::memset(static_cast<void*>(static_cast<VARIANT*>(this)), 0, sizeof(VARIANT));
  vt = VT_ERROR;
  scode = hr;
}

CVariant64& CVariant64::operator=(std::u16string_view text) {
  Clear();
  BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!copy) {
    SetError(E_OUTOFMEMORY);
  } else {
    vt = VT_BSTR;
    bstrVal = copy;
  }
  return *this;
}

CVariant64& CVariant64::operator=(LONG value) {
  if (vt != VT_I4) Clear();
  vt = VT_I4;
  lVal = value;
  return *this;
}

CVariant64& CVariant64::operator=(double value) {
  if (vt != VT_R8) Clear();
  vt = VT_R8;
  dblVal = value;
  return *this;
}

CVariant64& CVariant64::operator=(LONGLONG value) {
  if (vt != VT_I8) Clear();
  vt = VT_I8;
  llVal = value;
  return *this;
}

HRESULT CVariant64::ChangeType(VARTYPE type, VARIANT* source) {
  VARIANT* v = source ? source : this;
  if (v->vt == VT_I8) {
    LONGLONG value = v->llVal;
    switch (type) {
      case VT_I4: v->vt = VT_I4, v->llVal = 0, v->lVal = static_cast<LONG>(value); return S_OK;
      case VT_R8: v->vt = VT_R8, v->dblVal = static_cast<double>(value); return S_OK;
      case VT_BSTR: {
        BSTR text = core::Bstr(core::FormatInt(value)).Detach();
        if (!text) return E_OUTOFMEMORY;
        v->vt = VT_BSTR, v->bstrVal = text;
        return S_OK;
      }
      case VT_I8: return S_OK;
      default: return 1;
    }
  }
  if (type == VT_I8) {
    LONGLONG value;
    switch (v->vt) {
      case VT_I4: value = v->lVal; break;
      case VT_R8: value = TruncateToInt64(v->dblVal); break;
      case VT_BSTR: value = ParseInt64Prefix(core::BstrView(v->bstrVal)); break;
      default: return 1;
    }
    VariantClear(v);
    v->vt = VT_I8;
    v->llVal = value;
    return S_OK;
  }
  return VariantChangeType(this, v, 0, type);
}

HRESULT CVariant64::Copy(const VARIANT& source) {
  if (&source == this) return S_OK;
  HRESULT hr = S_OK;
  if (IsSixtyFour(source.vt)) {
    Clear();
    std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), &source, sizeof(VARIANT));
  } else {
    if (vt == VT_I8) Clear();
    hr = VariantCopy(this, &source);
    if (FAILED(hr)) SetError(hr);
  }
  return hr;
}

void CVariant64::Attach(VARIANT* source) {
  if (!source) return;
  Clear();
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), source, sizeof(VARIANT));
  source->vt = VT_EMPTY;
}

void CVariant64::Detach(VARIANT* target) {
  if (!target) return;
  ClearValue(target);
  std::memcpy(static_cast<void*>(target), static_cast<VARIANT*>(this), sizeof(VARIANT));
  vt = VT_EMPTY;
}

}  // namespace folio::common
