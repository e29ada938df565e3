// IEnumString: the texts a call lists (zone mappings, object parameters),
// handed out one by one as task-allocator copies the caller frees.
#pragma once

#include <string>
#include <vector>

#include "core/unknown.h"

struct IEnumString : IUnknown {
  FOLIO_IID("00000101-0000-0000-C000-000000000046");
  virtual HRESULT Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumString** ppenum) = 0;

 protected:
  ~IEnumString() = default;
};

namespace folio::com {

// An enumerator over a copy of the texts, from the first.
HRESULT CreateStringEnum(std::vector<std::u16string> texts, IEnumString** out);

}  // namespace folio::com
