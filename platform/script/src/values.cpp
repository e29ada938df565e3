#include "values.h"

#include <cmath>
#include <ctime>

#include "com_object.h"
#include "core/wtext.h"
#include "engine_state.h"
#include "errors.h"
#include "js_text.h"
#include "script_dispatch.h"
#include "vbarray.h"

namespace folio::script::detail {

namespace {

using folio::core::Variant;

constexpr const char* kDateKey = FOLIO_HIDDEN("Date");
constexpr const char* kGetTimeKey = FOLIO_HIDDEN("getTime");

void PushStashed(duk_context* ctx, const char* key) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, key);
  duk_remove(ctx, -2);
}

// An OLE date is a local calendar time; the script's Date is a moment. Both
// sides read local time the C library's way, as Duktape does.
void PushDate(duk_context* ctx, DATE date) {
  double ms = std::nan("");
  SYSTEMTIME st{};
  if (VariantTimeToSystemTime(date, &st)) {
    std::tm parts{};
    parts.tm_year = st.wYear - 1900;
    parts.tm_mon = st.wMonth - 1;
    parts.tm_mday = st.wDay;
    parts.tm_hour = st.wHour;
    parts.tm_min = st.wMinute;
    parts.tm_sec = st.wSecond;
    parts.tm_isdst = -1;
    parts.tm_wday = -1;  // mktime sets it when it succeeds
    std::time_t seconds = std::mktime(&parts);
    if (parts.tm_wday >= 0) ms = static_cast<double>(seconds) * 1000.0 + st.wMilliseconds;
  }
  PushStashed(ctx, kDateKey);
  duk_push_number(ctx, ms);
  duk_new(ctx, 1);
}

bool IsDate(duk_context* ctx, duk_idx_t idx) {
  PushStashed(ctx, kDateKey);
  bool date = duk_instanceof(ctx, idx, -1);
  duk_pop(ctx);
  return date;
}

void DateToVariant(duk_context* ctx, duk_idx_t idx, VARIANT* out) {
  PushStashed(ctx, kGetTimeKey);
  duk_dup(ctx, idx);
  duk_call_method(ctx, 0);
  const double ms = duk_get_number(ctx, -1);
  duk_pop(ctx);
  if (!std::isfinite(ms)) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"an invalid Date cannot be passed as a date");
  const double secondsPart = std::floor(ms / 1000.0);
  std::time_t seconds = static_cast<std::time_t>(secondsPart);
  std::tm parts{};
  if (!localtime_r(&seconds, &parts)) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"the Date is out of range for a date");
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(parts.tm_year + 1900);
  st.wMonth = static_cast<WORD>(parts.tm_mon + 1);
  st.wDay = static_cast<WORD>(parts.tm_mday);
  st.wHour = static_cast<WORD>(parts.tm_hour);
  st.wMinute = static_cast<WORD>(parts.tm_min);
  st.wSecond = static_cast<WORD>(parts.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ms - secondsPart * 1000.0);
  DATE date = 0;
  if (parts.tm_year + 1900 < 100 || parts.tm_year + 1900 > 9999 || !SystemTimeToVariantTime(&st, &date))
    ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"the Date is out of range for a date");
  VariantInit(out);
  out->vt = VT_DATE;
  out->date = date;
}

double NumberOf(duk_context* ctx, const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_UI8: return static_cast<double>(v.ullVal);
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_CY: return static_cast<double>(v.cyVal.int64) / 10000.0;
    default: {
      Variant number;
      if (FAILED(VariantChangeType(&number, &v, 0, VT_R8)))
        ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"the number does not fit a script number");
      return number.dblVal;
    }
  }
}

}  // namespace

void InitValues(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_global_string(ctx, "Date");
  duk_get_prop_string(ctx, -1, "prototype");
  duk_get_prop_string(ctx, -1, "getTime");
  duk_put_prop_string(ctx, -4, kGetTimeKey);
  duk_pop(ctx);
  duk_put_prop_string(ctx, -2, kDateKey);
  duk_pop(ctx);
}

