// VARIANT: the tagged value of automation, with the conversions the
// components use. Conversions are locale-independent: "." is the decimal
// point, booleans are -1/0 (or "True"/"False" when asked), dates are OLE
// dates (days since 1899-12-30) written as "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/bstr.h"
#include "core/safearray.h"
#include "core/types.h"
#include "core/unknown.h"

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        PVOID byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        DECIMAL* pdecVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        struct {
          PVOID pvRecord;
          PVOID pRecInfo;
        };
      };
    };
    DECIMAL decVal;
  };
};
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;
static_assert(sizeof(VARIANT) == 24);

#define V_VT(X) ((X)->vt)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_UI1(X) ((X)->bVal)
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_UI2(X) ((X)->uiVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_I8(X) ((X)->llVal)
#define V_UI8(X) ((X)->ullVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_CY(X) ((X)->cyVal)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_ERROR(X) ((X)->scode)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_ARRAY(X) ((X)->parray)
#define V_DECIMAL(X) ((X)->decVal)
#define V_BYREF(X) ((X)->byref)
#define V_VARIANTREF(X) ((X)->pvarVal)
#define V_BSTRREF(X) ((X)->pbstrVal)
#define V_I4REF(X) ((X)->plVal)

// VariantChangeType(Ex) flags.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

void VariantInit(VARIANTARG* pvarg);
// Frees what the VARIANT owns (BSTR, array, interface reference; nothing for
// VT_BYREF) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* pvarg);
// A deep copy: texts and arrays are duplicated, interfaces AddRef'd;
// VT_BYREF values are copied as references.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, but a VT_BYREF source is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
// Converts src to vt into dest (dest may be src). A VT_BYREF source is read
// through. DISP_E_TYPEMISMATCH when the value cannot mean anything of vt,
// DISP_E_OVERFLOW when it does not fit; dest is untouched on failure.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
// The same, where a locale the platform knows (core/locale.h: 1033, 1042,
// 1041), named by its id, makes texts of dates and reads texts of dates and
// numbers as its people write them: a date as its short date and time
// ("3/15/2001 1:30:00 PM"), numbers with its thousands separators and
// currency symbol, signs after them or parentheses, &H and &O numbers. The
// default locales (LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, 0) and any
// other convert the locale-independent way, as VariantChangeType.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt);

// OLE dates <-> calendar parts. Valid OLE dates run from year 100 to 9999.
INT SystemTimeToVariantTime(const SYSTEMTIME* st, DOUBLE* date);
INT VariantTimeToSystemTime(DOUBLE date, SYSTEMTIME* st);

namespace folio::core {

// Owns one VARIANT and clears it when it goes.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const Variant& other) : Variant() { VariantCopy(this, &other); }
  Variant(Variant&& other) noexcept : VARIANT(other) { VariantInit(&other); }
  explicit Variant(const VARIANT& other) : Variant() { VariantCopy(this, &other); }
  Variant(int value) : Variant() { vt = VT_I4, lVal = value; }
  Variant(long long value) : Variant() { vt = VT_I8, llVal = value; }
  Variant(double value) : Variant() { vt = VT_R8, dblVal = value; }
  Variant(bool value) : Variant() { vt = VT_BOOL, boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
  Variant(std::u16string_view text) : Variant() { vt = VT_BSTR, bstrVal = SysAllocStringLen(text.data(), UINT(text.size())); }
  Variant(const char16_t* text) : Variant(std::u16string_view(text)) {}
  Variant(IDispatch* disp) : Variant() {
    vt = VT_DISPATCH, pdispVal = disp;
    if (disp) disp->AddRef();
  }
  Variant(IUnknown* unk) : Variant() {
    vt = VT_UNKNOWN, punkVal = unk;
    if (unk) unk->AddRef();
  }
  Variant& operator=(const Variant& other) {
    if (this != &other) VariantCopy(this, &other);
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      VariantClear(this);
      static_cast<VARIANT&>(*this) = other;
      VariantInit(&other);
    }
    return *this;
  }
  ~Variant() { VariantClear(this); }

  static Variant Null() {
    Variant v;
    v.vt = VT_NULL;
    return v;
  }
  // The "argument not given" marker of optional parameters.
  static Variant Missing();
  void Clear() { VariantClear(this); }
  // Hands the value to a caller-owned VARIANT and leaves this one empty.
  void Detach(VARIANT* dest) {
    VariantClear(dest);
    *dest = *this;
    VariantInit(this);
  }
  HRESULT ChangeType(VARTYPE to, USHORT flags = 0) { return VariantChangeType(this, this, flags, to); }
};

// The size in bytes of a scalar of type vt held in a VARIANT (VT_I1 .. VT_UI8,
// VT_INT, VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR); 0 for
// every other type.
size_t ScalarSize(VARTYPE vt);

// Text of a VARIANT by the locale-independent rules ("" when it has none).
std::u16string VariantToText(const VARIANT& v);

// The moment a stored text names, as databases keep dates and times:
// year, month and day with "-", "/" or "." between them (2026-12-01), or
// eight digits (20261201, as this system keeps a date); a time after a
// blank or "T" (10:20, 10:20:30.25, 10:20:30Z, 10:20:30+09:00, its zone
// left as written); or a time alone (on day 0). Blanks around it are left
// out. Nothing for any other text (a number of days among them), and for a
// date the calendar does not have. What VariantChangeType reads as a date
// is the same without the eight digits, fractions and zones.
std::optional<DATE> StoredDateOfText(std::u16string_view text);

}  // namespace folio::core
