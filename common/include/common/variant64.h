// CVariant64: a VARIANT holder that handles 64-bit integers (VT_I8, VT_UI8
// and their by-reference forms) itself and turns failures into a VT_ERROR
// value holding the failing HRESULT instead of throwing.
#pragma once

#include <string_view>

#include "core/variant.h"

namespace folio::common {

class CVariant64 : public VARIANT {
 public:
  CVariant64() { VariantInit(this); }
  CVariant64(const CVariant64&) = delete;
  CVariant64& operator=(const CVariant64&) = delete;
  ~CVariant64() { Clear(); }

  HRESULT Clear();
  void ClearToError();

  CVariant64& operator=(std::u16string_view text);
  CVariant64& operator=(LONG value);
  CVariant64& operator=(double value);
  CVariant64& operator=(LONGLONG value);

  // Converts the source (the holder itself when null) in place: 0 on
  // success, 1 for a 64-bit pair this holder does not convert, else the
  // failing HRESULT of the general conversion.
  HRESULT ChangeType(VARTYPE type, VARIANT* source = nullptr);
  HRESULT Copy(const VARIANT& source);
  // Takes over the caller's value and leaves the caller VT_EMPTY.
  void Attach(VARIANT* source);
  // Clears the target, moves the value into it and leaves the holder VT_EMPTY.
  void Detach(VARIANT* target);

 private:
  void SetError(HRESULT hr);
};

}  // namespace folio::common