void PushVariant(duk_context* ctx, const VARIANT& v) {
  if (v.vt & VT_BYREF) {
    if (v.vt == (VT_BYREF | VT_VARIANT)) {
      if (!v.pvarVal) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"a null VARIANT reference cannot be used by scripts");
      PushVariant(ctx, *v.pvarVal);
      return;
    }
    Variant value;
    if (!v.byref || FAILED(VariantCopyInd(&value, &v)))
      ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the referenced value cannot be used by scripts");
    PushVariant(ctx, value);
    return;
  }
  if (v.vt & VT_ARRAY) {
    PushVBArray(ctx, v.parray);
    return;
  }
  switch (v.vt) {
    case VT_EMPTY: duk_push_undefined(ctx); return;
    case VT_NULL: duk_push_null(ctx); return;
    case VT_BOOL: duk_push_boolean(ctx, v.boolVal != VARIANT_FALSE); return;
    case VT_BSTR: PushText(ctx, folio::core::BstrView(v.bstrVal)); return;
    case VT_DATE: PushDate(ctx, v.date); return;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (!v.punkVal) duk_push_null(ctx);
      else if (!PushScriptValue(ctx, v.punkVal)) PushComObject(ctx, v.punkVal);
      return;
    case VT_ERROR:
      if (v.scode == DISP_E_PARAMNOTFOUND) duk_push_undefined(ctx);
      else duk_push_int(ctx, v.scode);
      return;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL: duk_push_number(ctx, NumberOf(ctx, v)); return;
    default:
      ThrowError(ctx, DUK_ERR_TYPE_ERROR,
                 u"a value of VARIANT type " + folio::core::FormatInt(v.vt) + u" cannot be used by scripts",
                 DISP_E_BADVARTYPE);
  }
}

void ToVariant(duk_context* ctx, duk_idx_t idx, VARIANT* out) {
  idx = duk_normalize_index(ctx, idx);
  VariantInit(out);
  switch (duk_get_type(ctx, idx)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED: return;
    case DUK_TYPE_NULL: out->vt = VT_NULL; return;
    case DUK_TYPE_BOOLEAN:
      out->vt = VT_BOOL;
      out->boolVal = duk_get_boolean(ctx, idx) ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case DUK_TYPE_NUMBER: {
      const double d = duk_get_number(ctx, idx);
      if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d) && !(d == 0 && std::signbit(d))) {
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(d);
      } else {
        out->vt = VT_R8;
        out->dblVal = d;
      }
      return;
    }
    case DUK_TYPE_STRING: {
      if (duk_is_symbol(ctx, idx)) ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"a Symbol cannot be passed to an object");
      duk_size_t len = 0;
      const char* bytes = duk_get_lstring(ctx, idx, &len);
      std::u16string text = DecodeCesu8({bytes, len});
      BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!b) ThrowError(ctx, DUK_ERR_RANGE_ERROR, u"out of memory", E_OUTOFMEMORY);
      out->vt = VT_BSTR;
      out->bstrVal = b;
      return;
    }
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_LIGHTFUNC: {
      if (ComRef* ref = ComRefOf(ctx, idx)) {
        if (ref->dispatch) {
          out->vt = VT_DISPATCH;
          out->pdispVal = ref->dispatch.get();
        } else {
          out->vt = VT_UNKNOWN;
          out->punkVal = ref->unknown.get();
        }
        out->punkVal->AddRef();
        return;
      }
      if (VBArrayToVariant(ctx, idx, out)) return;
      if (duk_is_object(ctx, idx) && IsDate(ctx, idx)) {
        DateToVariant(ctx, idx, out);
        return;
      }
      IDispatch* dispatch = WrapScriptValue(ctx, idx);
      out->vt = VT_DISPATCH;
      out->pdispVal = dispatch;
      return;
    }
    default: ThrowError(ctx, DUK_ERR_TYPE_ERROR, u"the value cannot be passed to an object", DISP_E_TYPEMISMATCH);
  }
}

}  // namespace folio::script::detail
